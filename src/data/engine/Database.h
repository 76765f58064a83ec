#pragma once

#include "data/engine/Connection.h"
#include "data/engine/DatabaseLocation.h"

#include <QList>
#include <QString>
#include <memory>

class Session;
class Table;

// A tournament's location (a database folder or a schema on a server) and the one connection to
// its table. Tables and queries of the data module open through it; disconnecting closes its
// tables first (their before-close events run).
class Database
{
public:
    explicit Database(Session& session);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Session& session() const { return m_session; }
    void setFolder(const QString& folder) { m_location = DatabaseLocation::inFolder(folder); }
    // Empty for a tournament on a server.
    QString folder() const { return m_location.folder; }
    void setLocation(const DatabaseLocation& location) { m_location = location; }
    const DatabaseLocation& location() const { return m_location; }
    // How long a write waits for another process before it reports the table as locked.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Opens the folder's file `fileName`, or the server's schema; nothing happens when it is open already.
    void connect(const QString& fileName, bool readOnly = false, bool exclusive = false);
    void disconnect();
    bool isConnected() const { return m_connection != nullptr; }
    // Throws when the database is not connected.
    Connection& connection() const;

    // A transaction around several posts: one write lock and one disk flush for all of them.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_connection && m_connection->transactionDepth() > 0; }
    // A text the tournament keeps beside its table (its settings on a server), null when there is
    // none; and storing one in place of the old. Both throw like a read and a write.
    QString storedText(const QString& key) const;
    void storeText(const QString& key, const QString& text);
    // Whether another connection (another station) has committed a change since the last call;
    // the first call after connecting only starts looking. Throws like a read.
    bool changedElsewhere();

private:
    friend class Table;
    void attach(Table* table) { m_tables.append(table); }
    void detach(Table* table) { m_tables.removeAll(table); }

    Session& m_session;
    DatabaseLocation m_location;
    int m_busyTimeoutMs = 1000;
    std::unique_ptr<Connection> m_connection;
    QList<Table*> m_tables;
};
