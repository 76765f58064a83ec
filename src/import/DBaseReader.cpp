#include "DBaseReader.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QLocale>

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int fileHeaderSize = 32;
constexpr int fieldDescriptorSize = 32;
constexpr char headerTerminator = 0x0D;

// shapelib's file hooks have no user data, so the file being opened is handed over here. Only the
// first name shapelib asks for is answered: it replaces the extension by ".dbf" and would then try
// ".DBF" and a ".cpg" file, while the file the user chose may have any name and case.
thread_local QString openingPath;
thread_local QString lastHookError;

QFile* fileOf(SAFile handle)
{
    return reinterpret_cast<QFile*>(handle);
}

SAFile hookOpen(const char* name, const char* access)
{
    const bool readOnly = std::strchr(access, 'w') == nullptr && std::strchr(access, '+') == nullptr;
    if (!readOnly || openingPath.isEmpty() || !QByteArray(name).endsWith(".dbf"))
        return nullptr;
    auto* file = new QFile(openingPath);
    openingPath.clear();
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    return reinterpret_cast<SAFile>(file);
}

SAOffset hookRead(void* buffer, SAOffset size, SAOffset count, SAFile handle)
{
    if (size == 0 || count > SAOffset(LLONG_MAX) / size)
        return 0;
    const qint64 read = fileOf(handle)->read(static_cast<char*>(buffer), qint64(size * count));
    return read <= 0 ? 0 : SAOffset(read) / size;
}

SAOffset hookWrite(void*, SAOffset, SAOffset, SAFile)
{
    return 0;
}

SAOffset hookSeek(SAFile handle, SAOffset offset, int whence)
{
    QFile* file = fileOf(handle);
    qint64 position = qint64(offset);
    if (whence == SEEK_CUR)
        position += file->pos();
    else if (whence == SEEK_END)
        position += file->size();
    return position >= 0 && file->seek(position) ? 0 : 1;
}

SAOffset hookTell(SAFile handle)
{
    return SAOffset(fileOf(handle)->pos());
}

int hookFlush(SAFile)
{
    return 0;
}

int hookClose(SAFile handle)
{
    delete fileOf(handle);
    return 0;
}

int hookRemove(const char*)
{
    return -1;
}

void hookReportError(const char* message)
{
    lastHookError = QString::fromLocal8Bit(message);
}

double hookAtof(const char* text)
{
    return QLocale::c().toDouble(QLatin1String(text));
}

SAHooks qtHooks()
{
    SAHooks hooks {};
    hooks.FOpen = hookOpen;
    hooks.FRead = hookRead;
    hooks.FWrite = hookWrite;
    hooks.FSeek = hookSeek;
    hooks.FTell = hookTell;
    hooks.FFlush = hookFlush;
    hooks.FClose = hookClose;
    hooks.Remove = hookRemove;
    hooks.Error = hookReportError;
    hooks.Atof = hookAtof;
    return hooks;
}

DBFHandle dbf(void* handle)
{
    return static_cast<DBFHandle>(handle);
}

quint16 readUInt16(const char* bytes)
{
    return quint16(quint8(bytes[0]) | quint8(bytes[1]) << 8);
}

quint32 readUInt32(const char* bytes)
{
    return quint32(readUInt16(bytes)) | quint32(readUInt16(bytes + 2)) << 16;
}

bool isKnownVersion(quint8 version)
{
    // dBase II-IV, FoxBase/FoxPro and Visual FoxPro, with and without memo files.
    static constexpr std::array<quint8, 15> versions
        = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    return std::find(versions.begin(), versions.end(), version) != versions.end();
}

} // namespace

// What the file's header promises, checked against the file itself.
struct DBaseReader::Layout
{
    struct Field
    {
        QByteArray name;
        char type = 0;
        int width = 0;
    };
    QList<Field> fields;
    qint64 recordCount = 0;
    qint64 completeRecords = 0;
};

DBaseReader::DBaseReader() = default;

DBaseReader::~DBaseReader()
{
    close();
}

