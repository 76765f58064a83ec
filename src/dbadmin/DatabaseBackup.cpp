/*
 * Runs one backup through BackupArchive and turns its outcome into the report the user sees. run()
 * keeps the archive path and the file count in members, because reportDialog() builds its text
 * from them; both must be set before a dialog is made. The members describe the latest run, so an
 * object can be used again.
 */
#include "DatabaseBackup.h"

#include "dbadmin/BackupMarker.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Paths.h"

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
    // The start time is taken before the archive is written. If a backup runs from 10:00 to 10:10
    // and a table is saved at 10:05, the table is newer than the marker and counts as changed,
    // although the archive may hold its older state.
    const BackupArchive::Result written
        = BackupArchive::write(m_archive, env.dataFolder(), database, env.programId, m_session, m_progress);
    m_storedFiles = written.storedFiles;
    Result result;
    result.outcome = written.outcome;
    CommandResult& report = result.report;
    switch (written.outcome) {
    case BackupArchive::Outcome::Failed:
        report.outcome = CommandResult::Outcome::Failed;
        // Here the archive code supplies the reason as text; the remaining outcomes get a fixed
        // message or dialog.
        report.tell(CommandResult::Notice::Kind::Error, written.error);
        break;
    case BackupArchive::Outcome::TestFailed:
        report.outcome = CommandResult::Outcome::Failed;
        report.tell(
            CommandResult::Notice::Kind::Error, QStringLiteral("Die Sicherungsdatei enthält fehlerhafte Dateien"));
        report.tell(reportDialog(true));
        break;
    case BackupArchive::Outcome::Written:
        // The marker moves only for an archive that has passed its test; after any other outcome
        // the earlier time stands.
        BackupMarker::recordBackup(m_environment, env.dataFolder() + database, startedAt);
        report.tell(reportDialog(false));
        break;
    case BackupArchive::Outcome::Cancelled:
        report.outcome = CommandResult::Outcome::Cancelled;
        report.tell(reportDialog(true));
        break;
    case BackupArchive::Outcome::NothingStored:
        // An empty selection is reported as refused rather than failed, though the dialog is the
        // same as for a cancelled backup.
        report.outcome = CommandResult::Outcome::Refused;
        report.tell(reportDialog(true));
        break;
    }
    return result;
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
