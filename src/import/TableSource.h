#pragma once

#include <QString>
#include <QStringList>

// Rows of text cells under a header, as every pupil list the import reads offers them: a dBase
// table, a CSV file, an Excel or OpenDocument sheet. The import works on this alone, so that it
// exists once for every format.
class TableSource
{
public:
    enum class Step
    {
        Row, // `cells` holds the next row
        Unreadable, // this row cannot be read; the rows after it can
        End,
        Failed // the file is broken here; errorString() says where
    };

    virtual ~TableSource() = default;

    // The column names; a row may have fewer or more cells than the header names.
    virtual QStringList header() const = 0;
    virtual Step next(QStringList& cells) = 0;
    // The number of the row last read as the file counts it, from 1.
    virtual int rowNumber() const = 0;
    // How many rows the source expects to give, for progress; -1 when it cannot tell.
    virtual int expectedRows() const = 0;
    // Whether rows are records of a database file ("Datensatz") or lines of a sheet ("Zeile").
    virtual bool countsRecords() const = 0;
    virtual QString errorString() const = 0;
};
