#pragma once

#include "environment/ServerAddress.h"

#include <QString>

// The throw-away PostgreSQL server the server benchmarks start (the one the tests start), with
// one database of theirs on it.
namespace BenchServer {
inline const QString database = QStringLiteral("pedalo_bench");

// Starts the server and makes the database; false once it has printed why it could not.
bool start();
ServerAddress address();
QString connectionString();
// Makes the benchmark's program environment work on tournaments of that database.
void useForTournaments();
} // namespace BenchServer
