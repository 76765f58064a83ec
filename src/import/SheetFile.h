#pragma once

#include "import/SheetSource.h"

#include <QString>
#include <QStringList>

#include <memory>

// Opens a pupil list in a sheet by its file name's extension: .csv (and .txt), .xlsx, .ods.
class SheetFile
{
public:
    // Whether the file is one of these by its name.
    static bool isSheetFile(const QString& filePath);
    // The names of the sheets of an Excel or OpenDocument file, in their order; empty for a CSV
    // file or one that cannot be read.
    static QStringList sheetNames(const QString& filePath);
    // The sheet of `sheetName`, or the first; null with `error` when the file cannot be read up
    // to its header.
    static std::unique_ptr<SheetSource> open(const QString& filePath, const QString& sheetName, QString* error);
};
