#include "DBaseReader.h"

#include "platform/SystemErrorText.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QLocale>

#include <shapefil.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int fileHeaderSize = 32;
constexpr int fieldDescriptorSize = 32;
constexpr char headerTerminator = 0x0D;

// shapelib's file hooks have no user data, so the file being opened is handed over here. Only the
// first name shapelib asks for is answered: it replaces the extension by ".dbf" and would then try
// ".DBF" and a ".cpg" file, while the file the user chose may have any name and case.
thread_local QString openingPath;
// Cleared before the shapelib calls whose failure is reported, so that a message does not carry
// the text of an earlier error.
thread_local QString lastHookError;

QFile* fileOf(SAFile handle)
{
    return reinterpret_cast<QFile*>(handle);
}

// Modes that could write ("w" or "+") are refused. The path is used up by the first matching name,
// so a second request during the same opening gets nullptr. The QFile belongs to the handle from
// here on, until hookClose deletes it.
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

// Counts like fread, in whole items: 70 bytes read with an item size of 32 give 2. The division in
// the guard keeps size * count within qint64, and a read error comes back as 0 items.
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

// Answers like fseek, 0 for success. The offset is made signed first, so that a negative distance
// from the current position or the end works; a target before the start of the file is an error.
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

// Deleting the QFile also closes it.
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

// Reads the number with a decimal point whatever the system's locale is; a comma locale would
// otherwise stop at the point.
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

// Low byte first: 0x41 0x01 gives 0x0141 = 321. The casts to quint8 keep a byte from 0x80 up from
// being sign-extended where char is signed.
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

bool isKnownFieldType(char type)
{
    // dBase III-7 and (Visual) FoxPro; "0" is Visual FoxPro's hidden field of null flags.
    static constexpr std::string_view types = "CNFDLMBGPYTIVQW0@+O";
    return types.find(type) != std::string_view::npos;
}

QString headerDamaged(const QString& detail)
{
    return QStringLiteral("Der Kopf der dBase-Datei ist beschädigt. ") + detail;
}

// A type byte that cannot be printed is shown in hexadecimal, 0x05 as "0x05". Bytes from 0x80 up
// take that way too, whether char is signed or not.
QString typeText(char type)
{
    return type > ' ' && type < 0x7F ? QString(QLatin1Char(type))
                                     : QStringLiteral("0x%1").arg(quint8(type), 2, 16, QLatin1Char('0'));
}

} // namespace

// What the file's header promises, checked against the file itself.
struct DBaseReader::Layout
{
    struct Field
    {
        // The raw bytes, not decoded, because open() compares them with the name shapelib reports.
        QByteArray name;
        char type = 0;
        int width = 0;
    };
    QList<Field> fields;
    int recordCount = 0;
};

DBaseReader::DBaseReader() = default;

DBaseReader::~DBaseReader()
{
    close();
}

