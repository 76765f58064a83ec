#include "PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <libpq-fe.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {
using PgConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The newest server programs Debian's postgresql package installed.
QString newestBinFolder()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& name : names) {
        const QString bin = versions.filePath(name + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// Given on the command line, so that no setting a test writes into postgresql.conf opens a port.
QString socketOnly()
{
    return QStringLiteral("-c listen_addresses=''");
}

QString quotedForShell(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

PostgresServer& PostgresServer::shared()
{
    static PostgresServer server;
    static const bool started = server.start();
    Q_UNUSED(started);
    return server;
}

PostgresServer::PostgresServer()
    : m_dir(QStringLiteral("/tmp/pedalo-pg-XXXXXX")) // short: a socket path has at most 107 bytes
{
}

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::serverProgram(const QString& name) const
{
    return m_binFolder + QLatin1Char('/') + name;
}

bool PostgresServer::runServerProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    if (m_asPostgresUser)
        process.start(QStringLiteral("runuser"),
            QStringList {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), serverProgram(program)}
                + arguments);
    else
        process.start(serverProgram(program), arguments);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        m_error = program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char('\n')
            + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    if (m_running)
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a folder for the PostgreSQL test server: ") + m_dir.errorString();
        return false;
    }
    m_binFolder = newestBinFolder();
    if (m_binFolder.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql (./run installs postgresql)");
        return false;
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("socket"));
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) {
            m_error = QStringLiteral("running as root, but there is no user postgres to run the server as");
            return false;
        }
        for (const QString& path : {m_dir.path(), socketFolder()}) {
            if (chown(QFile::encodeName(path).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
                m_error = QStringLiteral("cannot hand %1 to the user postgres").arg(path);
                return false;
            }
        }
        m_asPostgresUser = true;
    }
    startWatchdog();
    if (!runServerProgram(QStringLiteral("initdb"),
            {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), superuser(), QStringLiteral("-A"),
                QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                QStringLiteral("--no-sync")}))
        return false;
    // Only the socket, and no waiting for the disk: the tests end processes, never the machine.
    QFile conf(dataFolder() + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append)
        || conf.write(QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                                     "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                                     "max_connections = 200\n")
                          .arg(socketFolder())
                          .arg(m_port)
                          .toUtf8())
            < 0) {
        m_error = QStringLiteral("cannot write ") + conf.fileName();
        return false;
    }
    conf.close();
    if (!runServerProgram(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log"),
                QStringLiteral("-o"), socketOnly(), QStringLiteral("-w"), QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

void PostgresServer::startWatchdog()
{
    // Ends the server and removes its folder once this process is gone, however it ended.
    const QString stopServer = (m_asPostgresUser ? QStringLiteral("runuser -u postgres -- ") : QString())
        + quotedForShell(serverProgram(QStringLiteral("pg_ctl"))) + QStringLiteral(" -D ")
        + quotedForShell(dataFolder()) + QStringLiteral(" -m immediate stop");
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; "
                                          "if [ -d %2 ]; then %3; fi; rm -rf %4")
                               .arg(QCoreApplication::applicationPid())
                               .arg(quotedForShell(dataFolder()), stopServer, quotedForShell(m_dir.path()));
    QProcess watchdog;
    watchdog.setProgram(QStringLiteral("/bin/sh"));
    watchdog.setArguments({QStringLiteral("-c"), script});
    // Holds none of the test's pipes, so the test runner does not wait for it.
    watchdog.setStandardInputFile(QProcess::nullDevice());
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    watchdog.startDetached();
}

void PostgresServer::stop()
{
    if (!m_running)
        return;
    runServerProgram(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
            QStringLiteral("stop")});
    m_running = false;
}

bool PostgresServer::restart(QString* error)
{
    const bool restarted = runServerProgram(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log"),
            QStringLiteral("-o"), socketOnly(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
            QStringLiteral("restart")});
    if (!restarted && error)
        *error = m_error;
    return restarted;
}

QString PostgresServer::connectionString(const QString& database, const QString& user) const
{
    return QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
        .arg(socketFolder())
        .arg(m_port)
        .arg(database, user.isEmpty() ? superuser() : user);
}

QString PostgresServer::selectValue(const QString& database, const QString& sql, QString* error) const
{
    const PgConnection connection(PQconnectdb(connectionString(database).toUtf8().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(connection.get()));
        return {};
    }
    const PgResult result(PQexec(connection.get(), sql.toUtf8().constData()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (error)
            *error = QString::fromUtf8(PQresultErrorMessage(result.get()));
        return {};
    }
    if (error)
        error->clear();
    if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0)
        return QStringLiteral("");
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

bool PostgresServer::execute(const QString& sql, QString* error) const
{
    QString message;
    selectValue(QStringLiteral("postgres"), sql, &message);
    if (error)
        *error = message;
    return message.isEmpty();
}
