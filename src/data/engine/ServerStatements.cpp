// ServerConnection: running statements (parameters, prepared statements, deferred savepoints) and
// the Statement backend that reads their results.
#include "ServerConnection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnectionInternals.h"
#include "data/engine/ServerErrors.h"
#include "data/engine/ServerSql.h"
#include "data/engine/StoredDate.h"

#include <QDate>
#include <libpq-fe.h>
#include <memory>
#include <vector>

using ServerConnectionInternals::displayName;
using ServerConnectionInternals::parameterText;

namespace {

// The server's type numbers (pg_type) of the results the engine reads as numbers or bytes.
enum TypeOid : Oid
{
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
};

} // namespace

// Parameters go as text; the server reads them as the type the statement's context asks for.
// Flags are 0/1 numbers, as the columns store them.
QByteArray ServerConnectionInternals::parameterText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArray("1") : QByteArray("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate:
        return StoredDate::toText(value.toDate());
    case QMetaType::QByteArray:
        return QByteArray("\\x") + value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

namespace {

// The parameters of one statement as libpq takes them: texts, a null pointer for null.
struct ParameterTexts
{
    explicit ParameterTexts(const QVariantList& params)
        : texts(size_t(params.size()))
        , values(size_t(params.size()), nullptr)
    {
        for (qsizetype i = 0; i < params.size(); ++i) {
            if (params[i].isValid() && !params[i].isNull()) {
                texts[size_t(i)] = parameterText(params[i]);
                values[size_t(i)] = texts[size_t(i)].constData();
            }
        }
    }
    ParameterTexts(const ParameterTexts&) = delete;
    ParameterTexts& operator=(const ParameterTexts&) = delete;

    std::vector<QByteArray> texts;
    std::vector<const char*> values;
};

} // namespace

class ServerConnection::Backend : public Connection::Statement::Backend
{
public:
    Backend(ServerConnection& connection, const QString& sql)
        : m_connection(connection)
        , m_alive(connection.m_alive)
    {
        int parameters = 0;
        m_sql = ServerSql::translate(sql, &parameters);
        m_params.resize(parameters);
    }
    ~Backend() override
    {
        if (!m_prepared.name.isEmpty() && !m_alive.expired()
            && m_prepared.connection == m_connection.m_connections)
            m_connection.m_discarded.append(m_prepared.name);
    }

    void bind(int index, const QVariant& value) override
    {
        if (index >= 1 && index <= m_params.size())
            m_params[index - 1] = value;
    }

    bool step() override
    {
        execute();
        if (++m_row < PQntuples(m_result.get()))
            return true;
        reset();
        return false;
    }

    Connection::Statement::ColumnType columnType(int index) const override
    {
        using Type = Connection::Statement::ColumnType;
        if (PQgetisnull(m_result.get(), m_row, index))
            return Type::Null;
        switch (PQftype(m_result.get(), index)) {
        case BoolOid:
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return Type::Integer;
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return Type::Float;
        case ByteaOid:
            return Type::Blob;
        default:
            return Type::Text;
        }
    }

    qint64 columnInt64(int index) const override
    {
        const char* text = PQgetvalue(m_result.get(), m_row, index);
        if (PQftype(m_result.get(), index) == BoolOid)
            return text[0] == 't' ? 1 : 0;
        const QByteArray number(text);
        bool ok = false;
        const qint64 whole = number.toLongLong(&ok);
        return ok ? whole : qint64(number.toDouble());
    }

    double columnDouble(int index) const override
    {
        return QByteArray(PQgetvalue(m_result.get(), m_row, index)).toDouble();
    }

    QString columnText(int index) const override
    {
        return QString::fromUtf8(PQgetvalue(m_result.get(), m_row, index), PQgetlength(m_result.get(), m_row, index));
    }

    QByteArray columnBlob(int index) const override
    {
        const auto* escaped = reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), m_row, index));
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(escaped, &length);
        const QByteArray blob(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return blob;
    }

    // The names and number of the result's columns are known once the statement ran.
    int columnCount() const override
    {
        const_cast<Backend*>(this)->execute();
        return PQnfields(m_result.get());
    }

    QString columnName(int index) const override
    {
        const_cast<Backend*>(this)->execute();
        return QString::fromUtf8(PQfname(m_result.get(), index));
    }

    void reset() override
    {
        m_result = Result();
        m_row = -1;
    }

private:
    void execute()
    {
        if (m_result)
            return;
        m_result = m_connection.run(m_sql, m_params, &m_prepared);
        m_row = -1;
    }

    ServerConnection& m_connection;
    std::weak_ptr<ServerConnection*> m_alive;
    ServerConnection::Prepared m_prepared;
    QByteArray m_sql;
    QVariantList m_params;
    Result m_result;
    int m_row = -1;
};

