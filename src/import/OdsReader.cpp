#include "OdsReader.h"

#include "platform/XmlErrorText.h"

namespace {
constexpr int maxSheetRows = 1048576;

const QString contentPart = QStringLiteral("content.xml");

// A missing, unreadable or non-positive repeat count means once.
int repeats(const QXmlStreamReader& xml, QLatin1StringView name)
{
    const int count = xml.attributes().value(name).toInt();
    return count > 0 ? count : 1;
}
} // namespace

OdsReader::OdsReader() = default;
OdsReader::~OdsReader() = default;

bool OdsReader::open(const QString& filePath, const QString& tableName)
{
    if (!m_package.open(filePath))
        return fail(m_package.errorString());
    QByteArray mimeType;
    // Only a mimetype part that can be read and names something else refuses the file; without
    // one, content.xml decides.
    if (m_package.contains(QStringLiteral("mimetype")) && m_package.readPart(QStringLiteral("mimetype"), mimeType)
        && !mimeType.trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet"))
        return fail(QStringLiteral("Die Datei ist keine OpenDocument-Tabelle."));
    m_device = m_package.openPart(contentPart);
    if (!m_device)
        return fail(m_package.errorString());
    m_xml.setDevice(m_device.get());
    return findTable(tableName) && findHeader();
}

// Works with a package and a stream of its own. Each table is skipped once its name is read, so
// its rows are not evaluated.
QStringList OdsReader::tableNames(const QString& filePath)
{
    ZipPackage package;
    if (!package.open(filePath))
        return {};
    const std::unique_ptr<ZipPackage::Part> device = package.openPart(contentPart);
    if (!device)
        return {};
    QXmlStreamReader xml(device.get());
    QStringList names;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table")) {
            names << xml.attributes().value(QLatin1String("table:name")).toString();
            xml.skipCurrentElement();
        }
    }
    return names;
}

TableSource::Step OdsReader::failed()
{
    if (m_error.isEmpty()) {
        if (m_device->failed())
            fail(m_device->errorString());
        else
            fail(QStringLiteral("Der Teil %1 der Datei ist beschädigt (bei Zeile %2 der Tabelle): %3")
                     .arg(contentPart)
                     .arg(m_lastRow)
                     .arg(XmlErrorText::describe(m_xml)));
    }
    return Step::Failed;
}

// On success the stream stands just behind the table's start tag, where readRow expects it. An
// empty name takes the first table; the others are passed over whole.
bool OdsReader::findTable(const QString& tableName)
{
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("table"))
            continue;
        const QString name = m_xml.attributes().value(QLatin1String("table:name")).toString();
        if (tableName.isEmpty() || name.compare(tableName, Qt::CaseInsensitive) == 0)
            return true;
        m_xml.skipCurrentElement();
    }
    if (m_xml.hasError()) {
        failed();
        return false;
    }
    return fail(tableName.isEmpty() ? QStringLiteral("Die OpenDocument-Datei enthält keine Tabelle.")
                                    : QStringLiteral("Die OpenDocument-Datei enthält keine Tabelle \"%1\".").arg(tableName));
}

bool OdsReader::readParagraphs(QString& text, int rowNumber, int column)
{
    text.clear();
    int depth = 1;
    int paragraphs = 0;
    while (depth > 0 && !m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxNesting)
                return fail(tooDeep(contentPart));
            const QStringView name = m_xml.name();
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (name == QLatin1String("s")) {
                text += QString(std::min(repeats(m_xml, QLatin1String("text:c")), maxCellBytes), u' ');
            } else if (name == QLatin1String("tab")) {
                text += u'\t';
            } else if (name == QLatin1String("line-break")) {
                text += u'\n';
            } else if (name == QLatin1String("annotation")) {
                m_xml.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            text += m_xml.text();
        }
        if (text.size() > maxCellBytes)
            return fail(tooLargeCell(rowNumber, column));
    }
    return !m_xml.hasError();
}

