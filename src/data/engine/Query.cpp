/*
 * Runs SQL on the database's current connection, fetched anew on each call, so a query object
 * survives a reconnect. Reads differ only in whether rows are collected or handed to a callback,
 * while exec wraps its statement in a transaction. Without a connection each of them throws.
 */
#include "Query.h"

#include "data/engine/Connection.h"
#include "data/engine/Database.h"

Query::Query(Database& database)
    : m_database(database)
{
}

ListRows Query::select(const QString& sql, const QVariantList& params) const
{
    Connection::Statement statement(m_database.connection(), sql);
    statement.bindAll(params);
    ListRows result;
    // Names are taken before the first step, so a result without rows still has its columns.
    for (int c = 0; c < statement.columnCount(); ++c)
        result.columns.append(statement.columnName(c));
    while (statement.step()) {
        QVariantList row;
        row.reserve(statement.columnCount());
        for (int c = 0; c < statement.columnCount(); ++c)
            row.append(statement.column(c));
        result.rows.append(row);
    }
    return result;
}

void Query::forEach(
    const QString& sql, const QVariantList& params, const std::function<bool(const QVariantList& row)>& row) const
{
    Connection::Statement statement(m_database.connection(), sql);
    statement.bindAll(params);
    while (statement.step()) {
        QVariantList values;
        for (int c = 0; c < statement.columnCount(); ++c)
            values.append(statement.column(c));
        if (!row(values)) {
            // Stopping early leaves the statement in the middle of its result; the reset ends that
            // read.
            statement.reset();
            return;
        }
    }
}

int Query::exec(const QString& sql, const QVariantList& params) const
{
    Connection& connection = m_database.connection();
    int changed = 0;
    connection.transaction([&] {
        connection.exec(sql, params);
        // Read directly after the statement, before anything else on the connection can replace
        // the count.
        changed = connection.changes();
    });
    return changed;
}
