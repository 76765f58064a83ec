#include "ServerConnection.h"

#include "data/engine/EngineError.h"
#include "data/engine/ServerErrors.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/ServerSql.h"
#include "data/engine/Session.h"
#include "data/engine/StoredDate.h"

#include <QDate>
#include <QHostAddress>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <vector>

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

// Keeps exclusive and shared openings of one tournament apart (the first half of the server's
// two-part advisory lock key; the second is the schema's hash).
constexpr int TournamentLockClass = 0x5065; // "Pe"

// Parameters go as text; the server reads them as the type the statement's context asks for.
// Flags are 0/1 numbers, as the columns store them.
QByteArray parameterText(const QVariant& value)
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

bool isLocalHost(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'))
        || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "host:port/database" of a connection, for messages.
QString displayName(PGconn* conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    return (host.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : host) + QLatin1Char(':')
        + QString::fromUtf8(PQport(conn)) + QLatin1Char('/') + QString::fromUtf8(PQdb(conn));
}

} // namespace

class ServerConnection::Result
{
public:
    explicit Result(PGresult* result = nullptr)
        : m_result(result, PQclear)
    {
    }
    PGresult* get() const { return m_result.get(); }
    explicit operator bool() const { return m_result != nullptr; }
    bool succeeded() const
    {
        const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    QByteArray sqlState() const
    {
        return m_result ? QByteArray(PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE)) : QByteArray();
    }
    QStringList firstColumn() const
    {
        QStringList values;
        for (int row = 0; row < PQntuples(get()); ++row)
            values.append(QString::fromUtf8(PQgetvalue(get(), row, 0)));
        return values;
    }

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> m_result;
};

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

std::unique_ptr<ServerConnection> ServerConnection::open(
    const QString& connectionString, const QString& schema, Session& session, const Options& options)
{
    const QString wanted = withDefaults(connectionString);
    QString password = session.serverPassword();
    for (;;) {
        PGconn* conn = connect(wanted, password);
        if (PQstatus(conn) == CONNECTION_OK) {
            std::unique_ptr<ServerConnection> connection(new ServerConnection(conn, wanted, schema, password, options));
            connection->configure();
            if (!password.isEmpty())
                session.setServerPassword(password);
            return connection;
        }
        const QString server = displayName(conn);
        // The server asked for a password and there was none; or one was sent (typed, the
        // session's, or from ~/.pgpass) and the login failed.
        const bool needsPassword = PQconnectionNeedsPassword(conn);
        const bool refused = !needsPassword && PQconnectionUsedPassword(conn);
        const QString user = QString::fromUtf8(PQuser(conn));
        PQfinish(conn);
        if (!needsPassword && !refused)
            throw ServerErrors::unreachable(server);
        const QString answer = session.requestServerPassword(server, user, refused);
        if (answer.isEmpty())
            throw refused ? ServerErrors::wrongPassword(server) : ServerErrors::passwordMissing(server);
        password = answer;
    }
}

QString ServerConnection::withDefaults(const QString& connectionString)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Die Adresse des Servers ist ungültig.\rBitte prüfen Sie die Einstellungen des Servers."));
    }
    QString host;
    bool tlsGiven = false;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "sslmode" && !value.isEmpty())
            tlsGiven = true;
        else if ((keyword == "host" || keyword == "hostaddr") && host.isEmpty())
            host = value;
    }
    PQconninfoFree(options);
    // Several hosts are all checked: one off this machine is enough to need encryption.
    const QStringList hosts = host.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool local = std::all_of(hosts.cbegin(), hosts.cend(), [](const QString& h) { return isLocalHost(h); });
    if (tlsGiven || local)
        return connectionString;
    if (connectionString.contains(QStringLiteral("://")))
        return connectionString + (connectionString.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
            + QStringLiteral("sslmode=require");
    return connectionString + QStringLiteral(" sslmode=require");
}

PGconn* ServerConnection::connect(const QString& connectionString, const QString& password)
{
    const QByteArray conninfo = connectionString.toUtf8();
    const QByteArray secret = password.toUtf8();
    // Defaults before the connection string, which may set them otherwise: a server that does not
    // answer (a station off the network) is given up within seconds, at connecting and later while
    // waiting for a reply, instead of after the system's TCP timeouts of minutes or hours.
    std::vector<const char*> keywords {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
        "tcp_user_timeout", "dbname", "client_encoding", "fallback_application_name"};
    std::vector<const char*> values {"10", "30", "10", "3", "60000", conninfo.constData(), "UTF8", "Pedalo"};
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(secret.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keywords.data(), values.data(), 1);
}

ServerConnection::ServerConnection(
    pg_conn* handle, QString connectionString, QString schema, QString password, const Options& options)
    : Connection(displayName(handle) + QLatin1Char('/') + schema, options.readOnly, {})
    , m_conn(handle)
    , m_connectionString(std::move(connectionString))
    , m_schema(std::move(schema))
    , m_serverPassword(std::move(password))
    , m_options(options)
{
}

