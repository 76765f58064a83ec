#include "BackupCommands.h"

#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "data/ManagedFiles.h"
#include "data/TournamentData.h"
#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/DatabaseRestore.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
ArchiveProgress stepLines(CliCommands& commands)
{
    ArchiveProgress progress;
    // The lambda holds a reference, so the commands object must outlive the returned progress.
    progress.step = [&commands](const QString& text) { commands.showStep(text); };
    return progress;
}
} // namespace

int BackupCommands::backup(CliCommands& commands, const QStringList& arguments)
{
    TournamentData& data = commands.data();
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    const ProgramEnvironment& env = data.environment();
    QString target = CliCommands::option(arguments, QStringLiteral("--to"));
    if (target.isEmpty()) {
        const QString folder = BackupArchive::backupFolder(env.run.backupFolder, env.dataFolder());
        ensureFolder(folder);
        target = folder + BackupArchive::suggestedFileName(database, Clock::now());
    }
    target = QDir::fromNativeSeparators(QFileInfo(target).absoluteFilePath());
    // An archive in the place of a table's journal would be taken for it, and deleted, by the next open.
    if (const QString refusal = ManagedFiles::archiveRefusal(target, env.dataFolder()); !refusal.isEmpty()) {
        CliCommands::error(refusal);
        return 1;
    }
    // Nobody is there to answer the question before overwriting.
    if (QFileInfo::exists(target)) {
        CliCommands::error(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(target)
            + QStringLiteral(" existiert bereits und wird nicht überschrieben."));
        return 1;
    }
    DatabaseBackup command(data.session(), data.environment(), stepLines(commands));
    const DatabaseBackup::Result result = command.run(database, target);
    commands.prompter().show(result.report);
    return result.outcome == BackupArchive::Outcome::Written ? 0 : 1;
}

int BackupCommands::restore(CliCommands& commands, const QStringList& arguments)
{
    TournamentData& data = commands.data();
    const QStringList files = CliCommands::positional(arguments);
    // Anything but exactly one file leaves the suffix empty and so ends in the usage text.
    // Lower-casing lets "Copy.ZIP" pass as "zip".
    const QString suffix = files.size() == 1 ? QFileInfo(files.first()).suffix().toLower() : QString();
    if (suffix != QLatin1String("zip") && suffix != QLatin1String("kwz") && suffix != QLatin1String("bkp")) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    // isFile() also turns away a folder whose name ends in a permitted suffix.
    if (!QFileInfo(file).isFile()) {
        CliCommands::error(QStringLiteral("Datei \"") + files.first() + QStringLiteral("\" nicht gefunden."));
        return 1;
    }
    ProgramEnvironment& env = data.environment();
    // The checks run in order and stop at the first failure, so the admin password is checked only
    // once the data folder has passed.
    if (!commands.prompter().passes(env.checkDataFolder())
        || !commands.prompter().passes(env.access.checkAdminPassword()))
        return 1;
    DatabaseRestore command(data.session(), data.environment(), stepLines(commands));
    // The command line is the confirmation.
    const DatabaseRestore::Result result = command.run(file, DatabaseRestore::given());
    commands.prompter().show(result.report);
    if (result.outcome != DatabaseRestore::Outcome::Restored)
        return 1;
    // Tells the user where the previous database went; without an old copy nothing is printed.
    if (!command.oldCopy().isEmpty())
        QTextStream(stdout) << QStringLiteral("Die bisherige Datenbank \"") << command.database()
                            << QStringLiteral("\" liegt jetzt unter \"") << command.oldCopy() << QStringLiteral("\".")
                            << Qt::endl;
    return 0;
}
