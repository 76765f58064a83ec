#pragma once

#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/DatabaseRestore.h"

#include <QString>

class ProgramEnvironment;
class Prompter;
class TournamentData;

// Backup and restore as the windows run them: the file dialog before, the question, the hourglass
// and the wait window while the command runs, and its report after.
class BackupWindowCommands
{
public:
    explicit BackupWindowCommands(Prompter& prompter)
        : m_prompter(prompter)
    {
    }

    // The save dialog in the backup folder (created if missing) with the suggested file name;
    // empty when cancelled.
    QString chooseArchive(const ProgramEnvironment& environment, const QString& database) const;
    // Backs up `database` into the chosen `archive` and shows what happened.
    DatabaseBackup::Result backUp(
        TournamentData& data, ArchiveProgress progress, const QString& database, const QString& archive) const;

    // The open dialog for a backup file, starting in the backup folder; empty when cancelled.
    QString chooseRestoreFile(const ProgramEnvironment& environment) const;
    // Asks whether `database` from the archive `file` is to replace the one in the data folder;
    // "Abbrechen" is the default.
    bool confirmRestore(const ProgramEnvironment& environment, const QString& file, const QString& database) const;
    // Restores from the chosen `file`, asking once the archive has named its database, and shows
    // what happened.
    DatabaseRestore::Result restore(TournamentData& data, ArchiveProgress progress, const QString& file) const;

private:
    Prompter& m_prompter;
};
