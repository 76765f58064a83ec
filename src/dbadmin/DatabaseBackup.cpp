#include "DatabaseBackup.h"

#include "dbadmin/BackupMarker.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

DatabaseBackup::DatabaseBackup(Session& session, ArchiveProgress progress)
    : m_session(session)
    , m_progress(std::move(progress))
{
}

std::optional<BackupArchive::Outcome> DatabaseBackup::run(const QString& database, const QString& target)
{
    const ProgramEnvironment& env = programEnvironment();
    m_storedFiles = 0;
    m_archive = target.isEmpty() ? chooseArchive(database) : target;
    if (m_archive.isEmpty())
        return std::nullopt;
    // File times are the real clock's, so the marker is too.
    const QDateTime startedAt = QDateTime::currentDateTime();
    BackupArchive::Result result;
    {
        BusyCursor busy;
        result = BackupArchive::write(m_archive, env.dataFolder(), database, env.programId, m_session, m_progress);
    }
    m_storedFiles = result.storedFiles;
    switch (result.outcome) {
    case BackupArchive::Outcome::Failed:
        prompter().error(result.error);
        break;
    case BackupArchive::Outcome::TestFailed:
        prompter().error(QStringLiteral("Die Sicherungsdatei enthält fehlerhafte Dateien"));
        report(true);
        break;
    case BackupArchive::Outcome::Written:
        BackupMarker::recordBackup(env.dataFolder() + database, startedAt);
        report(false);
        break;
    case BackupArchive::Outcome::Cancelled:
    case BackupArchive::Outcome::NothingStored:
        report(true);
        break;
    }
    return result.outcome;
}

QString DatabaseBackup::chooseArchive(const QString& database)
{
    const ProgramEnvironment& env = programEnvironment();
    const QString folder = BackupArchive::backupFolder(env.backupFolder, env.dataFolder());
    ensureFolder(folder);
    return prompter().chooseSaveFile(QStringLiteral("Sicherungsdatei speichern unter"),
        folder + BackupArchive::suggestedFileName(database, Clock::now()), QStringLiteral("KWS Sicherungsdatei (*.zip)"));
}

void DatabaseBackup::report(bool aborted) const
{
    Prompter::TaskDialog dialog;
    dialog.title = programEnvironment().programName;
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
    prompter().taskDialog(dialog);
}
