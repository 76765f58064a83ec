// Feeds arbitrary bytes to the dBase reader as a file, in both code pages: it either refuses the
// file with a reason or reads every record the header announces.
#include "FuzzInputFile.h"
#include "import/DBaseReader.h"

namespace {
void readAll(const QString& path, DBaseReader::CodePage codePage)
{
    DBaseReader reader;
    if (!reader.open(path, codePage)) {
        if (reader.errorString().isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    const QStringList names = reader.fieldNames();
    for (int field = 0; field < names.size(); ++field) {
        if (reader.fieldIndex(names.at(field)) < 0)
            std::abort();
        reader.fieldType(field);
    }
    for (int row = 0; row < reader.recordCount(); ++row) {
        const std::optional<QStringList> record = reader.readRecord(row);
        if (record && record->size() != names.size())
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzInput(data, size, QStringLiteral("dbf"));
    readAll(path, DBaseReader::CodePage::Oem);
    readAll(path, DBaseReader::CodePage::Ansi);
    return 0;
}
