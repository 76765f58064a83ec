#include "TransferCommands.h"

#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "data/TournamentData.h"
#include "dbadmin/TournamentTransfer.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ServerAddress.h"

#include <optional>

namespace {
// The server of the command line; nothing when it was refused (and said so).
std::optional<ServerAddress> serverOf(const QStringList& arguments)
{
    QString error;
    const std::optional<ServerAddress> server
        = ServerAddress::fromConnectionString(CliCommands::option(arguments, QStringLiteral("--server")), &error);
    if (!server)
        CliCommands::error(error);
    return server;
}

int exitCode(CliCommands& commands, const CommandResult& result)
{
    commands.prompter().show(result);
    return result.succeeded() ? 0 : 1;
}

TournamentTransfer transfer(CliCommands& commands)
{
    TournamentData& data = commands.data();
    return TournamentTransfer(data.session(), data.environment());
}
} // namespace

int TransferCommands::push(CliCommands& commands, const QStringList& arguments)
{
    if (const int refused = commands.checkDatabaseCommand(arguments))
        return refused;
    const std::optional<ServerAddress> server = serverOf(arguments);
    if (!server)
        return 2;
    return exitCode(commands,
        transfer(commands).toServer(CliCommands::option(arguments, QStringLiteral("--db")), *server,
            CliCommands::option(arguments, QStringLiteral("--as"))));
}

int TransferCommands::pull(CliCommands& commands, const QStringList& arguments)
{
    const QString database = CliCommands::option(arguments, QStringLiteral("--db"));
    if (database.isEmpty() || !CliCommands::positional(arguments).isEmpty()) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    const std::optional<ServerAddress> server = serverOf(arguments);
    if (!server)
        return 2;
    ProgramEnvironment& env = commands.data().environment();
    if (!commands.prompter().passes(env.checkExistingDataFolder())
        || !commands.prompter().passes(env.access.checkAdminPassword()))
        return 1;
    return exitCode(commands,
        transfer(commands).fromServer(*server, database, CliCommands::option(arguments, QStringLiteral("--as"))));
}
