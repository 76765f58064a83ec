#include "BackupWindowCommands.h"

#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

QString BackupWindowCommands::chooseArchive(const QString& database)
{
    const ProgramEnvironment& env = programEnvironment();
    const QString folder = BackupArchive::backupFolder(env.backupFolder, env.dataFolder());
    ensureFolder(folder);
    return prompter().chooseSaveFile(QStringLiteral("Sicherungsdatei speichern unter"),
        folder + BackupArchive::suggestedFileName(database, Clock::now()), QStringLiteral("KWS Sicherungsdatei (*.zip)"));
}

DatabaseBackup::Result BackupWindowCommands::backUp(
    Session& session, ArchiveProgress progress, const QString& database, const QString& archive)
{
    progress.step = [](const QString& text) { prompter().showWait(text); };
    DatabaseBackup::Result result;
    {
        BusyCursor busy;
        result = DatabaseBackup(session, std::move(progress)).run(database, archive);
        prompter().hideWait();
    }
    prompter().show(result.report);
    return result;
}
