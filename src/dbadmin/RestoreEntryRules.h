#pragma once

#include <QString>

// What a backup archive may hold to be restored: plain files and folders inside the one database
// folder, in sizes a backup can have. Apart from the restore itself, so that any archive can be
// held against these rules without touching a data folder.
class RestoreEntryRules
{
public:
    // Archives whose entries declare more than this in total are refused.
    static constexpr qint64 MaximumTotalSize = qint64(2) * 1024 * 1024 * 1024;

    // Why an entry may not be extracted for `database`; empty when it may.
    static QString entryProblem(const QString& name, const QString& database, bool symbolicLink);
    // True when the entry's size or its compression ratio is beyond what a backup holds.
    static bool isImplausible(qint64 size, qint64 compressedSize);
};