// Always returns false, so that a check can store its message and give up in one statement.
bool DBaseReader::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool DBaseReader::checkLayout(const QString& filePath, Layout& layout)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden: ") + SystemErrorText::ofFile(file));
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(fileHeaderSize);
    if (head.size() < fileHeaderSize || !isKnownVersion(quint8(head[0])))
        return fail(QStringLiteral("Die Datei ist keine dBase-Datei."));
    const qint64 recordCount = readUInt32(head.constData() + 4);
    const int headerLength = readUInt16(head.constData() + 8);
    const int recordLength = readUInt16(head.constData() + 10);
    if (headerLength < fileHeaderSize + fieldDescriptorSize + 1)
        return fail(headerDamaged(QStringLiteral("Die Kopflänge %1 ist zu klein.").arg(headerLength)));
    if (headerLength > fileSize)
        return fail(headerDamaged(QStringLiteral("Die Kopflänge %1 ist größer als die Datei.").arg(headerLength)));

    // The field descriptors end with the terminator, inside the header; whatever follows it up
    // to the header length is padding (Visual FoxPro keeps a link to its database there).
    const QByteArray descriptors = file.read(headerLength - fileHeaderSize);
    int fieldWidths = 0;
    for (int offset = 0;; offset += fieldDescriptorSize) {
        if (offset < descriptors.size() && descriptors[offset] == headerTerminator)
            break;
        if (offset + fieldDescriptorSize > descriptors.size())
            return fail(headerDamaged(QStringLiteral("Das Ende der Feldbeschreibungen fehlt.")));
        const char* descriptor = descriptors.constData() + offset;
        const int number = int(layout.fields.size()) + 1;
        Layout::Field field;
        field.name = QByteArray(descriptor, int(qstrnlen(descriptor, XBASE_FLDNAME_LEN_READ)));
        field.type = descriptor[11];
        // Counted as shapelib counts it: a text field may use the decimals byte as high byte.
        const int width = quint8(descriptor[16]);
        field.width = field.type == 'N' || field.type == 'F' ? width : width + 256 * quint8(descriptor[17]);
        if (field.name.isEmpty())
            return fail(headerDamaged(QStringLiteral("Feld %1 hat keinen Namen.").arg(number)));
        const QString named = QStringLiteral("Feld %1 (%2)").arg(number).arg(decode(field.name.constData()));
        if (!isKnownFieldType(field.type))
            return fail(
                headerDamaged(named + QStringLiteral(" hat den unbekannten Typ \"%1\".").arg(typeText(field.type))));
        if (field.width == 0)
            return fail(headerDamaged(named + QStringLiteral(" hat die Breite 0.")));
        if (field.type == 'D' && field.width != 8)
            return fail(
                headerDamaged(named + QStringLiteral(" ist ein Datumsfeld der Breite %1 statt 8.").arg(field.width)));
        if (field.type == 'L' && field.width != 1)
            return fail(headerDamaged(
                named + QStringLiteral(" ist ein logisches Feld der Breite %1 statt 1.").arg(field.width)));
        fieldWidths += field.width;
        layout.fields.append(field);
    }
    if (layout.fields.isEmpty())
        return fail(headerDamaged(QStringLiteral("Die Datei beschreibt keine Felder.")));
    if (recordLength != 1 + fieldWidths) {
        return fail(headerDamaged(QStringLiteral("Die Satzlänge %1 passt nicht zu den Feldern (1 + %2 Zeichen).")
                                      .arg(recordLength)
                                      .arg(fieldWidths)));
    }
    // A file cut short would import only some of the pupils, without anyone noticing which.
    const qint64 dataSize = fileSize - headerLength;
    if (dataSize < recordCount * recordLength)
        return fail(QStringLiteral("Die dBase-Datei endet vor dem Datensatz %1.").arg(dataSize / recordLength + 1));
    if (recordCount > INT_MAX)
        return fail(QStringLiteral("Die dBase-Datei hat zu viele Datensätze."));
    layout.recordCount = int(recordCount);
    return checkDeletionFlags(file, headerLength, recordLength, layout.recordCount);
}

// Each record starts with its deletion flag, a blank or "*". Any other byte there means the
// records do not start where the header says, and every field would be read shifted.
bool DBaseReader::checkDeletionFlags(QFile& file, int headerLength, int recordLength, int recordCount)
{
    constexpr qint64 blockSize = 1 << 20;
    const int recordsPerBlock = int(std::max<qint64>(1, blockSize / recordLength));
    if (!file.seek(headerLength))
        return fail(QStringLiteral("Die Datei kann nicht gelesen werden: ") + SystemErrorText::ofFile(file));
    for (int first = 0; first < recordCount; first += recordsPerBlock) {
        const int count = std::min(recordsPerBlock, recordCount - first);
        const QByteArray block = file.read(qint64(count) * recordLength);
        if (block.size() != qint64(count) * recordLength)
            return fail(QStringLiteral("Die Datei kann nicht gelesen werden: ") + SystemErrorText::ofFile(file));
        for (int record = 0; record < count; ++record) {
            const char flag = block[qsizetype(record) * recordLength];
            if (flag != ' ' && flag != '*') {
                return fail(QStringLiteral("Kopf und Daten der dBase-Datei passen nicht zusammen: Der Datensatz %1 "
                                           "beginnt nicht an der Stelle, die der Kopf angibt.")
                                .arg(first + record + 1));
            }
        }
    }
    return true;
}

