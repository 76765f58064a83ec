/*
 * Picks the reader for a sheet by the lower-cased extension of the file name; the content plays no
 * part in that choice. open() hands the chosen reader back as a SheetSource, so callers read each
 * format the same way, while sheetNames() asks the reader classes directly and needs no open
 * source.
 */
#include "SheetFile.h"

#include "import/CsvReader.h"
#include "import/OdsReader.h"
#include "import/XlsxReader.h"

#include <QFileInfo>

bool SheetFile::isSheetFile(const QString& filePath)
{
    static const QStringList extensions
        = {QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("xlsx"), QStringLiteral("ods")};
    // suffix() is the text after the last dot, so "Liste.4a.CSV" gives "csv".
    return extensions.contains(QFileInfo(filePath).suffix().toLower());
}

QStringList SheetFile::sheetNames(const QString& filePath)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    if (extension == QLatin1String("xlsx"))
        return XlsxReader::sheetNames(filePath);
    if (extension == QLatin1String("ods"))
        return OdsReader::tableNames(filePath);
    return {};
}

std::unique_ptr<SheetSource> SheetFile::open(const QString& filePath, const QString& sheetName, QString* error)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    bool opened = false;
    std::unique_ptr<SheetSource> source;
    if (extension == QLatin1String("xlsx")) {
        auto reader = std::make_unique<XlsxReader>();
        opened = reader->open(filePath, sheetName);
        // The reader moves into source even when opening failed, because its errorString() is
        // still needed below.
        source = std::move(reader);
    } else if (extension == QLatin1String("ods")) {
        auto reader = std::make_unique<OdsReader>();
        opened = reader->open(filePath, sheetName);
        source = std::move(reader);
    } else if (extension == QLatin1String("csv") || extension == QLatin1String("txt")) {
        auto reader = std::make_unique<CsvReader>();
        // A text file has no sheets, so sheetName is not used.
        opened = reader->open(filePath);
        source = std::move(reader);
    } else {
        if (error)
            *error = QStringLiteral("Dateien der Art \".%1\" können nicht eingelesen werden.").arg(extension);
        return nullptr;
    }
    if (!opened) {
        if (error)
            *error = source->errorString();
        return nullptr;
    }
    return source;
}
