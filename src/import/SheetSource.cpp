#include "SheetSource.h"

#include <algorithm>

namespace {
// Title lines above the header are short; a sheet whose first rows name fewer than two columns
// has its header in the first row with text.
constexpr int headerSearchRows = 10;

int filledCells(const QStringList& cells)
{
    return int(std::count_if(cells.cbegin(), cells.cend(), [](const QString& cell) { return !cell.trimmed().isEmpty(); }));
}
} // namespace

bool SheetSource::fail(const QString& message)
{
    m_error = message;
    return false;
}

QString SheetSource::columnName(int column)
{
    QString name;
    // The letters have no zero digit, hence the minus 1 in each round: column 0 is A and 25 is Z,
    // while 26 starts with rest 27, then 1, and gives AA.
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        name.prepend(QChar(u'A' + (rest - 1) % 26));
    return name;
}

QString SheetSource::cellPlace(int row, int column)
{
    return QStringLiteral("Zeile %1, Spalte %2: ").arg(row).arg(columnName(column));
}

QString SheetSource::tooLargeCell(int row, int column) const
{
    return cellPlace(row, column) + QStringLiteral("Die Zelle ist größer als 1 MB.");
}

QString SheetSource::tooDeep(const QString& part)
{
    return QStringLiteral(
        "Der Teil %1 der Datei ist beschädigt: Seine Elemente sind tiefer als %2 Ebenen verschachtelt.")
        .arg(part)
        .arg(maxNesting);
}

TableSource::Step SheetSource::nextRow(QStringList& cells, int& rowNumber)
{
    if (!m_pending.isEmpty()) {
        std::tie(rowNumber, cells) = m_pending.takeFirst();
        return Step::Row;
    }
    return readRow(cells, rowNumber);
}

bool SheetSource::findHeader()
{
    QList<std::pair<int, QStringList>> rows;
    QStringList cells;
    int row = 0;
    int blankRows = 0;
    // Blank rows do not use up the search, so they have a limit of their own; without it a long
    // run of them would be collected unchecked.
    while (rows.size() - blankRows < headerSearchRows) {
        const Step step = readRow(cells, row);
        if (step == Step::Failed)
            return false;
        if (step == Step::End)
            break;
        if (filledCells(cells) == 0 && ++blankRows > maxRows)
            return fail(QStringLiteral("Zeile %1: Die Tabelle hat mehr als %2 Zeilen.").arg(row).arg(maxRows));
        rows.append({row, cells});
    }
    if (rows.size() == blankRows)
        return true;
    qsizetype at = 0;
    // A title fills one cell and is passed over: with "Klasse 4a" alone in row 1 and "Name",
    // "Vorname" in row 3, row 3 is the header.
    while (at < rows.size() && filledCells(rows.at(at).second) < 2)
        ++at;
    if (at == rows.size()) {
        at = 0;
        while (filledCells(rows.at(at).second) == 0)
            ++at;
    }
    m_headerRow = rows.at(at).first;
    m_header = rows.at(at).second;
    const auto textAt = [&rows](int rowNumber, int column) {
        for (const auto& [number, texts] : std::as_const(rows))
            if (number == rowNumber)
                return texts.value(column).trimmed();
        return QString();
    };
    int lastHeaderRow = m_headerRow;
    // The text of a merged range is taken from its top left cell, which may lie above the header
    // row, and fills the empty header cells of the range. With "Nr" in A1:A2, "Kind" in B1:C1 and
    // "Name", "Vorname" in B2 and C2, this gives Nr, Kind, Kind; the next loop makes it Nr, Kind
    // Name, Kind Vorname.
    for (const Merge& merge : merges()) {
        if (merge.firstRow > m_headerRow || merge.lastRow < m_headerRow)
            continue;
        const QString text = textAt(merge.firstRow, merge.firstColumn);
        if (m_header.size() <= merge.lastColumn)
            m_header.resize(merge.lastColumn + 1);
        for (int column = merge.firstColumn; column <= merge.lastColumn; ++column)
            if (m_header[column].trimmed().isEmpty())
                m_header[column] = text;
        lastHeaderRow = std::max(lastHeaderRow, merge.lastRow);
    }
    // The lines a merged header cell reaches down over belong to the header.
    for (const auto& [number, texts] : std::as_const(rows)) {
        if (number <= m_headerRow || number > lastHeaderRow)
            continue;
        if (m_header.size() < texts.size())
            m_header.resize(texts.size());
        for (qsizetype column = 0; column < texts.size(); ++column) {
            const QString text = texts.at(column).trimmed();
            if (!text.isEmpty() && text != m_header.at(column).trimmed())
                m_header[column] = (m_header.at(column).trimmed() + QLatin1Char(' ') + text).trimmed();
        }
    }
    for (QString& name : m_header)
        name = name.trimmed();
    for (const auto& entry : std::as_const(rows))
        if (entry.first > lastHeaderRow)
            m_pending.append(entry);
    return true;
}

void SheetSource::takeHeaderAsData()
{
    if (m_headerRow > 0)
        m_pending.prepend({m_headerRow, m_header});
    m_header.clear();
}

void SheetSource::putBack(const QList<std::pair<int, QStringList>>& rows)
{
    m_pending = rows + m_pending;
    // next() has counted these rows and will count them again, so a count of 20 after 20 rows read
    // ahead goes back to 0.
    m_dataRows -= int(rows.size());
}

TableSource::Step SheetSource::next(QStringList& cells)
{
    if (!m_error.isEmpty())
        return Step::Failed;
    const Step step = nextRow(cells, m_rowNumber);
    // Rows count when they are handed out, so titles and a header that was recognised do not use
    // up the limit.
    if (step == Step::Row && ++m_dataRows > maxRows) {
        fail(QStringLiteral("Zeile %1: Die Tabelle hat mehr als %2 Zeilen.").arg(m_rowNumber).arg(maxRows));
        return Step::Failed;
    }
    return step;
}
