#pragma once

// Helpers shared by the files that implement ServerConnection; nothing outside it uses them.

#include "data/engine/ServerConnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <libpq-fe.h>
#include <memory>

namespace ServerConnectionInternals {

// "host:port/database" of a connection, for messages; a socket folder as the folder, as the
// address shows it.
inline QString displayName(PGconn* conn)
{
    return QString::fromUtf8(PQhost(conn)) + QLatin1Char(':') + QString::fromUtf8(PQport(conn)) + QLatin1Char('/')
        + QString::fromUtf8(PQdb(conn));
}

// A parameter as the server reads it: as text, which the statement's context gives its type.
QByteArray parameterText(const QVariant& value);

} // namespace ServerConnectionInternals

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
