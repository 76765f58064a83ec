#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL cluster of the test process's own: initdb into a temporary folder, the server
// listening only on a Unix socket there, with trust for local connections. The server refuses to
// run as root, so a root process hands the folder to the `postgres` user and runs it as that.
// It is stopped and its folder removed when the process ends, by a crash too: a small watchdog
// started beside it ends the server once the test process is gone.
class PostgresServer
{
public:
    // Started at the first call, once per process. A test that cannot have it fails with error().
    static PostgresServer& shared();

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool start();
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }

    QString socketFolder() const { return m_dir.path() + QStringLiteral("/socket"); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data"); }
    int port() const { return m_port; }
    QString superuser() const { return QStringLiteral("postgres"); }
    // A libpq connection string without a password; the superuser when `user` is empty.
    QString connectionString(const QString& database = QStringLiteral("postgres"), const QString& user = {}) const;

    // Runs SQL as the superuser in the database "postgres"; false with the server's message.
    bool execute(const QString& sql, QString* error = nullptr) const;
    // Runs SQL as the superuser in `database`; the first column of the first row, null on failure.
    QString selectValue(const QString& database, const QString& sql, QString* error = nullptr) const;
    // Stops the server (connections end as a restart ends them) and starts it again.
    bool restart(QString* error = nullptr);

private:
    // Runs a server program as the user the cluster belongs to; false with its output in m_error.
    bool runServerProgram(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
    QString serverProgram(const QString& name) const;
    void startWatchdog();
    void stop();

    QTemporaryDir m_dir;
    QString m_binFolder;
    bool m_asPostgresUser = false;
    bool m_running = false;
    int m_port = 5432;
    QString m_error;
};
