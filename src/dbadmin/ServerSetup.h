#pragma once

#include "dbadmin/LocalNetwork.h"
#include "platform/CommandResult.h"

#include <QList>
#include <QString>
#include <optional>

// Sets up a PostgreSQL server for the stations of a tournament: a database, a role for the
// stations (may log in and create schemas in that database, nothing more), TLS, listening on the
// network and a pg_hba.conf entry for the local networks, then reloads the server. It runs as the
// server's administrator (connected over the socket), changes only what is not yet so, and keeps
// a copy of each configuration file it changes as it was before Pedalo ("*.vor-pedalo"); the
// lines it adds stand in one marked block per file. It asks nothing: the caller hands in every
// choice and tells the result.
class ServerSetup
{
public:
    struct Options
    {
        QString host; // the server's socket folder (or host name); empty: libpq's default
        int port = 0; // 0: libpq's default
        QString administrator; // the server's superuser; empty: the user the process runs as
        QString database = QStringLiteral("pedalo");
        QString role = QStringLiteral("pedalo");
        // The role's password. Without one a new role gets a generated one and an existing role
        // keeps its own.
        std::optional<QString> password;
        QList<LocalNetwork> networks; // where the stations are
        QString certificateFile = QStringLiteral("/etc/ssl/certs/ssl-cert-snakeoil.pem");
        QString keyFile = QStringLiteral("/etc/ssl/private/ssl-cert-snakeoil.key");
    };

    struct Result
    {
        CommandResult report; // what was changed (or that nothing was), and any refusal
        bool changed = false;
        QString generatedPassword; // the new role's password when none was handed in; never in `report`
        bool tlsOn = false;
        bool restartNeeded = false; // listening on the network starts with the server's next start
        int port = 0;
        QString dataFolder; // the server's data directory
    };

    static Result run(const Options& options);

    // Why `name` cannot name the database or role (`what`, German with article: "die Datenbank");
    // empty when it can. Plain lower-case names keep pg_hba.conf and the stations' entries simple.
    static QString nameProblem(const QString& name, const QString& what);
    // The lines of the block in pg_hba.conf and in postgresql.conf.
    static QStringList hbaLines(const QString& database, const QString& role, const QList<LocalNetwork>& networks);
    static QStringList configLines(const QString& certificateFile, const QString& keyFile);
    // A strong random password that can be typed at a station: 25 letters and digits in groups.
    static QString generatePassword();
    // The suffix of the copies of the files as they were before Pedalo changed them.
    static QString backupSuffix() { return QStringLiteral(".vor-pedalo"); }
};
