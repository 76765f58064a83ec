// Feeds arbitrary bytes to the sheet readers as a file: the first byte names the format (CSV,
// Excel, OpenDocument), the rest is the file. Each sheet either is refused with a reason or gives
// its rows up to the readers' limits, a broken row being told with a reason too.
#include "FuzzInputFile.h"
#include "import/SheetFile.h"

#include <algorithm>

namespace {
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
    static const char* const extensions[] = {"csv", "xlsx", "ods"};
    const QString path = writeFuzzInput(data + 1, size - 1, QLatin1String(extensions[data[0] % 3]));
    const QStringList sheets = SheetFile::sheetNames(path);
    readSheet(path, QString());
    for (int i = 1; i < std::min<int>(int(sheets.size()), 3); ++i)
        readSheet(path, sheets.at(i));
    return 0;
}
