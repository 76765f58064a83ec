#pragma once

#include "import/SheetSource.h"
#include "import/ZipPackage.h"

#include <QXmlStreamReader>

#include <memory>

// One table of an OpenDocument spreadsheet (.ods), read from content.xml as a stream: the first
// table or one chosen by name. Repeated rows and cells are counted, not copied, unless they hold
// something, so that a sheet of a million empty formatted rows costs nothing.
class OdsReader : public SheetSource
{
public:
    OdsReader();
    ~OdsReader() override;

    bool open(const QString& filePath, const QString& tableName = QString());
    // The names of the document's tables in their order; empty when it cannot be read.
    static QStringList tableNames(const QString& filePath);

protected:
    Step readRow(QStringList& cells, int& rowNumber) override;
    QList<Merge> merges() const override { return m_merges; }

private:
    bool findTable(const QString& tableName);
    // The cells of the row the reader stands on; false with the error.
    bool readCells(QStringList& cells, int rowNumber);
    bool readParagraphs(QString& text, int rowNumber, int column);
    Step failed();

    ZipPackage m_package;
    std::unique_ptr<ZipPackage::Part> m_device;
    QXmlStreamReader m_xml;
    QList<Merge> m_merges;
    int m_lastRow = 0;
    int m_repeatsLeft = 0;
    bool m_tableEnded = false; // the tables after the chosen one are not read
    QStringList m_repeatedCells;
};
