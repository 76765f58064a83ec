#include "XlsxReader.h"

#include "platform/XmlErrorText.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr int maxSheetRows = 1048576;

const QString workbookPart = QStringLiteral("xl/workbook.xml");

// "C12" → column 2 (from 0) and row 12; false for a reference that is none or lies outside a sheet.
bool parseReference(QStringView reference, int& column, int& row)
{
    qsizetype at = 0;
    int letters = 0;
    column = 0;
    while (at < reference.size() && reference.at(at).isLetter() && letters < 4) {
        const char16_t c = reference.at(at).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        column = column * 26 + (c - u'A' + 1);
        ++at;
        ++letters;
    }
    bool ok = false;
    row = reference.mid(at).toInt(&ok);
    --column;
    return letters > 0 && ok && row >= 1 && row <= maxSheetRows && column < SheetSource::maxColumns;
}

QString attribute(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

// The relationship id of a sheet; the attribute's prefix differs between transitional and strict files.
QString relationshipId(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    return {};
}

// Whole numbers below 1e15 lose exponent and fraction, so 1E3 becomes 1000; others get 15
// significant digits, so 0.30000000000000004 becomes 0.3. Text that is no number stays unchanged.
QString numberText(const QString& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}
} // namespace

XlsxReader::XlsxReader() = default;
// Members are destroyed in reverse order of declaration: the stream reader before its device, the
// device before the archive it unpacks from. Keep that order.
XlsxReader::~XlsxReader() = default;

