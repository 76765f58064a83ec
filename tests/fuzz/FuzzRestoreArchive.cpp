// Feeds arbitrary bytes as a backup archive to what a restore does before it extracts anything:
// the archive is opened or refused with a reason, every entry it accepts stays inside the folder
// of the database its first entry names, and every entry reads to its end or fails with a reason.
#include "FuzzInputFile.h"
#include "dbadmin/RestoreEntryRules.h"
#include "dbadmin/ZipReader.h"

#include <algorithm>

namespace {
// An accepted entry, put below a data folder, lands inside the database's folder there.
void checkAccepted(const QString& name, const QString& database)
{
    const QString folder = QStringLiteral("/daten/") + database + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(QStringLiteral("/daten/") + name);
    // A folder entry may name the database folder itself.
    const bool inside
        = cleaned.startsWith(folder) || (name.endsWith(QLatin1Char('/')) && cleaned + QLatin1Char('/') == folder);
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || !inside
        || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZipReader reader(writeFuzzInput(data, size, QStringLiteral("zip")));
    if (!reader.isOpen()) {
        if (reader.error().isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    reader.comment();
    const QString first = reader.count() > 0 ? reader.entry(0).name : QString();
    const QString database = first.section(QLatin1Char('/'), 0, 0);
    qint64 total = 0;
    for (int i = 0; i < reader.count(); ++i) {
        const ZipReader::Entry entry = reader.entry(i);
        if (!RestoreEntryRules::entryProblem(entry.name, database, entry.symbolicLink).isEmpty())
            continue;
        checkAccepted(entry.name, database);
        total += std::max<qint64>(entry.size, 0);
        if (RestoreEntryRules::isImplausible(entry.size, entry.compressedSize)
            || total > RestoreEntryRules::MaximumTotalSize)
            continue;
        // Read as the restore extracts it: to the end, with the library's size and CRC checks.
        qint64 read = 0;
        if (!reader.read(i, [&read](QByteArrayView piece) {
                read += piece.size();
                return true;
            })
            && reader.error().isEmpty())
            std::abort();
    }
    return 0;
}