bool DBaseReader::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool DBaseReader::checkLayout(const QString& filePath, Layout& layout)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden: ") + file.errorString());
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(fileHeaderSize);
    if (head.size() < fileHeaderSize || !isKnownVersion(quint8(head[0])))
        return fail(QStringLiteral("Die Datei ist keine dBase-Datei."));
    const qint64 recordCount = readUInt32(head.constData() + 4);
    const int headerLength = readUInt16(head.constData() + 8);
    const int recordLength = readUInt16(head.constData() + 10);
    if (headerLength < fileHeaderSize + fieldDescriptorSize + 1 || headerLength > fileSize || recordLength < 2)
        return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));

    // The field descriptors end with the terminator; each one's width is counted as shapelib
    // counts it, and together they must fit into the record behind the deletion flag.
    const QByteArray descriptors = file.read(headerLength - fileHeaderSize);
    int used = 1;
    int offset = 0;
    for (;; offset += fieldDescriptorSize) {
        if (offset >= descriptors.size())
            return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));
        if (descriptors[offset] == headerTerminator)
            break;
        if (offset + fieldDescriptorSize > descriptors.size())
            return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));
        const char* descriptor = descriptors.constData() + offset;
        Layout::Field field;
        field.name = QByteArray(descriptor, int(qstrnlen(descriptor, XBASE_FLDNAME_LEN_READ)));
        field.type = descriptor[11];
        const int width = quint8(descriptor[16]);
        field.width = field.type == 'N' || field.type == 'F' ? width : width + 256 * quint8(descriptor[17]);
        if (field.name.isEmpty() || field.type < 'A' || field.type > 'Z' || field.width == 0)
            return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));
        used += field.width;
        layout.fields.append(field);
    }
    if (layout.fields.isEmpty() || used > recordLength)
        return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));
    layout.recordCount = recordCount;
    layout.completeRecords = std::min(recordCount, (fileSize - headerLength) / recordLength);
    return true;
}

bool DBaseReader::open(const QString& filePath, CodePage codePage)
{
    close();
    m_error.clear();
    m_codePage = codePage;
    Layout layout;
    if (!checkLayout(filePath, layout))
        return false;

    SAHooks hooks = qtHooks();
    openingPath = filePath;
    lastHookError.clear();
    m_handle = DBFOpenLL("pedalo-import.dbf", "rb", &hooks);
    openingPath.clear();
    if (!m_handle)
        return fail(QStringLiteral("Die dBase-Datei kann nicht geöffnet werden. ") + lastHookError);

    // shapelib reads the header on its own; it has to agree with what was checked above.
    const int fieldCount = int(layout.fields.size());
    bool agrees = DBFGetFieldCount(dbf(m_handle)) >= fieldCount;
    for (int i = 0; agrees && i < fieldCount; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        DBFGetFieldInfo(dbf(m_handle), i, name, &width, nullptr);
        agrees = width == layout.fields[i].width && QByteArray(name) == layout.fields[i].name;
    }
    if (!agrees) {
        close();
        return fail(QStringLiteral("Der Kopf der dBase-Datei ist beschädigt."));
    }
    m_recordCount = int(std::min<qint64>(layout.recordCount, INT_MAX));
    m_completeRecords = int(std::min<qint64>(layout.completeRecords, INT_MAX));
    for (const Layout::Field& field : std::as_const(layout.fields)) {
        m_fieldNames.append(decode(field.name.constData()));
        m_fieldTypes.append(field.type);
    }
    return true;
}

void DBaseReader::close()
{
    if (m_handle)
        DBFClose(dbf(m_handle));
    m_handle = nullptr;
    m_recordCount = 0;
    m_completeRecords = 0;
    m_nextRow = 0;
    m_fieldNames.clear();
    m_fieldTypes.clear();
}

int DBaseReader::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DBaseReader::decode(const char* bytes) const
{
    return m_codePage == CodePage::Oem ? TextCodec::fromCp850(bytes) : TextCodec::fromWindows1252(bytes);
}

std::optional<QStringList> DBaseReader::readRecord(int row)
{
    if (!m_handle || row < 0 || row >= m_recordCount) {
        fail(QStringLiteral("Der Datensatz %1 existiert nicht.").arg(row + 1));
        return std::nullopt;
    }
    if (row >= m_completeRecords) {
        fail(QStringLiteral("Die dBase-Datei endet vor dem Datensatz %1.").arg(row + 1));
        return std::nullopt;
    }
    QStringList values;
    values.reserve(m_fieldNames.size());
    for (int field = 0; field < m_fieldNames.size(); ++field) {
        lastHookError.clear();
        const char* text = DBFReadStringAttribute(dbf(m_handle), row, field);
        if (!text) {
            fail(QStringLiteral("Der Datensatz %1 kann nicht gelesen werden. ").arg(row + 1) + lastHookError);
            return std::nullopt;
        }
        values.append(decode(text).trimmed());
    }
    return values;
}

TableSource::Step DBaseReader::next(QStringList& cells)
{
    if (m_nextRow >= m_completeRecords)
        return Step::End;
    std::optional<QStringList> values = readRecord(m_nextRow++);
    if (!values)
        return Step::Unreadable;
    cells = std::move(*values);
    return Step::Row;
}