ServerConnection::~ServerConnection()
{
    if (m_depth > 0 && PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "ROLLBACK"));
    PQfinish(m_conn);
}

int ServerConnection::socket() const
{
    return PQsocket(m_conn);
}

void ServerConnection::listenForChanges()
{
    run(QByteArray("LISTEN ") + ServerSchema::ChangeChannel.toUtf8(), {});
    m_listening = true;
}

bool ServerConnection::changedElsewhere()
{
    if (!m_listening) {
        listenForChanges();
        return false;
    }
    // A connection the server ended hears nothing until it is made again.
    if (PQstatus(m_conn) != CONNECTION_OK && m_depth == 0)
        return reconnectInBackground();
    return takeChanges();
}

bool ServerConnection::reconnectInBackground()
{
    if (m_reconnect == Reconnect::Idle) {
        if (!PQresetStart(m_conn))
            return false;
        m_reconnect = Reconnect::Writing;
    }
    // libpq goes on only once the socket is ready for what it waits for; a look never waits.
    pollfd ready {PQsocket(m_conn), short(m_reconnect == Reconnect::Writing ? POLLOUT : POLLIN), 0};
    if (ready.fd < 0 || ::poll(&ready, 1, 0) <= 0)
        return false;
    switch (PQresetPoll(m_conn)) {
    case PGRES_POLLING_OK:
        m_reconnect = Reconnect::Idle;
        // A new connection holds none of the statements prepared on the old one.
        ++m_connections;
        m_discarded.clear();
        configure();
        // Whatever other stations saved while the connection was down was not heard of.
        return true;
    case PGRES_POLLING_READING:
        m_reconnect = Reconnect::Reading;
        return false;
    case PGRES_POLLING_WRITING:
        m_reconnect = Reconnect::Writing;
        return false;
    default:
        // The server is not back yet: the next look starts anew.
        m_reconnect = Reconnect::Idle;
        return false;
    }
}

void ServerConnection::announceChange()
{
    // As the trigger on the participant table announces its writes.
    run("SELECT pg_notify($1, $2)", {ServerSchema::ChangeChannel, m_schema});
}

bool ServerConnection::takeChanges()
{
    if (PQstatus(m_conn) != CONNECTION_OK || !PQconsumeInput(m_conn))
        return false;
    bool changed = false;
    const int own = PQbackendPID(m_conn);
    while (PGnotify* notification = PQnotifies(m_conn)) {
        if (notification->be_pid != own && QString::fromUtf8(notification->extra) == m_schema)
            changed = true;
        PQfreemem(notification);
    }
    return changed;
}

// Every connection, and every one made again after a loss, works in the tournament's schema and
// waits for another station's lock no longer than the busy timeout (0 would wait forever).
void ServerConnection::configure()
{
    run("SELECT set_config('search_path', $1, false), set_config('lock_timeout', $2, false), "
        "set_config('default_transaction_read_only', $3, false)",
        {ServerSql::quotedName(m_schema), QString::number(std::max(1, m_options.busyTimeoutMs)),
            m_options.readOnly ? QStringLiteral("on") : QStringLiteral("off")});
    const QByteArray lock = m_options.exclusive ? "SELECT pg_try_advisory_lock($1, hashtext($2))"
                                                : "SELECT pg_try_advisory_lock_shared($1, hashtext($2))";
    const Result taken = run(lock, {TournamentLockClass, m_schema});
    if (QByteArray(PQgetvalue(taken.get(), 0, 0)) != "t")
        throw EngineError(EngineError::TableLocked,
            QStringLiteral("Das Turnier ist zur Zeit an einem anderen Arbeitsplatz geöffnet.\r"
                           "Bitte warten Sie einen Moment und versuchen Sie es dann erneut."));
    if (m_listening)
        listenForChanges();
}

void ServerConnection::ensureConnected()
{
    if (m_broken)
        throw ServerErrors::connectionLost(displayName(m_conn));
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // A reconnection begun in the background is begun again, waiting for it this time.
    m_reconnect = Reconnect::Idle;
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw ServerErrors::unreachable(displayName(m_conn));
    ++m_connections;
    m_discarded.clear();
    configure();
}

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
    Result result;
    try {
        result = run("COMMIT", {});
    } catch (const EngineError&) {
        m_depth = 0;
        m_broken = false;
        throw;
    }
    m_depth = 0;
    // A transaction an error had spoilt is rolled back by its COMMIT.
    if (QByteArray(PQcmdStatus(result.get())) == "ROLLBACK")
        throw EngineError(EngineError::ServerError,
            QStringLiteral("Die Änderungen wurden vom Server verworfen und nicht gespeichert.\r"
                           "Bitte versuchen Sie es erneut."));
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