QByteArray ServerConnection::preparedName(const QByteArray& sql, int parameters, Prepared* prepared)
{
    if (!prepared || (++prepared->runs < 2 && prepared->name.isEmpty()))
        return {};
    if (prepared->connection == m_connections && !prepared->name.isEmpty())
        return prepared->name;
    const QByteArray name = QByteArray("pedalo_") + QByteArray::number(++m_preparedCount);
    const Result made(PQprepare(m_conn, name.constData(), sql.constData(), parameters, nullptr));
    if (!made.succeeded())
        failWith(made);
    prepared->name = name;
    prepared->connection = m_connections;
    return name;
}

ServerConnection::Result ServerConnection::run(const QByteArray& sql, const QVariantList& params, Prepared* prepared)
{
    ensureConnected();
    for (const QByteArray& name : std::exchange(m_discarded, {}))
        m_deferred.prepend("DEALLOCATE " + name);
    const QByteArray name = preparedName(sql, int(params.size()), prepared);
    if (!m_deferred.isEmpty())
        return runAfterDeferred(name.isEmpty() ? sql : name, params, name.isEmpty() ? nullptr : prepared);
    Result result;
    const ParameterTexts texts(params);
    if (!name.isEmpty()) {
        result = Result(PQexecPrepared(
            m_conn, name.constData(), int(params.size()), texts.values.data(), nullptr, nullptr, 0));
    } else if (params.isEmpty()) {
        result = Result(PQexec(m_conn, sql.constData()));
    } else {
        result = Result(PQexecParams(
            m_conn, sql.constData(), int(params.size()), nullptr, texts.values.data(), nullptr, nullptr, 0));
    }
    if (!result.succeeded())
        failWith(result);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        m_changes = QByteArray(PQcmdTuples(result.get())).toInt();
    return result;
}

ServerConnection::Result ServerConnection::runAfterDeferred(
    const QByteArray& sql, const QVariantList& params, const Prepared* prepared)
{
    const QList<QByteArray> deferred = std::exchange(m_deferred, {});
    const ParameterTexts texts(params);
    bool sent = PQenterPipelineMode(m_conn) == 1;
    for (const QByteArray& statement : deferred)
        sent = sent && PQsendQueryParams(m_conn, statement.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    if (prepared)
        sent = sent
            && PQsendQueryPrepared(m_conn, sql.constData(), int(params.size()), texts.values.data(), nullptr, nullptr, 0)
                == 1;
    else
        sent = sent
            && PQsendQueryParams(
                   m_conn, sql.constData(), int(params.size()), nullptr, texts.values.data(), nullptr, nullptr, 0)
                == 1;
    sent = sent && PQpipelineSync(m_conn) == 1;
    // Each statement's result, then the end of the pipeline; after a failure the server skips the
    // statements that follow it.
    Result failure;
    Result result;
    for (qsizetype statement = 0; sent && statement <= deferred.size(); ++statement) {
        Result first(PQgetResult(m_conn));
        while (PGresult* more = PQgetResult(m_conn))
            PQclear(more);
        if (!first.succeeded() && !failure)
            failure = std::move(first);
        else if (statement == deferred.size())
            result = std::move(first);
        if (PQstatus(m_conn) != CONNECTION_OK)
            sent = false;
    }
    if (sent)
        PQclear(PQgetResult(m_conn));
    PQexitPipelineMode(m_conn);
    if (failure || !sent || !result.succeeded())
        failWith(failure ? failure : result);
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        m_changes = QByteArray(PQcmdTuples(result.get())).toInt();
    return result;
}

void ServerConnection::failWith(const Result& result)
{
    const QByteArray state = result.sqlState();
    const EngineError error = ServerErrors::toEngineError(state);
    if (PQstatus(m_conn) != CONNECTION_OK || error.code() == EngineError::ConnectionLost) {
        // What the transaction held is gone with the connection: it must be unwound before the
        // connection is made again, so that no caller takes its writes for saved.
        m_broken = m_depth > 0;
        throw ServerErrors::connectionLost(displayName(m_conn));
    }
    throw error;
}

std::unique_ptr<Connection::Statement::Backend> ServerConnection::prepare(const QString& sql)
{
    return std::make_unique<Backend>(*this, sql);
}

void ServerConnection::exec(const QString& sql, const QVariantList& params)
{
    run(ServerSql::translate(sql), params);
}

void ServerConnection::execVerbatim(const QString& sql, const QVariantList& params)
{
    run(sql.toUtf8(), params);
}

qint64 ServerConnection::lastInsertId()
{
    const Result result = run("SELECT lastval()", {});
    return QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
}
