#include "Database.h"

#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/Table.h"

#include <QDir>
#include <QFileInfo>

Database::Database(Session& session)
    : m_session(session)
{
}

Database::~Database()
{
    // Clears each table's back pointer, so that a table outliving the database does not detach
    // from a destroyed object. It runs before the connection member is destroyed.
    for (Table* table : std::as_const(m_tables))
        table->detachDatabase();
}

void Database::connect(const QString& fileName, bool readOnly, bool exclusive)
{
    if (m_connection)
        return;
    Connection::Options options;
    options.exclusive = exclusive;
    options.busyTimeoutMs = m_busyTimeoutMs;
    if (m_location.isServer()) {
        options.readOnly = readOnly;
        m_connection = ServerConnection::open(m_location.connectionString, m_location.schema, m_session, options);
        return;
    }
    const QString path = QDir(m_location.folder).filePath(fileName);
    // A write-protected file (a CD, a read-only share) still opens, for reading.
    options.readOnly = readOnly || (QFileInfo(path).isFile() && !QFileInfo(path).isWritable());
    m_connection = Connection::open(path, m_session, options);
}

void Database::disconnect()
{
    // A copy, because before-close handlers run in the loop and may create or destroy tables,
    // which changes m_tables.
    const QList<Table*> tables = m_tables;
    for (Table* table : tables)
        table->close();
    m_connection.reset();
}

Connection& Database::connection() const
{
    if (!m_connection)
        throw EngineError(EngineError::InvalidOperation, QStringLiteral("Die Datenbank ist nicht verbunden"));
    return *m_connection;
}

QString Database::storedText(const QString& key) const
{
    return connection().selectValue(QStringLiteral("SELECT value FROM engine_meta WHERE key = ?"), {key}).toString();
}

void Database::storeText(const QString& key, const QString& text)
{
    // Portable SQL, so that both engines run the same statements in one write.
    Connection& target = connection();
    target.transaction([&] {
        target.exec(QStringLiteral("DELETE FROM engine_meta WHERE key = ?"), {key});
        target.exec(QStringLiteral("INSERT INTO engine_meta (key, value) VALUES (?, ?)"), {key, text});
        target.announceChange();
    });
}

bool Database::changedElsewhere()
{
    return connection().changedElsewhere();
}

void Database::startTransaction()
{
    connection().begin();
}

void Database::commit()
{
    connection().commit();
}

void Database::rollback()
{
    connection().rollback();
}
