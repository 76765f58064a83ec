#include "Connection.h"

#include "data/engine/SqliteConnection.h"

std::unique_ptr<Connection> Connection::open(const QString& path, Session& session, const Options& options)
{
    return SqliteConnection::open(path, session, options);
}

Connection::Connection(QString path, bool readOnly, QString password)
    : m_path(std::move(path))
    , m_readOnly(readOnly)
    , m_password(std::move(password))
{
}

QList<QVariantList> Connection::select(const QString& sql, const QVariantList& params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    QList<QVariantList> rows;
    while (statement.step()) {
        QVariantList row;
        row.reserve(statement.columnCount());
        for (int c = 0; c < statement.columnCount(); ++c)
            row.append(statement.column(c));
        rows.append(row);
    }
    return rows;
}

QVariant Connection::selectValue(const QString& sql, const QVariantList& params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    QVariant value;
    if (statement.step())
        value = statement.column(0);
    statement.reset();
    return value;
}

void Connection::transaction(const std::function<void()>& work)
{
    begin();
    try {
        work();
        commit();
    } catch (...) {
        // Undone as a whole, so that the caller can retry the whole write; whatever went wrong,
        // no later write may join a transaction left open.
        rollback();
        throw;
    }
}

void Connection::write(const std::function<void()>& work)
{
    if (m_depth > 0)
        work();
    else
        transaction(work);
}

Connection::Statement::Statement(Connection& connection, const QString& sql)
    : m_backend(connection.prepare(sql))
{
}

Connection::Statement::~Statement() = default;

void Connection::Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

QVariant Connection::Statement::column(int index) const
{
    switch (columnType(index)) {
    case ColumnType::Integer:
        return QVariant(qlonglong(columnInt64(index)));
    case ColumnType::Float:
        return QVariant(columnDouble(index));
    case ColumnType::Text:
        return QVariant(columnText(index));
    case ColumnType::Blob:
        return QVariant(m_backend->columnBlob(index));
    case ColumnType::Null:
        break;
    }
    return QVariant();
}
