#pragma once

#include <QDateTime>
#include <QString>

// When each database was last backed up (by the window or the command line), kept in the
// program's settings, so that closing the program can tell whether the open database has changed
// since: its table or settings file was written after the backup began.
class BackupMarker
{
public:
    static void recordBackup(const QString& databaseFolder, const QDateTime& startedAt);
    static QDateTime lastBackup(const QString& databaseFolder);
    // True also for a database never backed up.
    static bool changedSinceBackup(const QString& databaseFolder);
};
