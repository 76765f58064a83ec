#include "Database.h"

#include "data/engine/EngineError.h"
#include "data/engine/Table.h"

#include <QDir>
#include <QFileInfo>

Database::Database(Session& session)
    : m_session(session)
{
}

Database::~Database()
{
    for (Table* table : std::as_const(m_tables))
        table->detachDatabase();
}

void Database::connect(const QString& fileName, bool readOnly, bool exclusive)
{
    if (m_connection)
        return;
    const QString path = QDir(m_folder).filePath(fileName);
    Connection::Options options;
    // A write-protected file (a CD, a read-only share) still opens, for reading.
    options.readOnly = readOnly || (QFileInfo(path).isFile() && !QFileInfo(path).isWritable());
    options.exclusive = exclusive;
    options.busyTimeoutMs = m_busyTimeoutMs;
    m_connection = Connection::open(path, m_session, options);
}

void Database::disconnect()
{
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

qint64 Database::changeMarker() const
{
    return connection().selectValue(QStringLiteral("PRAGMA data_version")).toLongLong();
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