bool OdsReader::readCells(QStringList& cells, int rowNumber)
{
    cells.clear();
    int column = 0;
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("table-row"))
            return true;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool covered = m_xml.name() == QLatin1String("covered-table-cell");
        // Other elements are skipped with their content, so that the next end tag of a row seen by
        // this loop belongs to the row being read. Covered cells are read like the others, because
        // they take up columns.
        if (!covered && m_xml.name() != QLatin1String("table-cell")) {
            m_xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const int count = repeats(m_xml, QLatin1String("table:number-columns-repeated"));
        const QStringView type = attributes.value(QLatin1String("office:value-type"));
        const int columnsSpanned = attributes.value(QLatin1String("table:number-columns-spanned")).toInt();
        const int rowsSpanned = attributes.value(QLatin1String("table:number-rows-spanned")).toInt();
        // The last row and column are inclusive: a cell in column 2 that spans 3 columns ends in
        // column 4. A missing span counts as 1.
        if (columnsSpanned > 1 || rowsSpanned > 1)
            m_merges.append({rowNumber, column, rowNumber + std::max(rowsSpanned, 1) - 1,
                std::min(column + std::max(columnsSpanned, 1) - 1, maxColumns - 1)});
        QString text;
        if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
            // The stored value is taken, not the displayed text: a 7 shown as "7,00" gives "7".
            text = attributes.value(QLatin1String("office:value")).toString();
            m_xml.skipCurrentElement();
        } else if (type == QLatin1String("date")) {
            // Ten characters are the date without its time: "2012-05-17T00:00:00" gives
            // "2012-05-17".
            text = attributes.value(QLatin1String("office:date-value")).left(10).toString();
            m_xml.skipCurrentElement();
        } else if (!readParagraphs(text, rowNumber, column)) {
            return false;
        }
        text = text.trimmed();
        // Only cells with text lengthen the list, so empty ones at the end leave no trace and a
        // row without any text stays empty. A text in column 3 repeated twice fills columns 3 and
        // 4 and makes the list 5 long.
        if (!text.isEmpty()) {
            const int last = std::min(column + count, maxColumns);
            if (cells.size() < last)
                cells.resize(last);
            for (int at = column; at < last; ++at)
                cells[at] = text;
        }
        column = int(std::min<qint64>(qint64(column) + count, maxColumns));
    }
    return false;
}

TableSource::Step OdsReader::readRow(QStringList& cells, int& rowNumber)
{
    // Copies still owed from a repeated row come first, without touching the stream; each has its
    // own row number.
    if (m_repeatsLeft > 0) {
        --m_repeatsLeft;
        cells = m_repeatedCells;
        rowNumber = ++m_lastRow;
        return Step::Row;
    }
    while (!m_tableEnded && !m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("table")) {
            m_tableEnded = true;
            return Step::End;
        }
        // Other start tags are passed without skipping their content, so that rows inside groups
        // or header rows are found too.
        if (token != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("table-row"))
            continue;
        const int count = repeats(m_xml, QLatin1String("table:number-rows-repeated"));
        if (!readCells(cells, m_lastRow + 1))
            return failed();
        rowNumber = m_lastRow + 1;
        // Empty rows are not handed out but still count: after row 4, ten empty ones make the next
        // row number 15.
        if (cells.isEmpty()) {
            m_lastRow = int(std::min<qint64>(qint64(m_lastRow) + count, maxSheetRows));
            continue;
        }
        // The same row written many times is as many lines; the row limit stops a flood.
        if (count > maxRows) {
            fail(QStringLiteral("Zeile %1: Die Zeile wiederholt sich %2-mal.").arg(rowNumber).arg(count));
            return Step::Failed;
        }
        m_lastRow = rowNumber;
        // A row 5 that is repeated 3 times is returned now as 5 and by the next two calls as 6 and
        // 7.
        m_repeatsLeft = count - 1;
        m_repeatedCells = cells;
        return Step::Row;
    }
    return m_xml.hasError() && !m_tableEnded ? failed() : Step::End;
}
