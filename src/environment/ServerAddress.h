#pragma once

#include <QString>
#include <optional>

// Where the tournaments of several stations live when they share a PostgreSQL server: what the
// stations enter, never a password (that is asked once per run or comes from ~/.pgpass).
struct ServerAddress
{
    enum class Tls
    {
        // Encrypted; the server's certificate is not checked against a known authority.
        Required,
        // Encrypted, and the certificate must be the server's (the authority in ~/.postgresql/root.crt).
        Verified
    };

    QString host;
    int port = 5432;
    QString database = QStringLiteral("pedalo");
    QString user = QStringLiteral("pedalo");
    Tls tls = Tls::Required;

    // Why the stations cannot connect with these values, in German; empty when they can.
    QString problem() const;
    // This machine itself, by name, address or socket folder: the connection needs no encryption.
    bool isLocal() const;
    // The libpq connection string: values quoted so that none can add a setting of its own, TLS
    // required off this machine.
    QString connectionString() const;
    // "schule-server:5432/pedalo", for titles and messages.
    QString displayName() const;
    // The machine as a user entered it: the name, address or socket folder ("/run/postgresql").
    QString shownHost() const;
    // The address as windows show it: shown host, port and database ("schule-server:5432/pedalo").
    QString shownAddress() const;

    // The address a libpq connection string of settings (host=… port=… dbname=… user=… sslmode=…)
    // gives; nothing and the German reason in *error for a password in it, a setting Pedalo does
    // not take, an unencrypted connection to another machine, or a string that cannot be read.
    static std::optional<ServerAddress> fromConnectionString(const QString& text, QString* error);

    bool operator==(const ServerAddress&) const = default;
};
