/*
 * Puts the dialogs around the backup and restore commands. A caller first gets a path from
 * chooseArchive() or chooseRestoreFile(), where empty means cancelled, and hands it to backUp() or
 * restore(). Both replace the step callback of the progress they are given with one that feeds the
 * wait window, run the command, take down the hourglass and the wait window, and only then show
 * the report.
 */
#include "BackupWindowCommands.h"

#include "data/TournamentData.h"
#include "dbadmin/BackupArchive.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

QString BackupWindowCommands::chooseArchive(const ProgramEnvironment& environment, const QString& database) const
{
    const ProgramEnvironment& env = environment;
    const QString folder = BackupArchive::backupFolder(env.run.backupFolder, env.dataFolder());
    // The folder has to exist before the dialog can start in it, so it is created even when the
    // user then cancels.
    ensureFolder(folder);
    return m_prompter.chooseSaveFile(QStringLiteral("Sicherungsdatei speichern unter"),
        folder + BackupArchive::suggestedFileName(database, Clock::now()),
        QStringLiteral("KWS Sicherungsdatei (*.zip)"));
}

DatabaseBackup::Result BackupWindowCommands::backUp(
    TournamentData& data, ArchiveProgress progress, const QString& database, const QString& archive) const
{
    progress.step = [this](const QString& text) { m_prompter.showWait(text); };
    DatabaseBackup::Result result;
    {
        // The inner scope ends the hourglass before the report is shown; otherwise the user would
        // face that dialog under a busy cursor.
        BusyCursor busy(m_prompter);
        result = DatabaseBackup(data.session(), data.environment(), std::move(progress)).run(database, archive);
        m_prompter.hideWait();
    }
    m_prompter.show(result.report);
    return result;
}

QString BackupWindowCommands::chooseRestoreFile(const ProgramEnvironment& environment) const
{
    const ProgramEnvironment& env = environment;
    // Only looked up here, not created as in chooseArchive(): a new, empty folder would offer
    // nothing to restore.
    QString folder = BackupArchive::backupFolder(env.run.backupFolder, env.dataFolder());
    // Where neither exists, the data folder's other backup folder.
    if (!QFileInfo(folder).isDir())
        folder = env.dataFolder() + QStringLiteral("_Backup/");
    return m_prompter.chooseOpenFile(QStringLiteral("KWS Sicherungsdatei auswählen"), folder,
        QStringLiteral("KWS Sicherungsdatei (*.kwz *.zip *.bkp);;KWS Sicherungsdatei (*.zip);;"
                       "KWS Sicherungsdatei (*.kwz);;KWS Sicherungsdatei (*.bkp)"));
}

bool BackupWindowCommands::confirmRestore(
    const ProgramEnvironment& environment, const QString& file, const QString& database) const
{
    Prompter::TaskDialog dialog;
    dialog.title = environment.programName;
    dialog.icon = Prompter::Icon::Warning;
    dialog.commandLinks = true;
    dialog.instruction = QStringLiteral("Datenbank aus Sicherungsdatei wiederherstellen?");
    dialog.content = QStringLiteral("Die ausgewählte Sicherungsdatei \"") + QFileInfo(file).fileName()
        + QStringLiteral("\" enthält die Datenbank mit dem Namen:<BR><BR><B>") + database
        + QStringLiteral(
            "</B><BR><BR>Möchten Sie diese Datenbank im aktuellen Datenordner wiederherstellen?<BR><BR><B>")
        + QDir::toNativeSeparators(environment.dataFolder())
        + QStringLiteral("</B><BR><BR>Die Datenbank wird aus der Sicherungsdatei ausgelesen und in den Datenordner "
                         "kopiert.<BR><BR>Falls im Datenordner bereits eine Datenbank mit dem gleichen Namen "
                         "vorhanden ist, wird diese gelöscht und durch die Version aus der Sicherungsdatei ersetzt.");
    const int restore = dialog.addButton(QStringLiteral("Datenbank wiederherstellen"));
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    // addButton() gives the value that taskDialog() returns for that button, so any answer other
    // than the restore button counts as a no.
    return m_prompter.taskDialog(dialog) == restore;
}

DatabaseRestore::Result BackupWindowCommands::restore(
    TournamentData& data, ArchiveProgress progress, const QString& file) const
{
    // The hourglass shows while the archive is extracted: not over the question before it, nor
    // beside the wait window of the check after it.
    std::optional<BusyCursor> busy;
    // Both callbacks hold busy by reference, so it is declared before them and outlives the
    // command that calls them.
    progress.step = [this, &busy](const QString& text) {
        busy.reset();
        m_prompter.showWait(text);
    };
    const DatabaseRestore::Confirmation confirmation
        = [this, &busy, &data](const QString& archive, const QString& database) {
              if (!confirmRestore(data.environment(), archive, database))
                  return false;
              // Reached only after a yes. An engine backup is restored without the question, so no
              // hourglass is started for it here.
              busy.emplace(m_prompter);
              return true;
          };
    const DatabaseRestore::Result result
        = DatabaseRestore(data.session(), data.environment(), std::move(progress)).run(file, confirmation);
    // A run that fails between the question and its next step still has the hourglass up, and it
    // must be gone before the report. Without one, reset() does nothing.
    busy.reset();
    m_prompter.hideWait();
    m_prompter.show(result.report);
    return result;
}