// The fraction of a serial is the time of day and is cut off. The range test must come before the
// cast to int, which cannot hold every double.
QDate XlsxReader::serialDate(double serial, bool system1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    const int days = int(std::floor(serial));
    if (system1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    if (days < 1 || days == 60)
        return {};
    // Two bases close the gap: 59 days after 31 December 1899 is 28 February 1900, and 61 days
    // after 30 December 1899 is 1 March 1900.
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

// An empty code means that the styles define none for this id, so the built-in number decides.
// Otherwise the first active d or y settles it: dd.mm.yyyy is a date, [Red]0 is not, nor is h:mm.
bool XlsxReader::isDateFormat(int id, const QString& code)
{
    if (code.isEmpty())
        return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    bool quoted = false;
    int bracket = 0;
    // Quotes are tested first, as brackets and backslashes inside them are plain text. A backslash
    // makes the next character literal, so the d in 0\d is no day.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket > 0)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'd' || c == u'D' || c == u'y' || c == u'Y')
            return true;
    }
    return false;
}

bool XlsxReader::xmlFailed(const QXmlStreamReader& xml, const QString& part, const ZipPackage::Part* device)
{
    if (device && device->failed())
        return fail(device->errorString());
    const QString where = part == m_sheetPart && m_lastRow > 0
        ? QStringLiteral(" (bei Zeile %1 der Tabelle)").arg(m_lastRow)
        : QString();
    return fail(
        QStringLiteral("Der Teil %1 der Datei ist beschädigt%2: %3").arg(part, where, XmlErrorText::describe(xml)));
}

// readWorkbook() has to run first, as it sets m_sheetPart for readMerges(). The sheet part is
// opened a second time here because its device is sequential and the merges have used up the
// first. One object serves one workbook: the tables are appended to, not cleared.
bool XlsxReader::open(const QString& filePath, const QString& sheetName)
{
    if (!m_package.open(filePath))
        return fail(m_package.errorString());
    if (!m_package.contains(workbookPart))
        return fail(QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe: Der Teil %1 fehlt.").arg(workbookPart));
    if (!readWorkbook(m_sheetPart, sheetName) || !readSharedStrings() || !readStyles() || !readMerges(m_sheetPart))
        return false;
    m_sheetDevice = m_package.openPart(m_sheetPart);
    if (!m_sheetDevice)
        return fail(m_package.errorString());
    m_sheet.setDevice(m_sheetDevice.get());
    return findHeader();
}

QStringList XlsxReader::sheetNames(const QString& filePath)
{
    XlsxReader reader;
    QString sheetPart;
    if (!reader.m_package.open(filePath) || !reader.readWorkbook(sheetPart, QString()))
        return {};
    return reader.m_sheetNames;
}

// The workbook gives the relationship id of the wanted sheet, the relationships the part behind
// it. The first match wins, while m_sheetNames still collects later sheets.
bool XlsxReader::readWorkbook(QString& sheetPart, const QString& sheetName)
{
    QByteArray bytes;
    if (!m_package.readPart(workbookPart, bytes))
        return fail(m_package.errorString());
    QXmlStreamReader xml(bytes);
    QString chosenId;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString date1904 = attribute(xml, QLatin1String("date1904"));
            m_system1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const QString name = attribute(xml, QLatin1String("name"));
            m_sheetNames << name;
            if (chosenId.isEmpty()
                && (sheetName.isEmpty() || name.compare(sheetName, Qt::CaseInsensitive) == 0))
                chosenId = relationshipId(xml);
        }
    }
    if (xml.hasError())
        return xmlFailed(xml, workbookPart, nullptr);
    if (chosenId.isEmpty())
        return fail(sheetName.isEmpty() ? QStringLiteral("Die Excel-Datei enthält kein Tabellenblatt.")
                                        : QStringLiteral("Die Excel-Datei enthält kein Tabellenblatt \"%1\".").arg(sheetName));

    const QString relationsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!m_package.readPart(relationsPart, bytes))
        return fail(m_package.errorString());
    QXmlStreamReader relations(bytes);
    while (!relations.atEnd()) {
        if (relations.readNext() == QXmlStreamReader::StartElement && relations.name() == QLatin1String("Relationship")
            && attribute(relations, QLatin1String("Id")) == chosenId) {
            const QString target = attribute(relations, QLatin1String("Target"));
            // A leading slash counts from the root of the package, anything else from xl/:
            // /xl/worksheets/sheet1.xml and worksheets/sheet1.xml both give
            // xl/worksheets/sheet1.xml.
            sheetPart = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    if (relations.hasError())
        return xmlFailed(relations, relationsPart, nullptr);
    if (sheetPart.isEmpty())
        return fail(QStringLiteral("Der Teil %1 nennt das Tabellenblatt nicht.").arg(relationsPart));
    return true;
}

bool XlsxReader::readText(QXmlStreamReader& xml, QString& text, const QString& part, int row, int column)
{
    // Step by step rather than readElementText(), which recurses into every child element.
    text.clear();
    int depth = 1;
    int phonetic = 0;
    int inText = 0; // open elements from a <t> that counts down
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxNesting)
                return fail(tooDeep(part));
            if (inText > 0)
                ++inText;
            else if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                inText = 1;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (inText > 0)
                --inText;
            else if (xml.name() == QLatin1String("rPh"))
                --phonetic;
        } else if (inText > 0
            && (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference)) {
            text += xml.text();
            if (text.size() > maxCellBytes)
                return fail(column >= 0
                        ? tooLargeCell(row, column)
                        : QStringLiteral("Der Teil %1 der Datei enthält einen Text größer als 1 MB.").arg(part));
        }
    }
    return !xml.hasError();
}

bool XlsxReader::readSharedStrings()
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!m_package.contains(part))
        return true;
    const std::unique_ptr<ZipPackage::Part> device = m_package.openPart(part);
    if (!device)
        return fail(m_package.errorString());
    QXmlStreamReader xml(device.get());
    QString text;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            if (!readText(xml, text, part)) {
                if (!m_error.isEmpty())
                    return false;
                break;
            }
            if (m_sharedStrings.size() >= maxPartBytes / 8)
                return fail(QStringLiteral("Der Teil %1 hat zu viele Texte.").arg(part));
            m_sharedStrings << text;
        }
    }
    return xml.hasError() ? xmlFailed(xml, part, device.get()) : true;
}

