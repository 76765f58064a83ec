#pragma once

#include "data/engine/Connection.h"
#include "data/engine/DatabaseLocation.h"
#include "data/engine/TableDefinition.h"
#include "data/engine/TableMaintenance.h"

#include <QString>
#include <QVariantList>

class Session;

// A small table for engine tests: every field kind, two required names, a calculated field
// and three indexes, like the participant table in miniature.
class TableFixture
{
public:
    static TableDefinition definition();
    // Creates the table file in `folder` and inserts the rows (Name, Vorname, Gruppe, Punkte).
    static void create(const QString& folder, Session& session, const QList<QVariantList>& rows,
        const TableMaintenance::Properties& properties = german());
    static TableMaintenance::Properties german();
    static QString filePath(const QString& folder);

    // The engine tests run on both engines: a table file in a folder, or a schema of its own on
    // the test process's PostgreSQL server.
    enum class Engine
    {
        File,
        Server
    };
    static Engine engine(const QString& name)
    {
        return name == QLatin1String("server") ? Engine::Server : Engine::File;
    }
    // A new location: `folder` itself, or a new schema (its name with capitals, blanks and umlauts).
    static DatabaseLocation location(Engine engine, const QString& folder);
    static void create(const DatabaseLocation& location, Session& session, const QList<QVariantList>& rows);
    // A second connection to the table, as another station has it.
    static std::unique_ptr<Connection> open(
        const DatabaseLocation& location, Session& session, const Connection::Options& options = {});
};
