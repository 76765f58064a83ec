#include "ZipPackage.h"

#include "import/SheetSource.h"
#include "platform/SystemErrorText.h"

#include <QFile>

#include <cstring>

#include <zip.h>

namespace {
zip_t* archiveOf(void* handle)
{
    return static_cast<zip_t*>(handle);
}
} // namespace

ZipPackage::Part::Part(void* file, const QString& name)
    : m_file(file)
    , m_name(name)
{
    open(QIODevice::ReadOnly);
}

ZipPackage::Part::~Part()
{
    zip_fclose(static_cast<zip_file_t*>(m_file));
}

qint64 ZipPackage::Part::readData(char* data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    const zip_int64_t read = zip_fread(static_cast<zip_file_t*>(m_file), data, zip_uint64_t(maxSize));
    if (read < 0) {
        m_failed = true;
        setErrorString(QStringLiteral("Der Teil %1 der Datei ist beschädigt.").arg(m_name));
        return -1;
    }
    m_total += read;
    if (m_total > SheetSource::maxPartBytes) {
        m_failed = true;
        setErrorString(ZipPackage::tooLargeMessage(m_name));
        return -1;
    }
    // The XML reader holds a whole tag or text in memory, several times over, before it hands
    // it on: the run between two '<' is bounded here, ahead of it.
    const char* at = data;
    const char* const end = data + read;
    for (;;) {
        const char* open = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)));
        m_sinceMarkup += (open ? open : end) - at;
        if (m_sinceMarkup > SheetSource::maxTokenBytes) {
            m_failed = true;
            setErrorString(QStringLiteral("Der Teil %1 der Datei enthält einen Text oder ein Attribut länger als 8 MB.")
                               .arg(m_name));
            return -1;
        }
        if (!open)
            break;
        m_sinceMarkup = 0;
        at = open + 1;
    }
    return read;
}

ZipPackage::ZipPackage() = default;

ZipPackage::~ZipPackage()
{
    if (m_archive)
        zip_discard(archiveOf(m_archive));
}

bool ZipPackage::fail(const QString& message)
{
    m_error = message;
    return false;
}

QString ZipPackage::tooLargeMessage(const QString& part)
{
    return QStringLiteral("Der Teil %1 der Datei ist ausgepackt größer als 200 MB.").arg(part);
}

bool ZipPackage::open(const QString& filePath)
{
    // Read through Qt, so that a path with umlauts opens on every system; the packed file is
    // small beside what it unpacks to.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei kann nicht geöffnet werden: ") + SystemErrorText::ofFile(file));
    if (file.size() > SheetSource::maxPartBytes)
        return fail(QStringLiteral("Die Datei ist größer als 200 MB."));
    m_bytes = file.readAll();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (source && !m_archive)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!m_archive)
        return fail(QStringLiteral("Die Datei ist kein Zip-Archiv, wie es Excel- und OpenDocument-Dateien sind."));
    return true;
}

bool ZipPackage::contains(const QString& part) const
{
    return m_archive && zip_name_locate(archiveOf(m_archive), part.toUtf8().constData(), 0) >= 0;
}

// Needs a successful open() first; unlike contains(), it does not test for a missing archive.
std::unique_ptr<ZipPackage::Part> ZipPackage::openPart(const QString& part)
{
    const zip_int64_t index = zip_name_locate(archiveOf(m_archive), part.toUtf8().constData(), 0);
    if (index < 0) {
        fail(QStringLiteral("Der Teil %1 fehlt in der Datei.").arg(part));
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archiveOf(m_archive), zip_uint64_t(index), 0, &stat) != 0) {
        fail(QStringLiteral("Der Teil %1 der Datei ist beschädigt.").arg(part));
        return nullptr;
    }
    // Without a declared size this test is passed over, and the count in readData() alone keeps
    // the limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(SheetSource::maxPartBytes)) {
        fail(tooLargeMessage(part));
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(archiveOf(m_archive), zip_uint64_t(index), 0);
    if (!file) {
        fail(QStringLiteral("Der Teil %1 der Datei kann nicht ausgepackt werden.").arg(part));
        return nullptr;
    }
    return std::make_unique<Part>(file, part);
}

bool ZipPackage::readPart(const QString& part, QByteArray& bytes)
{
    const std::unique_ptr<Part> device = openPart(part);
    if (!device)
        return false;
    bytes = device->readAll();
    // readAll() also returns what came before an error, so bytes may be incomplete when this is
    // false.
    if (device->failed())
        return fail(device->errorString());
    return true;
}
