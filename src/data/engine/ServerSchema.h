#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

struct FieldDef;
class ServerConnection;

// How a tournament looks on the PostgreSQL server: a schema of its own holding the table, the
// engine's metadata table, the collation GERMAN (from the server's ICU collation "de-DE-x-icu")
// and the functions casefold and instr the program's SQL calls.
namespace ServerSchema {

inline const QString MetaTable = QStringLiteral("engine_meta");

// The column as the server stores the field: flags and numbers as the file engine gives them back
// (0/1 smallint, integer, double precision), dates as ISO text, start numbers from an identity.
QString columnSql(const FieldDef& field);
// Creates the connection's schema with its collation, functions and the metadata table; the
// caller adds the table inside the same transaction. Throws when the schema exists or the server
// has no German ICU collation.
void createSchema(ServerConnection& connection);
// Writes the metadata values (key, value) over the old ones.
void writeMeta(ServerConnection& connection, const QList<std::pair<QString, QVariant>>& values);
// The channel on which every write to a tournament's table is announced, with the schema's name.
inline const QString ChangeChannel = QStringLiteral("pedalo_changes");
// Announces each write to `table` when its transaction commits.
void announceChanges(ServerConnection& connection, const QString& table);
// The schemas that hold `table` and the metadata table: the tournaments on the server.
QStringList tournaments(ServerConnection& connection, const QString& table);

} // namespace ServerSchema
