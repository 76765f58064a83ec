#pragma once

#include <QString>

// Where a tournament's table lives: a database folder holding the table file, or a schema on a
// PostgreSQL server (one tournament, one schema, named as the tournament).
struct DatabaseLocation
{
    QString folder;
    // A libpq connection string, never with a password (that comes from ~/.pgpass or the session).
    QString connectionString;
    QString schema;

    static DatabaseLocation inFolder(const QString& folder) { return {folder, {}, {}}; }
    static DatabaseLocation onServer(const QString& connectionString, const QString& schema)
    {
        return {{}, connectionString, schema};
    }
    bool isServer() const { return !connectionString.isEmpty(); }
};
