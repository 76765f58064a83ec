#pragma once

#include <QString>

// What a backup archive may hold to be restored: plain files and folders inside the one database
// folder, in sizes and numbers a backup can have. Apart from the restore itself, so that any
// archive can be held against these rules without touching a data folder.
class RestoreEntryRules
{
public:
    // A tournament of 100,000 riders with its lists as PDF comes to a few tens of MB in a handful
    // of files; the limits leave a wide margin and stop an archive that would flood the data folder.
    static constexpr qint64 MaximumTotalSize = qint64(512) * 1024 * 1024;
    static constexpr int MaximumEntries = 10000;
    // Left free on the data folder's drive beyond what the restore writes.
    static constexpr qint64 SpareSpace = qint64(64) * 1024 * 1024;

    // Why an entry may not be extracted for `database`; empty when it may.
    static QString entryProblem(const QString& name, const QString& database, bool symbolicLink);
    // True when the entry's size or its compression ratio is beyond what a backup holds.
    static bool isImplausible(qint64 size, qint64 compressedSize);
    // The message when an archive holds more entries than a backup has; empty when it does not.
    static QString countProblem(int entries);
    // The message when the entries' declared sizes add up to more than a backup holds, or to more
    // than `available` bytes (-1: not known) leave free with the spare; empty when neither.
    static QString sizeProblem(qint64 totalSize, qint64 available);
    // The bytes free to this user on the drive of `folder`; -1 when the system does not say.
    static qint64 availableSpace(const QString& folder);
};
