#pragma once

#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/DatabaseRestore.h"

#include <QString>

class ProgramEnvironment;
class TournamentData;

// Backup and restore as the windows run them: the file dialog before, the question, the hourglass
// and the wait window while the command runs, and its report after.
class BackupWindowCommands
{
public:
    // The save dialog in the backup folder (created if missing) with the suggested file name;
    // empty when cancelled.
    static QString chooseArchive(const ProgramEnvironment& environment, const QString& database);
    // Backs up `database` into the chosen `archive` and shows what happened.
    static DatabaseBackup::Result backUp(
        TournamentData& data, ArchiveProgress progress, const QString& database, const QString& archive);

    // The open dialog for a backup file, starting in the backup folder; empty when cancelled.
    static QString chooseRestoreFile(const ProgramEnvironment& environment);
    // Asks whether `database` from the archive `file` is to replace the one in the data folder;
    // "Abbrechen" is the default.
    static bool confirmRestore(const ProgramEnvironment& environment, const QString& file, const QString& database);
    // Restores from the chosen `file`, asking once the archive has named its database, and shows
    // what happened.
    static DatabaseRestore::Result restore(TournamentData& data, ArchiveProgress progress, const QString& file);
};
