#include "PrivacyCommands.h"

#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "data/TournamentData.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/PupilInformation.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QTextStream>

int PrivacyCommands::expired(CliCommands& commands, const QStringList& arguments)
{
    if (!CliCommands::positional(arguments).isEmpty()) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    const ProgramEnvironment& env = commands.data().environment();
    if (!commands.prompter().passes(commands.data().environment().checkDataFolder()))
        return 1;
    QList<DataProtection::Overdue> overdue;
    if (env.run.onServer) {
        CommandResult listed;
        overdue = DataProtection(commands.data()).overdueOnServer(Clock::today(), &listed);
        // A server that cannot be read is no server without overdue tournaments.
        if (!commands.prompter().passes(listed))
            return 2;
    } else {
        overdue = DataProtection::overdueTournaments(env.dataFolder(), Clock::today());
    }
    QTextStream out(stdout);
    for (const DataProtection::Overdue& entry : overdue)
        out << entry.database << QLatin1Char('\t') << entry.deletionDate.toString(QStringLiteral("dd.MM.yyyy"))
            << Qt::endl;
    return overdue.isEmpty() ? 0 : 1;
}

int PrivacyCommands::anonymise(CliCommands& commands, const QStringList& arguments)
{
    TournamentData& data = commands.data();
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    if (!commands.checkRewritable(arguments))
        return 1;
    DataProtection protection(data);
    if (arguments.contains(QStringLiteral("--backup"))) {
        const QString folder = protection.backupFolder();
        ensureFolder(folder);
        ArchiveProgress progress;
        progress.step = [&commands](const QString& text) { commands.showStep(text); };
        DatabaseBackup backup(data.session(), data.environment(), progress);
        const DatabaseBackup::Result written
            = backup.run(database, folder + BackupArchive::suggestedFileName(database, Clock::now()));
        commands.prompter().show(written.report);
        // Without the backup asked for, nothing is taken out.
        if (written.outcome != BackupArchive::Outcome::Written)
            return 1;
    }
    const DataProtection::Place place
        = data.environment().run.onServer ? DataProtection::Place::Server : DataProtection::Place::DataFolder;
    const CommandResult result = protection.anonymise(database, place, Clock::today());
    commands.prompter().show(result);
    if (!result.succeeded())
        return 1;
    const QString note = DataProtection::backupsNote(protection.backupsOf(database));
    if (!note.isEmpty())
        QTextStream(stdout) << note << Qt::endl;
    return 0;
}

int PrivacyCommands::info(CliCommands& commands, const QStringList& arguments)
{
    const QString pdf = CliCommands::option(arguments, QStringLiteral("--pdf"));
    bool isNumber = false;
    const qint64 number = CliCommands::option(arguments, QStringLiteral("--number")).toLongLong(&isNumber);
    if (pdf.isEmpty() || !isNumber || number <= 0) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    // What is stored about a pupil is shown to whom the administrator password admits.
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    if (!commands.openDatabase(arguments))
        return 1;
    TournamentData& data = commands.data();
    PupilInformation information(data);
    QString error;
    const bool found = information.read(number, &error);
    CommandResult result = found ? information.writePdf(QFileInfo(pdf).absoluteFilePath(), Clock::today())
                                 : CommandResult::failed(error);
    data.closeDatabase();
    return commands.prompter().passes(result) ? 0 : 1;
}
