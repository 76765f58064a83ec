#include "AdminConnection.h"

#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace {
QString libpqText(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}
} // namespace

AdminConnection::AdminConnection() = default;

AdminConnection::~AdminConnection()
{
    if (m_connection)
        PQfinish(m_connection);
}

bool AdminConnection::open(const Target& target)
{
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.emplace_back(value.toUtf8());
        }
    };
    add("host", target.host);
    add("port", target.port > 0 ? QString::number(target.port) : QString());
    add("user", target.user);
    add("dbname", target.database);
    add("application_name", QStringLiteral("pedalo-cli server init"));
    add("client_encoding", QStringLiteral("UTF8"));
    std::vector<const char*> keyPointers;
    std::vector<const char*> valuePointers;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    m_connection = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        m_error = libpqText(PQerrorMessage(m_connection));
        PQfinish(m_connection);
        m_connection = nullptr;
        return false;
    }
    return true;
}

std::optional<QList<QStringList>> AdminConnection::rows(const QString& sql, const QStringList& parameters)
{
    if (!m_connection) {
        m_error = QStringLiteral("not connected");
        return std::nullopt;
    }
    std::vector<QByteArray> texts;
    for (const QString& parameter : parameters)
        texts.push_back(parameter.toUtf8());
    std::vector<const char*> values;
    for (const QByteArray& text : texts)
        values.push_back(text.constData());
    PGresult* result = PQexecParams(
        m_connection, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        m_error = libpqText(PQresultErrorMessage(result));
        if (m_error.isEmpty())
            m_error = libpqText(PQerrorMessage(m_connection));
        PQclear(result);
        return std::nullopt;
    }
    QList<QStringList> table;
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList line;
        for (int column = 0; column < PQnfields(result); ++column)
            line.append(
                PQgetisnull(result, row, column) ? QString() : QString::fromUtf8(PQgetvalue(result, row, column)));
        table.append(line);
    }
    PQclear(result);
    return table;
}

QString AdminConnection::value(const QString& sql, const QStringList& parameters)
{
    const std::optional<QList<QStringList>> table = rows(sql, parameters);
    if (!table || table->isEmpty())
        return QString();
    return table->first().value(0);
}

bool AdminConnection::execute(const QString& sql, const QStringList& parameters)
{
    return rows(sql, parameters).has_value();
}

QString AdminConnection::quotedIdentifier(const QString& name) const
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = PQescapeIdentifier(m_connection, utf8.constData(), size_t(utf8.size()));
    const QString result = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    return result;
}

QString AdminConnection::passwordLiteral(const QString& role, const QString& password)
{
    char* verifier = PQencryptPasswordConn(
        m_connection, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier) {
        m_error = libpqText(PQerrorMessage(m_connection));
        return QString();
    }
    char* literal = PQescapeLiteral(m_connection, verifier, strlen(verifier));
    PQfreemem(verifier);
    const QString result = literal ? QString::fromUtf8(literal) : QString();
    PQfreemem(literal);
    return result;
}
