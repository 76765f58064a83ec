#include "ZipReader.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

namespace {
constexpr zip_uint32_t fileTypeMask = 0170000;
constexpr zip_uint32_t symbolicLinkType = 0120000;

QString describe(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}
} // namespace

QByteArray ZipReader::encodePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

ZipReader::ZipReader(const QString& path)
{
    int code = 0;
    m_archive = zip_open(encodePath(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = describe(&error);
        zip_error_fini(&error);
    }
}

ZipReader::~ZipReader()
{
    if (m_archive)
        zip_discard(m_archive);
}

QString ZipReader::comment() const
{
    int length = 0;
    const char* text = zip_get_archive_comment(m_archive, &length, ZIP_FL_ENC_STRICT);
    return text ? QString::fromUtf8(text, length) : QString();
}

int ZipReader::count() const
{
    return int(zip_get_num_entries(m_archive, 0));
}

ZipReader::Entry ZipReader::entry(int index) const
{
    Entry entry;
    // Strict: names without the UTF-8 flag are DOS code page, as the zip format says.
    // Zip tools on Windows may store its separator; it separates folders here too.
    if (const char* name = zip_get_name(m_archive, zip_uint64_t(index), ZIP_FL_ENC_STRICT))
        entry.name = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0) {
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : 0;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive, zip_uint64_t(index), 0, &system, &attributes) == 0)
        entry.symbolicLink = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & fileTypeMask) == symbolicLinkType;
    return entry;
}

bool ZipReader::read(int index, const std::function<bool(QByteArrayView piece)>& sink)
{
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        m_error = describe(zip_get_error(m_archive));
        return false;
    }
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    bool complete = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            m_error = describe(zip_file_get_error(file));
            complete = false;
            break;
        }
        if (got == 0)
            break;
        if (!sink(QByteArrayView(buffer.constData(), qsizetype(got)))) {
            complete = false;
            break;
        }
    }
    // Closing after the last byte is where the library compares the CRC.
    if (zip_fclose(file) != 0 && complete) {
        m_error = QStringLiteral("CRC-Fehler");
        complete = false;
    }
    return complete;
}
