#pragma once

#include "import/TableSource.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reads a dBase III/IV table through shapelib: field names, every field as text, record by record.
// Deleted records read like all others. The header is checked against the file before shapelib
// sees it, so a broken or lying file gives an error, never a crash or a huge allocation.
// As a table source it gives the records the file holds, from the first.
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

    // As the header gives it; records beyond the end of a truncated file fail in readRecord.
    int recordCount() const { return m_recordCount; }
    // The records the file really holds: never more than its size allows, whatever its header says.
    int availableRecords() const { return m_completeRecords; }
    QStringList fieldNames() const { return m_fieldNames; }
    // Without regard to case; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    // The dBase type letter: C text, N number, D date (yyyymmdd), L logical, …
    char fieldType(int field) const { return m_fieldTypes.at(field); }

    // Every field of record `row` (from 0) as text without surrounding blanks; nullopt with
    // errorString() when the record cannot be read.
    std::optional<QStringList> readRecord(int row);

    QStringList header() const override { return m_fieldNames; }
    Step next(QStringList& cells) override;
    int rowNumber() const override { return m_nextRow; }
    int expectedRows() const override { return m_completeRecords; }
    bool countsRecords() const override { return true; }

private:
    struct Layout;
    bool checkLayout(const QString& filePath, Layout& layout);
    bool fail(const QString& message);
    QString decode(const char* bytes) const;

    void* m_handle = nullptr; // DBFHandle; shapefil.h stays out of this header
    CodePage m_codePage = CodePage::Oem;
    int m_recordCount = 0;
    int m_completeRecords = 0;
    int m_nextRow = 0;
    QStringList m_fieldNames;
    QList<char> m_fieldTypes;
    QString m_error;
};
