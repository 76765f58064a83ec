#pragma once

#include "dbadmin/BackupArchive.h"

#include <QString>

class Session;

// The backup command: asks where to save the archive (unless the caller names it), writes and
// tests it, and reports what happened. The database must not be open in this program.
class DatabaseBackup
{
public:
    DatabaseBackup(Session& session, ArchiveProgress progress);

    // Backs up `database` of the current data folder. With an empty `target` the save dialog asks
    // for the file. Returns the outcome; nullopt when the user cancelled the save dialog.
    std::optional<BackupArchive::Outcome> run(const QString& database, const QString& target = {});
    // The save dialog in the backup folder (created if missing) with the suggested file name;
    // empty when cancelled.
    static QString chooseArchive(const QString& database);
    QString archive() const { return m_archive; }
    int storedFiles() const { return m_storedFiles; }

    static QString abortedInstruction() { return QStringLiteral("Fehler: Datensicherung abgebrochen"); }
    static QString doneInstruction() { return QStringLiteral("Datensicherung durchgeführt"); }

private:
    void report(bool aborted) const;

    Session& m_session;
    ArchiveProgress m_progress;
    QString m_archive;
    int m_storedFiles = 0;
};
