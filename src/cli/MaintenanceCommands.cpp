#include "MaintenanceCommands.h"

#include "cli/CliCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/DatabaseRepair.h"
#include "platform/Console.h"
#include "cli/CliPrompter.h"

int MaintenanceCommands::password(CliCommands& commands, const QStringList& arguments)
{
    TournamentData& data = commands.data();
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    // The present password (if any) is asked before the new one.
    if (!commands.checkRewritable(arguments))
        return 1;
    QString password;
    if (!arguments.contains(QStringLiteral("--clear"))) {
        password = Console::readSecret(QStringLiteral("Neues Datenbankkennwort: "));
        if (password.isEmpty() || password != Console::readSecret(QStringLiteral("Wiederholung: "))) {
            CliCommands::error(QStringLiteral("Die Kennwörter sind leer oder stimmen nicht überein."));
            return 1;
        }
    }
    return commands.prompter().passes(TournamentMaintenance(data).setDatabasePassword(password)) ? 0 : 1;
}

int MaintenanceCommands::repair(CliCommands& commands, const QStringList& arguments)
{
    TournamentData& data = commands.data();
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    const CommandResult result
        = DatabaseRepair(data).repair(database, [&commands](const QString& text) { commands.showStep(text); });
    commands.prompter().show(result);
    return result.succeeded() ? 0 : 1;
}
