#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A CSV file for spreadsheets: UTF-8 with a byte order mark, ";" between cells, a decimal comma
// and Windows line breaks, as spreadsheets on Windows read it. Every file Pedalo exports is
// written through it, so that all of them escape their cells alike.
class CsvFile
{
public:
    // What happens to a file that is there already: the caller has asked, or the command line
    // that named the file decided.
    enum class Existing
    {
        Keep,
        Replace
    };

    // One cell: text that a spreadsheet would run as a formula is kept text, and a cell holding
    // the separator, a quote or a line break is quoted. Numbers take the decimal comma.
    static QString cell(const QVariant& value);
    static QString line(const QStringList& cells);

    // Writes `lines` (each from line()) to `fileName`, whole or not at all; readable by its owner
    // only, since it holds pupils' data. The German reason in `failure` when it is refused or fails.
    static bool write(
        const QString& fileName, const QString& dataFolder, Existing existing, const QString& lines, QString* failure);
};
