#include "MaintenanceCommands.h"

#include "cli/CliCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/DatabaseRepair.h"
#include "platform/Console.h"
#include "platform/Prompter.h"

int MaintenanceCommands::password(TournamentData& data, const QStringList& arguments)
{
    if (const int refused = CliCommands::checkDatabaseCommand(data.environment(), arguments))
        return refused;
    // Opening first asks for the present password (if any) before the new one, and refuses a
    // database that could only be read.
    if (!CliCommands::openDatabase(data, arguments))
        return 1;
    const bool writable = prompter().passes(data.checkWritable());
    data.closeDatabase();
    if (!writable)
        return 1;
    QString password;
    if (!arguments.contains(QStringLiteral("--clear"))) {
        password = Console::readSecret(QStringLiteral("Neues Datenbankkennwort: "));
        if (password.isEmpty() || password != Console::readSecret(QStringLiteral("Wiederholung: "))) {
            CliCommands::error(QStringLiteral("Die Kennwörter sind leer oder stimmen nicht überein."));
            return 1;
        }
    }
    return prompter().passes(TournamentMaintenance(data).setDatabasePassword(password)) ? 0 : 1;
}

int MaintenanceCommands::repair(TournamentData& data, const QStringList& arguments)
{
    if (const int refused = CliCommands::checkDatabaseCommand(data.environment(), arguments))
        return refused;
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    const CommandResult result = DatabaseRepair(data).repair(database, &CliCommands::showStep);
    prompter().show(result);
    return result.succeeded() ? 0 : 1;
}
