#include "MaintenanceCommands.h"

#include "cli/CliCommands.h"
#include "data/TournamentData.h"
#include "dbadmin/DatabaseRepair.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Console.h"


int MaintenanceCommands::password(const QStringList& arguments)
{
    if (CliCommands::option(arguments, QStringLiteral("--db")).isEmpty()
        || !CliCommands::positional(arguments, {QStringLiteral("--db")}).isEmpty()) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    ProgramEnvironment& env = programEnvironment();
    if (!env.checkDataFolder() || !env.checkAdminPassword())
        return 1;
    // Opening first asks for the present password (if any) before the new one, and refuses a
    // database that could only be read.
    if (!CliCommands::openDatabase(arguments))
        return 1;
    const bool writable = tournamentData().checkWritable();
    tournamentData().closeDatabase();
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
    return tournamentData().setDatabasePassword(password) ? 0 : 1;
}

int MaintenanceCommands::repair(const QStringList& arguments)
{
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    if (database.isEmpty() || !CliCommands::positional(arguments, {QStringLiteral("--db")}).isEmpty()) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    ProgramEnvironment& env = programEnvironment();
    if (!env.checkDataFolder() || !env.checkAdminPassword())
        return 1;
    if (!CliCommands::databaseFound(database))
        return 1;
    return DatabaseRepair(tournamentData()).repair(database) ? 0 : 1;
}
