#pragma once

#include <QDateTime>
#include <QString>

class ProgramEnvironment;

// When each database was last backed up (by the window or the command line), kept in the
// program's settings, so that closing the program can tell whether the open database has changed
// since: its table or settings file was written after the backup began.
class BackupMarker
{
public:
    static void recordBackup(
        ProgramEnvironment& environment, const QString& databaseFolder, const QDateTime& startedAt);
    static QDateTime lastBackup(ProgramEnvironment& environment, const QString& databaseFolder);
    // True also for a database never backed up.
    static bool changedSinceBackup(ProgramEnvironment& environment, const QString& databaseFolder);
};
