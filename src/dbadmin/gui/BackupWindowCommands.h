#pragma once

#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/DatabaseRestore.h"

#include <QString>

class Session;

// Backup and restore as the windows run them: the file dialog before, the question, the hourglass
// and the wait window while the command runs, and its report after.
class BackupWindowCommands
{
public:
    // The save dialog in the backup folder (created if missing) with the suggested file name;
    // empty when cancelled.
    static QString chooseArchive(const QString& database);
    // Backs up `database` into the chosen `archive` and shows what happened.
    static DatabaseBackup::Result backUp(
        Session& session, ArchiveProgress progress, const QString& database, const QString& archive);

    // The open dialog for a backup file, starting in the backup folder; empty when cancelled.
    static QString chooseRestoreFile();
    // Asks whether `database` from the archive `file` is to replace the one in the data folder;
    // "Abbrechen" is the default.
    static bool confirmRestore(const QString& file, const QString& database);
    // Restores from the chosen `file`, asking once the archive has named its database, and shows
    // what happened.
    static DatabaseRestore::Result restore(Session& session, ArchiveProgress progress, const QString& file);
};
