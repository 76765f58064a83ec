// Feeds arbitrary bytes to the sheet readers as a file: the first byte names the format (CSV,
// Excel, OpenDocument), the rest is the file. Each sheet either is refused with a reason or gives
// its rows up to the readers' limits, a broken row being told with a reason too.
#include "import/SheetFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
QString inputPath(uint8_t format)
{
    static const char* const extensions[] = {"csv", "xlsx", "ods"};
    return QDir::tempPath()
        + QStringLiteral("/pedalo-fuzz-%1.%2")
              .arg(QCoreApplication::applicationPid())
              .arg(QLatin1String(extensions[format % 3]));
}

void readSheet(const QString& path, const QString& sheetName)
{
    QString error;
    const std::unique_ptr<SheetSource> sheet = SheetFile::open(path, sheetName, &error);
    if (!sheet) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    sheet->header();
    QStringList cells;
    int rows = 0;
    for (;;) {
        const TableSource::Step step = sheet->next(cells);
        if (step == TableSource::Step::End)
            return;
        if (step == TableSource::Step::Failed) {
            if (sheet->errorString().isEmpty())
                std::abort();
            return;
        }
        // The reader's own row limit ends every sheet; a reader that runs past it hangs the import.
        if (++rows > SheetSource::maxRows + 1)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString path = inputPath(data[0]);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1)) != qint64(size - 1))
        std::abort();
    file.close();
    const QStringList sheets = SheetFile::sheetNames(path);
    readSheet(path, QString());
    for (int i = 1; i < std::min<int>(int(sheets.size()), 3); ++i)
        readSheet(path, sheets.at(i));
    QFile::remove(path);
    return 0;
}
