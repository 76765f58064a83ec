// ServerConnection: writing many rows in one statement, each only where it is still as read.
#include "ServerConnection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnectionInternals.h"
#include "data/engine/ServerSql.h"

#include <QHash>
#include <QSet>
#include <libpq-fe.h>

using ServerConnectionInternals::parameterText;

namespace {

// One column of the rows as an array literal ("{"a","b",NULL}"), every element quoted so that
// blanks, commas and braces in a text stay its own.
QString arrayLiteral(
    const QList<Connection::RowUpdate>& rows, const QVariantList Connection::RowUpdate::*list, qsizetype column)
{
    QByteArray literal("{");
    for (const Connection::RowUpdate& row : rows) {
        if (literal.size() > 1)
            literal += ',';
        const QVariant& value = (row.*list)[column];
        if (!value.isValid() || value.isNull()) {
            literal += "NULL";
            continue;
        }
        literal += '"';
        for (const char c : parameterText(value)) {
            if (c == '"' || c == '\\')
                literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return QString::fromUtf8(literal);
}

} // namespace

QList<qint64> ServerConnection::updateUnchanged(const QString& table, const QString& keyColumn,
    const QStringList& columns, const QStringList& compared, const QList<RowUpdate>& rows)
{
    if (rows.isEmpty())
        return {};
    const QString tableName = table.toLower();
    // The arrays are cast to the types of the columns they are compared with and written to.
    QHash<QString, QString>& types = m_columnTypes[tableName];
    if (types.isEmpty()) {
        const Result typed = run("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                 "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' AND a.attnum > 0 "
                                 "AND NOT a.attisdropped",
            {m_schema, tableName});
        for (int row = 0; row < PQntuples(typed.get()); ++row)
            types.insert(
                QString::fromUtf8(PQgetvalue(typed.get(), row, 0)), QString::fromUtf8(PQgetvalue(typed.get(), row, 1)));
    }
    const auto typeOf = [&types](const QString& column) {
        const QString type = types.value(column.toLower());
        if (type.isEmpty())
            throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(column));
        return type;
    };

    QVariantList params;
    QStringList arrays;
    QStringList aliases {QStringLiteral("k")};
    QStringList assignments;
    QStringList conditions {QStringLiteral("t.%1 = v.k").arg(ServerSql::quotedName(keyColumn.toLower()))};
    const auto addArray = [&](const QString& column, const QString& literal) {
        params.append(literal);
        arrays.append(QStringLiteral("$%1::%2[]").arg(params.size()).arg(typeOf(column)));
    };
    QStringList keys;
    keys.reserve(rows.size());
    for (const RowUpdate& row : rows)
        keys.append(QString::number(row.key));
    addArray(keyColumn, QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}'));
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString alias = QStringLiteral("n%1").arg(c);
        addArray(columns[c], arrayLiteral(rows, &RowUpdate::values, c));
        aliases.append(alias);
        assignments.append(QStringLiteral("%1 = v.%2").arg(ServerSql::quotedName(columns[c].toLower()), alias));
    }
    for (qsizetype c = 0; c < compared.size(); ++c) {
        const QString alias = QStringLiteral("o%1").arg(c);
        addArray(compared[c], arrayLiteral(rows, &RowUpdate::read, c));
        aliases.append(alias);
        // The column's collation decides, and GERMAN is deterministic: texts equal byte for byte.
        conditions.append(
            QStringLiteral("t.%1 IS NOT DISTINCT FROM v.%2").arg(ServerSql::quotedName(compared[c].toLower()), alias));
    }
    const QByteArray sql = QStringLiteral("UPDATE %1 AS t SET %2 FROM unnest(%3) AS v(%4) WHERE %5 RETURNING t.%6")
                               .arg(ServerSql::quotedName(tableName), assignments.join(QStringLiteral(", ")),
                                   arrays.join(QStringLiteral(", ")), aliases.join(QStringLiteral(", ")),
                                   conditions.join(QStringLiteral(" AND ")), ServerSql::quotedName(keyColumn.toLower()))
                               .toUtf8();
    QSet<qint64> written;
    write([&] {
        const Result result = run(sql, params);
        written.clear();
        for (int row = 0; row < PQntuples(result.get()); ++row)
            written.insert(QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong());
    });
    QList<qint64> missed;
    for (const RowUpdate& row : rows) {
        if (!written.contains(row.key))
            missed.append(row.key);
    }
    return missed;
}
