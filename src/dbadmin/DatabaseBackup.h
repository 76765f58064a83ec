#pragma once

#include "dbadmin/BackupArchive.h"
#include "platform/CommandResult.h"

#include <QString>

class ProgramEnvironment;
class Session;

// The backup command: writes and tests the archive the caller has chosen and says what happened.
// The database must not be open in this program.
class DatabaseBackup
{
public:
    struct Result
    {
        BackupArchive::Outcome outcome = BackupArchive::Outcome::Failed;
        CommandResult report;
    };

    DatabaseBackup(Session& session, ProgramEnvironment& environment, ArchiveProgress progress);

    // Backs up `database` of the current data folder, or of the server when the run's tournaments
    // are there, into `archive` (a path, never empty).
    Result run(const QString& database, const QString& archive);
    QString archive() const { return m_archive; }
    int storedFiles() const { return m_storedFiles; }

    static QString abortedInstruction() { return QStringLiteral("Fehler: Datensicherung abgebrochen"); }
    static QString doneInstruction() { return QStringLiteral("Datensicherung durchgeführt"); }

private:
    BackupArchive::Result writeServerTournament(const QString& database);
    Prompter::TaskDialog reportDialog(bool aborted) const;

    Session& m_session;
    ProgramEnvironment& m_environment;
    ArchiveProgress m_progress;
    QString m_archive;
    int m_storedFiles = 0;
};
