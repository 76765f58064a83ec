// Feeds arbitrary bytes to the dBase reader as a file, in both code pages: it either refuses the
// file with a reason or reads every record the header announces.
#include "import/DBaseReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {
QString inputPath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/pedalo-fuzz-%1.dbf").arg(QCoreApplication::applicationPid());
    return path;
}

void readAll(DBaseReader::CodePage codePage)
{
    DBaseReader reader;
    if (!reader.open(inputPath(), codePage)) {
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
    QFile file(inputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    readAll(DBaseReader::CodePage::Oem);
    readAll(DBaseReader::CodePage::Ansi);
    return 0;
}
