#pragma once

#include "data/ListRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;

// The shared SQL query: statements on the database's connection, values always bound as
// parameters ("?"). Text columns compare and sort with the table's collation, so ORDER BY and
// GROUP BY on a text field follow German rules; GROUP BY gives null and empty text once each.
class Query
{
public:
    explicit Query(Database& database);

    // A SELECT, all rows at once.
    ListRows select(const QString& sql, const QVariantList& params = {}) const;
    // A SELECT row by row, for results too large to hold; `row` returns false to stop.
    void forEach(
        const QString& sql, const QVariantList& params, const std::function<bool(const QVariantList& row)>& row) const;
    // UPDATE, DELETE or INSERT in one transaction; returns the number of rows changed.
    int exec(const QString& sql, const QVariantList& params = {}) const;

private:
    Database& m_database;
};
