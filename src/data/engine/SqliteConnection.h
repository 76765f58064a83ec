#pragma once

#include "data/engine/Connection.h"

#include <memory>

struct sqlite3;
class QCollator;

// One open table file. This is the only class that talks to the SQLCipher C API. Each connection
// registers the collation GERMAN (QCollator, German locale) and the function casefold(text);
// SQLite brings instr itself.
class SqliteConnection : public Connection
{
public:
    // Opens `path`, trying no key, then every session password, then the session's password
    // request until an answer fits or the answer is empty.
    static std::unique_ptr<SqliteConnection> open(const QString& path, Session& session, const Options& options);
    ~SqliteConnection() override;

    void exec(const QString& sql, const QVariantList& params = {}) override;
    int changes() const override;
    qint64 lastInsertId() override;
    // The outermost transaction takes the write lock at once (BEGIN IMMEDIATE).
    void begin() override;
    void commit() override;
    void rollback() override;
    // A statement a row: in-process, the rows cost no round trips. Inside a batch without a
    // savepoint, as every write there: a failure of the disk may end the transaction as a whole.
    QList<qint64> updateUnchanged(const QString& table, const QString& keyColumn, const QStringList& columns,
        const QStringList& compared, const QList<RowUpdate>& rows) override;
    QStringList columnNames(const QString& table) override;
    QStringList indexNames(const QString& table) override;
    QString primaryKey(const QString& table) override;
    // An inserted key moves the counter by itself; a larger key given here moves it further.
    void keyInserted(const QString& table, const QString& column, qint64 key) override;
    qint64 lastKey(const QString& table, const QString& column) override;
    // SQLite counts other connections' commits in the data version.
    bool changedElsewhere() override;

    // Throws the EngineError for a SQLite result code.
    [[noreturn]] void fail(int resultCode) const;

protected:
    std::unique_ptr<Statement::Backend> prepare(const QString& sql) override;

private:
    class Backend;
    SqliteConnection(sqlite3* handle, QString path, bool readOnly, QString password);
    void configure(const Options& options);

    sqlite3* m_db;
    qint64 m_dataVersion = -1;
    std::unique_ptr<QCollator> m_collator;
};
