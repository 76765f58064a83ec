#include "RestoreEntryRules.h"

#include <QStorageInfo>
#include <QStringList>

#include <algorithm>

namespace {
// A backup's tables and files shrink to a fraction when packed, never to a hundredth.
constexpr qint64 LargeEntrySize = 16 * 1024 * 1024;
constexpr qint64 MaximumRatio = 100;
constexpr qint64 Megabyte = 1024 * 1024;

// Rounded up, so that a size just over a limit does not read as the limit.
qint64 megabytes(qint64 bytes)
{
    return (bytes + Megabyte - 1) / Megabyte;
}
} // namespace

QString RestoreEntryRules::entryProblem(const QString& name, const QString& database, bool symbolicLink)
{
    if (symbolicLink)
        return QStringLiteral("symbolische Verknüpfung");
    // Backslashes and colons are path syntax somewhere (Windows folders, drive letters, streams).
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')))
        return QStringLiteral("unzulässiger Pfad");
    QStringList parts = name.split(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast(); // a folder entry
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() < 0x20; }))
            return QStringLiteral("unzulässiger Pfad");
    }
    // The database folder's own entry ("Turnier/", as zip -r stores it) is fine; a file must lie in it.
    const bool ownFolder = parts.size() == 1 && name.endsWith(QLatin1Char('/'));
    if (parts.first() != database || (parts.size() < 2 && !ownFolder))
        return QStringLiteral("liegt nicht im Ordner der Datenbank");
    return {};
}

bool RestoreEntryRules::isImplausible(qint64 size, qint64 compressedSize)
{
    return size < 0 || size > MaximumTotalSize
        || (size > LargeEntrySize && size > MaximumRatio * std::max<qint64>(compressedSize, 1));
}

QString RestoreEntryRules::countProblem(int entries)
{
    if (entries <= MaximumEntries)
        return {};
    return QStringLiteral("Die ausgewählte Sicherungsdatei enthält %1 Einträge, eine Datensicherung höchstens %2. "
                          "Sie wird nicht wiederhergestellt.")
        .arg(entries)
        .arg(MaximumEntries);
}

QString RestoreEntryRules::sizeProblem(qint64 totalSize, qint64 available)
{
    if (totalSize > MaximumTotalSize)
        return QStringLiteral("Die ausgewählte Sicherungsdatei ist ausgepackt %1 MB groß, eine Datensicherung "
                              "höchstens %2 MB. Sie wird nicht wiederhergestellt.")
            .arg(megabytes(totalSize))
            .arg(MaximumTotalSize / Megabyte);
    if (available >= 0 && totalSize + SpareSpace > available)
        return QStringLiteral("Auf dem Laufwerk des Datenordners sind nur %1 MB frei; die Wiederherstellung braucht "
                              "%2 MB und lässt %3 MB Reserve. Es wurde nichts wiederhergestellt.")
            .arg(available / Megabyte)
            .arg(megabytes(totalSize))
            .arg(SpareSpace / Megabyte);
    return {};
}

qint64 RestoreEntryRules::availableSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}
