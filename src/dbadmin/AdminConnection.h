#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct pg_conn;

// A libpq connection of the server's administrator, for setting the server up: queries with bound
// parameters, and the quoting libpq does for the identifiers and literals that SQL cannot bind
// (names of roles and databases, a role's password). Errors are values with the server's text.
class AdminConnection
{
public:
    struct Target
    {
        QString host; // a socket folder or a host name; empty: libpq's default
        int port = 0; // 0: libpq's default
        QString user; // empty: libpq's default, the user the process runs as
        QString database = QStringLiteral("postgres");
    };

    AdminConnection();
    ~AdminConnection();
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;

    // False with libpq's reason in error().
    bool open(const Target& target);
    QString error() const { return m_error; }

    // The rows of a query, each value as text (a null as a null QString); empty after an error.
    std::optional<QList<QStringList>> rows(const QString& sql, const QStringList& parameters = {});
    // The first value of the first row; null for none or after an error (see error()).
    QString value(const QString& sql, const QStringList& parameters = {});
    // A statement without rows; false after an error.
    bool execute(const QString& sql, const QStringList& parameters = {});

    QString quotedIdentifier(const QString& name) const;
    // The role's password as the literal of ALTER ROLE ... PASSWORD: its SCRAM-SHA-256 verifier,
    // made here, so that the password itself never reaches the server or its log. Empty on failure.
    QString passwordLiteral(const QString& role, const QString& password);

private:
    pg_conn* m_connection = nullptr;
    QString m_error;
};
