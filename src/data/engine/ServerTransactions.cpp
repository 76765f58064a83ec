// ServerConnection: transactions and savepoints, and reading the schema (columns, indexes, keys,
// privileges).
#include "ServerConnection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnectionInternals.h"
#include "data/engine/ServerErrors.h"
#include "data/engine/ServerSql.h"

#include <libpq-fe.h>

using ServerConnectionInternals::displayName;

void ServerConnection::begin()
{
    if (m_depth == 0)
        run("BEGIN", {});
    else
        m_deferred.append(QByteArray("SAVEPOINT sp") + QByteArray::number(m_depth));
    ++m_depth;
}

void ServerConnection::commit()
{
    if (m_depth == 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        const QByteArray savepoint = QByteArray("SAVEPOINT sp") + QByteArray::number(m_depth);
        // A savepoint that nothing ran in need not be made at all.
        if (!m_deferred.isEmpty() && m_deferred.last() == savepoint)
            m_deferred.removeLast();
        else
            m_deferred.append("RELEASE " + savepoint);
        return;
    }
    // The commit takes the savepoints still open with it.
    m_deferred.clear();
    // The server ends the transaction with every COMMIT, whether it saved or not.
    LostCommit sent;
    Result result;
    try {
        // The transaction's id, asked before COMMIT: when the connection breaks before COMMIT's
        // answer arrived, the server can still be asked whether it committed. A transaction that
        // wrote nothing has none and loses nothing.
        const Result id = run("SELECT pg_current_xact_id_if_assigned()", {});
        if (!PQgetisnull(id.get(), 0, 0))
            sent.transaction = PQgetvalue(id.get(), 0, 0);
        sent.backend = PQbackendPID(m_conn);
        result = run("COMMIT", {});
    } catch (const EngineError& error) {
        m_depth = 0;
        m_broken = false;
        if (sent.transaction.isEmpty() || error.code() != EngineError::ConnectionLost)
            throw;
        sent.number = ++m_lostCommits;
        m_lostCommit = sent;
        if (!commitSaved(sent.number))
            throw;
        return;
    }
    m_depth = 0;
    // A transaction an error had spoilt is rolled back by its COMMIT.
    if (QByteArray(PQcmdStatus(result.get())) == "ROLLBACK")
        throw EngineError(EngineError::ServerError,
            QStringLiteral("Die Änderungen wurden vom Server verworfen und nicht gespeichert.\r"
                           "Bitte versuchen Sie es erneut."));
}

bool ServerConnection::commitSaved(qint64 number)
{
    if (m_lostCommit && m_lostCommit->number == number) {
        // A connection made again settles it on the way; one still there is asked once more.
        const bool reconnecting = PQstatus(m_conn) != CONNECTION_OK;
        try {
            ensureConnected();
            if (!reconnecting)
                settleLostCommit();
        } catch (const EngineError& error) {
            if (error.code() != EngineError::ConnectionLost)
                throw;
        }
        if (m_lostCommit && m_lostCommit->number == number)
            throw ServerErrors::commitUncertain(displayName(m_conn));
    }
    return m_lostCommitSaved.value(number, false);
}

bool ServerConnection::settleLostCommit()
{
    if (!m_lostCommit)
        return true;
    const QVariantList transaction {QString::fromLatin1(m_lostCommit->transaction)};
    const auto status = [&] {
        const Result result = run("SELECT pg_xact_status($1::xid8)", transaction);
        return QByteArray(PQgetvalue(result.get(), 0, 0));
    };
    QByteArray outcome = status();
    if (outcome == "in progress") {
        // The server process of the lost connection has not noticed the loss yet and still holds
        // the transaction (a COMMIT on its way, or none): ended now, it settles it either way.
        try {
            run("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE pid = $1 "
                "AND backend_xid::text = ($2::xid8::text::numeric % 4294967296)::text",
                {m_lostCommit->backend, transaction.first()});
        } catch (const EngineError& error) {
            // Another user's process is none of ours to end: the outcome stays open.
            if (error.code() == EngineError::ConnectionLost)
                throw;
        }
        outcome = status();
    }
    if (outcome != "committed" && outcome != "aborted")
        return false;
    m_lostCommitSaved.insert(m_lostCommit->number, outcome == "committed");
    m_lostCommit.reset();
    return true;
}

