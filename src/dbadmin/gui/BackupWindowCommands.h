#pragma once

#include "dbadmin/DatabaseBackup.h"

#include <QString>

class Session;

// The backup as the windows run it: the save dialog before, the hourglass and the wait window
// while the command runs, and its report after.
class BackupWindowCommands
{
public:
    // The save dialog in the backup folder (created if missing) with the suggested file name;
    // empty when cancelled.
    static QString chooseArchive(const QString& database);
    // Backs up `database` into the chosen `archive` and shows what happened.
    static DatabaseBackup::Result backUp(
        Session& session, ArchiveProgress progress, const QString& database, const QString& archive);
};
