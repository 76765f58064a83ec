#include "BenchServer.h"

#include "BenchTournament.h"
#include "environment/ProgramEnvironment.h"
#include "support/PostgresServer.h"

#include <cstdio>

bool BenchServer::start()
{
    PostgresServer& server = PostgresServer::shared();
    if (!server.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return false;
    }
    QString error;
    if (!server.execute(QStringLiteral("CREATE DATABASE ") + database, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

ServerAddress BenchServer::address()
{
    const PostgresServer& server = PostgresServer::shared();
    return {server.socketFolder(), server.port(), database, server.superuser()};
}

QString BenchServer::connectionString()
{
    return PostgresServer::shared().connectionString(database);
}

void BenchServer::useForTournaments()
{
    ProgramEnvironment& env = programEnvironment();
    env.server = address();
    env.run.onServer = true;
}