void ServerConnection::rollback()
{
    if (m_depth == 0)
        return;
    --m_depth;
    const QByteArray savepoint = QByteArray("SAVEPOINT sp") + QByteArray::number(m_depth);
    if (m_depth > 0 && !m_deferred.isEmpty() && m_deferred.last() == savepoint) {
        m_deferred.removeLast();
        return;
    }
    // What is still deferred lies inside what is rolled back now.
    m_deferred.clear();
    if (m_broken) {
        m_broken = m_depth > 0;
        return;
    }
    const QByteArray sql = m_depth == 0
        ? QByteArray("ROLLBACK")
        : QByteArray("ROLLBACK TO SAVEPOINT sp%1; RELEASE SAVEPOINT sp%1").replace("%1", QByteArray::number(m_depth));
    // Called while an error unwinds: a connection lost meanwhile is noticed by the next statement.
    const Result result(PQexec(m_conn, sql.constData()));
    if (!result.succeeded() && PQstatus(m_conn) != CONNECTION_OK)
        m_broken = m_depth > 0;
}

void ServerConnection::write(const std::function<void()>& work)
{
    // On the server a failed statement spoils the whole transaction: inside a batch the write
    // gets a savepoint of its own, so that a retry or the next record can go on.
    transaction(work);
}

QStringList ServerConnection::columnNames(const QString& table)
{
    return run("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
               "JOIN pg_namespace n ON n.oid = c.relnamespace "
               "WHERE n.nspname = $1 AND c.relname = $2 AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
               "ORDER BY a.attnum",
        {m_schema, table.toLower()})
        .firstColumn();
}

QStringList ServerConnection::indexNames(const QString& table)
{
    return run("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
               "JOIN pg_class t ON t.oid = i.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
               "WHERE n.nspname = $1 AND t.relname = $2 AND NOT i.indisprimary ORDER BY c.relname",
        {m_schema, table.toLower()})
        .firstColumn();
}

QString ServerConnection::primaryKey(const QString& table)
{
    const QStringList key = run("SELECT a.attname FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = ANY(i.indkey) "
                                "WHERE n.nspname = $1 AND t.relname = $2 AND i.indisprimary",
        {m_schema, table.toLower()})
                                .firstColumn();
    return key.value(0);
}

void ServerConnection::keyInserted(const QString& table, const QString& column, qint64 key)
{
    // The identity's counter, moved up to the key when it is behind; the number drawn to compare
    // is given back by setting the counter again.
    run("SELECT setval(pg_get_serial_sequence($1, $2), greatest($3, nextval(pg_get_serial_sequence($1, $2)) - 1))",
        {ServerSql::quotedName(m_schema) + QLatin1Char('.') + ServerSql::quotedName(table.toLower()), column.toLower(),
            key});
}

qint64 ServerConnection::lastKey(const QString& table, const QString& column)
{
    const Result result = run("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence($1, $2)::regclass), 0)",
        {ServerSql::quotedName(m_schema) + QLatin1Char('.') + ServerSql::quotedName(table.toLower()),
            column.toLower()});
    return QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
}

bool ServerConnection::mayWrite(const QString& table)
{
    if (isReadOnly())
        return false;
    const Result result = run("SELECT has_table_privilege($1, 'INSERT') AND has_table_privilege($1, 'UPDATE') "
                              "AND has_table_privilege($1, 'DELETE')",
        {ServerSql::quotedName(m_schema) + QLatin1Char('.') + ServerSql::quotedName(table.toLower())});
    return QByteArray(PQgetvalue(result.get(), 0, 0)) == "t";
}
