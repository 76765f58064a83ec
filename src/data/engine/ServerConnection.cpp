// ServerConnection: connecting (passwords, encryption), reconnecting and listening for changes.
#include "ServerConnection.h"

#include "data/engine/EngineError.h"
#include "data/engine/ServerConnectionInternals.h"
#include "data/engine/ServerErrors.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/ServerSql.h"
#include "data/engine/Session.h"

#include <QHostAddress>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>
#include <vector>

using ServerConnectionInternals::displayName;

namespace {

// Keeps exclusive and shared openings of one tournament apart (the first half of the server's
// two-part advisory lock key; the second is the schema's hash).
constexpr int TournamentLockClass = 0x5065; // "Pe"

bool isLocalHost(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'))
        || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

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
        const QString database = QString::fromUtf8(PQdb(conn));
        PQfinish(conn);
        if (!needsPassword && !refused)
            throw answers(wanted) ? ServerErrors::loginRefused(server, user, database) : ServerErrors::unreachable(server);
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

// A server that answers refused the login itself (a database or user it does not know, no entry
// for this station in pg_hba.conf): no matter of the network, and trying again does not help. It
// answered the login a moment ago, so two seconds are enough to tell it from one that is gone.
bool ServerConnection::answers(const QString& connectionString)
{
    const QByteArray conninfo = connectionString.toUtf8();
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"2", conninfo.constData(), nullptr};
    return PQpingParams(keywords, values, 1) == PQPING_OK;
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
    // The server lets go of the tournament's lock only once its process ends, after the
    // connection closed: let go of an exclusive one while waiting, so that whoever opens the
    // tournament next (this program itself, after maintenance) does not find it still locked.
    if (m_options.exclusive && PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "SELECT pg_advisory_unlock_all()"));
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
    const bool changed = takeChanges();
    // Dropping the schema notifies nobody: a station that only watches would show its rows on.
    if (++m_looksSincePresenceCheck >= looksPerPresenceCheck && m_depth == 0 && m_deferred.isEmpty()) {
        m_looksSincePresenceCheck = 0;
        if (PQntuples(run("SELECT 1 FROM pg_namespace WHERE nspname = $1", {m_schema}).get()) == 0)
            throw ServerErrors::toEngineError("3F000");
    }
    return changed;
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
        connectedAgain();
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
    connectedAgain();
}

void ServerConnection::connectedAgain()
{
    // A new connection holds none of the statements prepared on the old one.
    ++m_connections;
    m_discarded.clear();
    // Before the tournament's lock is taken again: the server process of the lost connection may
    // still hold it, and settling the lost commit ends that process.
    settleLostCommit();
    configure();
}