// m_dateStyles gets one entry for each xf in cellXfs, in file order, because a cell's s attribute
// is an index into that list; xf elements elsewhere must not count. The numFmt entries have to
// come before cellXfs, as their codes are looked up while each xf is read.
bool XlsxReader::readStyles()
{
    const QString part = QStringLiteral("xl/styles.xml");
    if (!m_package.contains(part))
        return true;
    QByteArray bytes;
    if (!m_package.readPart(part, bytes))
        return fail(m_package.errorString());
    QXmlStreamReader xml(bytes);
    QHash<int, QString> codes;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("numFmt"))
                codes.insert(attribute(xml, QLatin1String("numFmtId")).toInt(), attribute(xml, QLatin1String("formatCode")));
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellFormats = true;
            else if (inCellFormats && xml.name() == QLatin1String("xf")) {
                const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
                m_dateStyles << isDateFormat(id, codes.value(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
    }
    return xml.hasError() ? xmlFailed(xml, part, nullptr) : true;
}

// Merged cells stand behind the rows, while the header is wanted first: a quick pass over the
// unpacked bytes collects them from what follows the rows.
bool XlsxReader::readMerges(const QString& sheetPart)
{
    const std::unique_ptr<ZipPackage::Part> device = m_package.openPart(sheetPart);
    if (!device)
        return fail(m_package.errorString());
    static const QByteArray rowsEnd("sheetData>");
    // The last bytes of a chunk are put before the next one, so that a marker cut in two by the
    // chunk border is still found.
    QByteArray carry;
    QByteArray tail;
    bool afterRows = false;
    for (;;) {
        const QByteArray chunk = device->read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (afterRows) {
            tail += chunk;
            continue;
        }
        const QByteArray data = carry + chunk;
        const qsizetype end = data.lastIndexOf(rowsEnd);
        if (end >= 0) {
            afterRows = true;
            tail = data.mid(end + rowsEnd.size());
        }
        carry = data.right(rowsEnd.size());
    }
    // read() gives an empty chunk at the end and on an error alike; failed() tells them apart.
    if (device->failed())
        return fail(device->errorString());
    static const QRegularExpression merge(
        QStringLiteral("<(?:\\w+:)?mergeCell\\b[^>]*\\bref=\"([A-Za-z]+\\d+)(?::([A-Za-z]+\\d+))?\""));
    const QString text = QString::fromUtf8(tail);
    for (auto it = merge.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Merge range;
        if (!parseReference(match.capturedView(1), range.firstColumn, range.firstRow))
            continue;
        // A single corner covers just that cell. A1:C1 gives row 1, columns 0 to 2. An unreadable
        // corner drops the range without failing the file.
        range.lastColumn = range.firstColumn;
        range.lastRow = range.firstRow;
        if (match.hasCaptured(2) && !parseReference(match.capturedView(2), range.lastColumn, range.lastRow))
            continue;
        m_merges << range;
    }
    return true;
}

// Only numbers consult the style. Type s is an index into the shared strings, and d is an ISO date
// cut to its day, so 2024-03-01T08:00:00 gives 2024-03-01. ok turns false just for an index
// without a text.
QString XlsxReader::cellText(const QString& type, const QString& value, int style, int row, int column, bool* ok)
{
    *ok = true;
    if (type == QLatin1String("s")) {
        bool isIndex = false;
        const int index = value.toInt(&isIndex);
        if (!isIndex || index < 0 || index >= m_sharedStrings.size()) {
            *ok = fail(cellPlace(row, column) + QStringLiteral("Die Zelle verweist auf einen Text, den es nicht gibt."));
            return {};
        }
        return m_sharedStrings.at(index);
    }
    if (type == QLatin1String("d"))
        return value.left(10);
    if (type.isEmpty() || type == QLatin1String("n")) {
        if (value.isEmpty())
            return {};
        if (style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style)) {
            // A serial without a valid day, such as 60 in the 1900 system, falls through and is
            // given as a number.
            const QDate date = serialDate(value.toDouble(), m_system1904);
            if (date.isValid())
                return date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return numberText(value);
    }
    return value;
}

TableSource::Step XlsxReader::readRow(QStringList& cells, int& rowNumber)
{
    while (!m_sheet.atEnd()) {
        const QXmlStreamReader::TokenType token = m_sheet.readNext();
        if (token == QXmlStreamReader::EndElement && m_sheet.name() == QLatin1String("sheetData"))
            return Step::End;
        if (token != QXmlStreamReader::StartElement || m_sheet.name() != QLatin1String("row"))
            continue;
        const QString number = attribute(m_sheet, QLatin1String("r"));
        rowNumber = number.isEmpty() ? m_lastRow + 1 : number.toInt();
        if (rowNumber <= m_lastRow || rowNumber > maxSheetRows) {
            fail(QStringLiteral("Der Teil %1 der Datei ist beschädigt: Nach Zeile %2 folgt die Zeilennummer \"%3\".")
                     .arg(m_sheetPart)
                     .arg(m_lastRow)
                     .arg(number));
            return Step::Failed;
        }
        m_lastRow = rowNumber;
        cells.clear();
        int nextColumn = 0;
        while (!m_sheet.atEnd()) {
            const QXmlStreamReader::TokenType inner = m_sheet.readNext();
            if (inner == QXmlStreamReader::EndElement && m_sheet.name() == QLatin1String("row"))
                break;
            if (inner != QXmlStreamReader::StartElement)
                continue;
            if (m_sheet.name() != QLatin1String("c")) {
                m_sheet.skipCurrentElement();
                continue;
            }
            int column = nextColumn;
            int referencedRow = rowNumber;
            const QString reference = attribute(m_sheet, QLatin1String("r"));
            if (!reference.isEmpty() && (!parseReference(reference, column, referencedRow) || referencedRow != rowNumber)) {
                fail(QStringLiteral("Zeile %1: Die Zelle \"%2\" liegt außerhalb ihrer Zeile oder des Blatts.")
                         .arg(rowNumber)
                         .arg(reference.left(20)));
                return Step::Failed;
            }
            if (column >= maxColumns) {
                fail(QStringLiteral("Zeile %1: Die Zeile hat mehr als %2 Spalten.").arg(rowNumber).arg(maxColumns));
                return Step::Failed;
            }
            nextColumn = column + 1;
            const QString type = attribute(m_sheet, QLatin1String("t"));
            const QString styleText = attribute(m_sheet, QLatin1String("s"));
            const int style = styleText.isEmpty() ? -1 : styleText.toInt();
            QString value;
            while (!m_sheet.atEnd()) {
                const QXmlStreamReader::TokenType part = m_sheet.readNext();
                if (part == QXmlStreamReader::EndElement && m_sheet.name() == QLatin1String("c"))
                    break;
                if (part != QXmlStreamReader::StartElement)
                    continue;
                if (m_sheet.name() == QLatin1String("v")) {
                    value = m_sheet.readElementText();
                } else if (m_sheet.name() == QLatin1String("is")) {
                    if (!readText(m_sheet, value, m_sheetPart, rowNumber, column))
                        break;
                } else {
                    m_sheet.skipCurrentElement();
                }
                if (value.size() > maxCellBytes) {
                    fail(tooLargeCell(rowNumber, column));
                    return Step::Failed;
                }
            }
            if (!m_error.isEmpty())
                return Step::Failed;
            bool ok = true;
            const QString text = cellText(type, value, style, rowNumber, column, &ok);
            if (!ok)
                return Step::Failed;
            if (!text.isEmpty()) {
                if (cells.size() <= column)
                    cells.resize(column + 1);
                cells[column] = text;
            }
        }
        if (m_sheet.hasError())
            break;
        // A row of formats alone is no line of the list.
        if (!cells.isEmpty())
            return Step::Row;
    }
    if (m_sheet.hasError()) {
        xmlFailed(m_sheet, m_sheetPart, m_sheetDevice.get());
        return Step::Failed;
    }
    return Step::End;
}
