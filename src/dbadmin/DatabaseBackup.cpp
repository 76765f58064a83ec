#include "DatabaseBackup.h"

#include "dbadmin/BackupMarker.h"
#include "dbadmin/TournamentTransfer.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

DatabaseBackup::DatabaseBackup(Session& session, ProgramEnvironment& environment, ArchiveProgress progress)
    : m_session(session)
    , m_environment(environment)
    , m_progress(std::move(progress))
{
}

DatabaseBackup::Result DatabaseBackup::run(const QString& database, const QString& archive)
{
    const ProgramEnvironment& env = m_environment;
    m_storedFiles = 0;
    m_archive = archive;
    // File times are the real clock's, so the marker is too.
    const QDateTime startedAt = QDateTime::currentDateTime();
    const BackupArchive::Result written = env.run.onServer
        ? writeServerTournament(database)
        : BackupArchive::write(m_archive, env.dataFolder(), database, env.programId, m_session, m_progress);
    m_storedFiles = written.storedFiles;
    Result result;
    result.outcome = written.outcome;
    CommandResult& report = result.report;
    switch (written.outcome) {
    case BackupArchive::Outcome::Failed:
        report.outcome = CommandResult::Outcome::Failed;
        report.tell(CommandResult::Notice::Kind::Error, written.error);
        break;
    case BackupArchive::Outcome::TestFailed:
        report.outcome = CommandResult::Outcome::Failed;
        report.tell(
            CommandResult::Notice::Kind::Error, QStringLiteral("Die Sicherungsdatei enthält fehlerhafte Dateien"));
        report.tell(reportDialog(true));
        break;
    case BackupArchive::Outcome::Written:
        // The mark belongs to a folder's files; a folder of the same name is not what was backed up.
        if (!env.run.onServer)
            BackupMarker::recordBackup(m_environment, env.dataFolder() + database, startedAt);
        report.tell(reportDialog(false));
        break;
    case BackupArchive::Outcome::Cancelled:
        report.outcome = CommandResult::Outcome::Cancelled;
        report.tell(reportDialog(true));
        break;
    case BackupArchive::Outcome::NothingStored:
        report.outcome = CommandResult::Outcome::Refused;
        report.tell(reportDialog(true));
        break;
    }
    return result;
}

// The archive of a server's tournament is the one of a folder's: the tournament is fetched into a
// folder of this process first, so that restoring it and every tool reading archives works alike.
BackupArchive::Result DatabaseBackup::writeServerTournament(const QString& database)
{
    const ProgramEnvironment& env = m_environment;
    BackupArchive::Result result;
    WorkFolder copy(QDir::tempPath(), BackupArchive::workKind());
    if (!copy.isValid()) {
        result.error = QStringLiteral("Die Sicherungsdatei %1 kann nicht angelegt werden.")
                           .arg(QDir::toNativeSeparators(m_archive));
        return result;
    }
    if (m_progress.step)
        m_progress.step(QStringLiteral("Turnier wird vom Server geholt"));
    TournamentTransfer transfer(m_session, env, [this](int done, int total) {
        if (m_progress.show)
            m_progress.show(total > 0 ? done * 100 / total : 100, 0);
        return !(m_progress.cancelled && m_progress.cancelled());
    });
    const CommandResult fetched = transfer.fromServerInto(env.server, database, copy.path() + QLatin1Char('/'));
    if (fetched.outcome == CommandResult::Outcome::Cancelled) {
        result.outcome = BackupArchive::Outcome::Cancelled;
        return result;
    }
    if (!fetched.succeeded()) {
        result.error = fetched.notices.isEmpty() ? QString() : fetched.notices.first().plainText();
        return result;
    }
    return BackupArchive::write(
        m_archive, copy.path() + QLatin1Char('/'), database, env.programId, m_session, m_progress);
}

Prompter::TaskDialog DatabaseBackup::reportDialog(bool aborted) const
{
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    // Cancelled, empty and badly tested backups share this text, since none of them leaves a new
    // archive.
    if (aborted) {
        dialog.icon = Prompter::Icon::Warning;
        dialog.instruction = abortedInstruction();
        dialog.content = QStringLiteral(
            "Die Datensicherung wurde abgebrochen. Es wurde keine vollständige Sicherungsdatei erstellt.<br><br>"
            "Bitte wiederholen Sie den Vorgang oder öffnen Sie den Datenordner im Windows-Explorer und sichern Sie "
            "die Dateien von Hand");
    } else {
        const QFileInfo file(m_archive);
        dialog.icon = Prompter::Icon::Information;
        dialog.instruction = doneInstruction();
        dialog.content = QStringLiteral("Eine Sicherungsdatei mit dem Namen<br><br><b>") + file.fileName()
            + QStringLiteral("</b><br><br>wurde in folgendem Ordner gespeichert:<br><br><b>")
            + QDir::toNativeSeparators(withTrailingSlash(file.absolutePath()))
            + QStringLiteral("</b><br><br>(Die Sicherungsdatei enthält ") + QString::number(m_storedFiles)
            + QStringLiteral(" Einzeldateien)");
    }
    return dialog;
}
