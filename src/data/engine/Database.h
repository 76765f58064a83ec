#pragma once

#include "data/engine/Connection.h"

#include <QList>
#include <QString>
#include <memory>

class Session;
class Table;

// A database folder and the one connection to its table file. Tables and queries of the data
// module open through it; disconnecting closes its tables first (their before-close events run).
class Database
{
public:
    explicit Database(Session& session);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Session& session() const { return m_session; }
    void setFolder(const QString& folder) { m_folder = folder; }
    QString folder() const { return m_folder; }
    // How long a write waits for another process before it reports the table as locked.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Opens the folder's file `fileName`; nothing happens when it is open already.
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
    // A number that changes whenever another connection (another station) has committed a change
    // since the last call; this connection's own changes leave it alone. Throws like a read.
    qint64 changeMarker() const;

private:
    friend class Table;
    void attach(Table* table) { m_tables.append(table); }
    void detach(Table* table) { m_tables.removeAll(table); }

    Session& m_session;
    QString m_folder;
    int m_busyTimeoutMs = 1000;
    std::unique_ptr<Connection> m_connection;
    QList<Table*> m_tables;
};
