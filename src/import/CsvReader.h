#pragma once

#include "import/SheetSource.h"

#include <QString>

// A CSV pupil list as spreadsheet and school programs write it: UTF-8 with or without byte order
// mark, UTF-16 with one, else Windows-1252; fields separated by ';', ',' or tab, whichever the header line uses
// most; fields in double quotes may hold separators, doubled quotes and line breaks (RFC 4180).
class CsvReader : public SheetSource
{
public:
    // False with errorString() when the file cannot be read or is broken before its first row.
    bool open(const QString& filePath);
    bool openData(const QByteArray& bytes);

    QChar separator() const { return m_separator; }

protected:
    Step readRow(QStringList& cells, int& rowNumber) override;

private:
    static QString decode(const QByteArray& bytes);
    // Also notes whether the first line has several columns.
    QChar detectSeparator();

    QString m_text;
    qsizetype m_position = 0;
    int m_row = 0;
    QChar m_separator = u';';
    bool m_severalColumns = false;
};
