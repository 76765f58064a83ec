#pragma once

#include "import/SheetSource.h"
#include "import/ZipPackage.h"

#include <QList>
#include <QXmlStreamReader>

#include <memory>

// One sheet of an Excel workbook (.xlsx), read as a stream: the first sheet or one chosen by
// name. Texts come from the shared strings or the cell itself; numbers as plain text; a number
// in a date format as yyyy-mm-dd, counted in the 1900 or the 1904 system as the workbook says.
class XlsxReader : public SheetSource
{
public:
    XlsxReader();
    ~XlsxReader() override;

    // False with errorString() when the file is no workbook, the sheet is missing or broken
    // before its header.
    bool open(const QString& filePath, const QString& sheetName = QString());
    // The names of the workbook's sheets in their order; empty when it cannot be read.
    static QStringList sheetNames(const QString& filePath);

    // The day a serial number stands for; invalid for a number outside the calendar.
    static QDate serialDate(double serial, bool system1904);
    // Whether a number format shows a date: the built-in date formats and any own format with
    // days or years outside quotes and brackets.
    static bool isDateFormat(int id, const QString& code);

protected:
    Step readRow(QStringList& cells, int& rowNumber) override;
    QList<Merge> merges() const override { return m_merges; }

private:
    bool readWorkbook(QString& sheetPart, const QString& sheetName);
    bool readSharedStrings();
    bool readStyles();
    bool readMerges(const QString& sheetPart);
    bool xmlFailed(const QXmlStreamReader& xml, const QString& part, const ZipPackage::Part* device);
    // The text of the element the reader stands on, its runs joined, phonetic hints left out.
    // False for broken XML; false with the error for a text past the cell limit or elements
    // nested past the limit. A cell's text names its place, a shared text (column -1) its part.
    bool readText(QXmlStreamReader& xml, QString& text, const QString& part, int row = 0, int column = -1);
    QString cellText(const QString& type, const QString& value, int style, int row, int column, bool* ok);

    ZipPackage m_package;
    std::unique_ptr<ZipPackage::Part> m_sheetDevice;
    QXmlStreamReader m_sheet;
    QString m_sheetPart;
    QStringList m_sheetNames;
    QStringList m_sharedStrings;
    QList<bool> m_dateStyles;
    QList<Merge> m_merges;
    bool m_system1904 = false;
    int m_lastRow = 0;
};
