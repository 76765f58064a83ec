#pragma once

#include "import/TableSource.h"

#include <QList>
#include <utility>

// A pupil list in a sheet (CSV, Excel, OpenDocument): the header is the first row that names at
// least two columns among the first rows, so that a title line above it is passed over; header
// cells merged across columns name each of them, and a header merged down over a second line
// takes that line's words too. The limits keep a hostile or broken file from using up the
// memory or the time of the program.
class SheetSource : public TableSource
{
public:
    static constexpr int maxRows = 100000;
    static constexpr int maxCellBytes = 1024 * 1024;
    static constexpr qint64 maxPartBytes = 200LL * 1024 * 1024;
    static constexpr int maxColumns = 16384; // XFD, the last column Excel has
    static constexpr int maxLineChars = 2000000;
    // Pupil lists nest a handful of elements; the XML readers refuse deeper nesting.
    static constexpr int maxNesting = 100;
    // Between two '<' of a part: one tag with its attributes, or one text. A cell of 1 MB
    // written with entities stays below it.
    static constexpr qint64 maxTokenBytes = 8LL * 1024 * 1024;

    QStringList header() const override { return m_header; }
    Step next(QStringList& cells) override;
    int rowNumber() const override { return m_rowNumber; }
    int expectedRows() const override { return -1; }
    bool countsRecords() const override { return false; }
    QString errorString() const override { return m_error; }
    // The row that holds the header, from 1; 0 for a sheet without any text.
    int headerRow() const { return m_headerRow; }
    // A list without a header: the row taken for the header is the first row of data, and the
    // columns have no names.
    void takeHeaderAsData();
    // Rows already read, with their numbers, to be read again first, as if never read.
    void putBack(const QList<std::pair<int, QStringList>>& rows);
    // "A", "B", …, "Z", "AA", … for the column from 0.
    static QString columnName(int column);

protected:
    struct Merge
    {
        int firstRow = 0; // from 1, as the sheet counts
        int firstColumn = 0; // from 0
        int lastRow = 0;
        int lastColumn = 0;
    };

    // The next row that has any cell, with its number from 1; Row, End or Failed.
    virtual Step readRow(QStringList& cells, int& rowNumber) = 0;
    // Merged cells known so far; asked once the header row is found.
    virtual QList<Merge> merges() const { return {}; }

    // Reads up to the header; the reader calls it at the end of opening. False with the error.
    bool findHeader();
    bool fail(const QString& message);
    // "Zeile 7, Spalte C: "
    static QString cellPlace(int row, int column);
    QString tooLargeCell(int row, int column) const;
    static QString tooDeep(const QString& part);

    QString m_error;

private:
    Step nextRow(QStringList& cells, int& rowNumber);

    QStringList m_header;
    int m_headerRow = 0;
    int m_rowNumber = 0;
    int m_dataRows = 0;
    QList<std::pair<int, QStringList>> m_pending;
};
