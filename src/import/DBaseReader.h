#pragma once

#include "import/TableSource.h"

#include <QString>
#include <QStringList>

#include <optional>

class QFile;

// Reads a dBase III/IV table through shapelib: field names, every field as text, record by record.
// Deleted records read like all others. The header is checked against the file before shapelib
// sees it: a file whose header does not match its data (field widths, record length, where the
// records start, how many there are) is refused as a whole, never read shifted or in part.
// As a table source it gives the records from the first.
class DBaseReader : public TableSource
{
public:
    // "OEM" is the DOS code page of German Windows (850), "ANSI" the Windows code page (1252).
    enum class CodePage
    {
        Oem,
        Ansi
    };

    DBaseReader();
    ~DBaseReader() override;
    DBaseReader(const DBaseReader&) = delete;
    DBaseReader& operator=(const DBaseReader&) = delete;

    // False with errorString() when the file cannot be read or is no dBase table.
    bool open(const QString& filePath, CodePage codePage);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString errorString() const override { return m_error; }

    // As the header gives it; the file was checked to hold them all.
    int recordCount() const { return m_recordCount; }
    QStringList fieldNames() const { return m_fieldNames; }
    // Without regard to case; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    // The dBase type letter: C text, N number, D date (yyyymmdd), L logical, …
    char fieldType(int field) const { return m_fieldTypes.at(field); }

    // Every field of record `row` (from 0) as text without surrounding blanks and without control
    // characters; nullopt with errorString() when the record cannot be read.
    std::optional<QStringList> readRecord(int row);

    QStringList header() const override { return m_fieldNames; }
    Step next(QStringList& cells) override;
    int rowNumber() const override { return m_nextRow; }
    int expectedRows() const override { return m_recordCount; }
    bool countsRecords() const override { return true; }

private:
    struct Layout;
    bool checkLayout(const QString& filePath, Layout& layout);
    bool checkDeletionFlags(QFile& file, int headerLength, int recordLength, int recordCount);
    bool fail(const QString& message);
    QString decode(const char* bytes) const;

    void* m_handle = nullptr; // DBFHandle; shapefil.h stays out of this header
    CodePage m_codePage = CodePage::Oem;
    int m_recordCount = 0;
    int m_nextRow = 0;
    QStringList m_fieldNames;
    QList<char> m_fieldTypes;
    QString m_error;
};