bool DBaseReader::open(const QString& filePath, CodePage codePage)
{
    // Closing first lets a reader be used for one file after another, and leaves it closed and
    // empty when one of the checks fails.
    close();
    m_error.clear();
    m_codePage = codePage;
    Layout layout;
    if (!checkLayout(filePath, layout))
        return false;

    SAHooks hooks = qtHooks();
    openingPath = filePath;
    lastHookError.clear();
    // The name is only a placeholder ending in ".dbf", which hookOpen insists on; the file really
    // opened is the one in openingPath. That is cleared afterwards in case the hook did not use it
    // up.
    m_handle = DBFOpenLL("pedalo-import.dbf", "rb", &hooks);
    openingPath.clear();
    if (!m_handle)
        return fail(QStringLiteral("Die dBase-Datei kann nicht geöffnet werden. ") + lastHookError);

    // shapelib reads the header on its own; it has to agree with what was checked above.
    const int fieldCount = int(layout.fields.size());
    // More fields than were checked are accepted, because padding after the terminator can be
    // taken for further descriptors. Only the checked ones are compared here and read later.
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
    m_recordCount = layout.recordCount;
    for (const Layout::Field& field : std::as_const(layout.fields)) {
        m_fieldNames.append(decode(field.name.constData()));
        m_fieldTypes.append(field.type);
    }
    return true;
}

// May be called on a closed reader. DBFClose ends in hookClose, which deletes the QFile. m_nextRow
// goes back to 0 so that the next file starts with its first record.
void DBaseReader::close()
{
    if (m_handle)
        DBFClose(dbf(m_handle));
    m_handle = nullptr;
    m_recordCount = 0;
    m_nextRow = 0;
    m_fieldNames.clear();
    m_fieldTypes.clear();
}

int DBaseReader::fieldIndex(const QString& name) const
{
    // When two fields have the same name, the first one is found.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DBaseReader::decode(const char* bytes) const
{
    // Control characters (tabs, line breaks, escape codes, DEL) have no place in a name or a class.
    QByteArray text(bytes);
    // Removing single bytes before decoding is possible because both code pages use one byte per
    // character. Bytes from 0x80 up have to stay, since letters are among them: 0x81 is "ü" in
    // code page 850.
    text.removeIf([](char byte) { return quint8(byte) < 0x20 || byte == 0x7F; });
    return m_codePage == CodePage::Oem ? TextCodec::fromCp850(text) : TextCodec::fromWindows1252(text);
}

// Rows count from 0, the messages from 1. One unreadable field gives up the whole record, so a
// caller never gets a list with fewer values than there are field names.
std::optional<QStringList> DBaseReader::readRecord(int row)
{
    if (!m_handle || row < 0 || row >= m_recordCount) {
        fail(QStringLiteral("Der Datensatz %1 existiert nicht.").arg(row + 1));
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
        // The text is decoded at once because shapelib reuses its buffer for the next field.
        // Trimming comes after decode, which may have removed a control character that stood
        // outside the blanks.
        values.append(decode(text).trimmed());
    }
    return values;
}

TableSource::Step DBaseReader::next(QStringList& cells)
{
    if (m_nextRow >= m_recordCount)
        return Step::End;
    // The position moves on before the record is read. An unreadable record is thus not tried
    // again, and rowNumber() gives the number counted from 1 of the record just handled, 1 for row
    // 0.
    std::optional<QStringList> values = readRecord(m_nextRow++);
    if (!values)
        return Step::Unreadable;
    cells = std::move(*values);
    return Step::Row;
}
