#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QCollator;
class Session;

// One open table file. This is the only class that talks to the SQLCipher C API: above it
// everything is SQL with bound parameters, and every failure arrives as an EngineError with
// the engine's codes and a German message (SqliteErrors). Each connection registers the collation GERMAN (QCollator, German
// locale) and the function casefold(text).
class Connection
{
public:
    struct Options
    {
        bool readOnly = false;
        // Holds the file's lock until the connection closes, so no other process can use it.
        bool exclusive = false;
        // Creates a missing file, encrypted with `password` when that is not empty.
        bool create = false;
        QString password;
        int busyTimeoutMs = 1000;
    };

    // A prepared statement; reset after every complete run so that no lock stays held.
    class Statement
    {
    public:
        Statement(Connection& connection, const QString& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        void bind(int index, const QVariant& value); // 1-based
        void bindAll(const QVariantList& values);
        bool step(); // true while a row is available
        QVariant column(int index) const;
        // Typed reads of the current row, for loops over many rows that know what they expect.
        enum class ColumnType
        {
            Null,
            Integer,
            Float,
            Text,
            Blob
        };
        ColumnType columnType(int index) const;
        qint64 columnInt64(int index) const;
        double columnDouble(int index) const;
        QString columnText(int index) const;
        int columnCount() const;
        QString columnName(int index) const;
        void reset();

    private:
        // What a parameter holds: set is false for NULL; bytes is a text or blob SQLite reads in place.
        struct Value
        {
            bool set = false;
            QByteArray bytes;
        };

        Connection& m_connection;
        sqlite3_stmt* m_statement = nullptr;
        std::vector<Value> m_values;
    };

    // Opens `path`, trying no key, then every session password, then the session's password
    // request until an answer fits or the answer is empty.
    static std::unique_ptr<Connection> open(const QString& path, Session& session, const Options& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    // The key the file opened with; empty for an unencrypted file.
    QString password() const { return m_password; }

    void exec(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});
    QVariant selectValue(const QString& sql, const QVariantList& params = {});
    int changes() const;
    qint64 lastInsertId() const;

    // Nested write transactions: the outermost takes the write lock at once (BEGIN IMMEDIATE),
    // inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Runs `work` in a transaction: committed when it returns, rolled back when it throws.
    void transaction(const std::function<void()>& work);
    // Runs one atomic write (a single statement, possibly after reads): in its own transaction,
    // or as part of the one already open, without a savepoint of its own.
    void write(const std::function<void()>& work);

    // Throws the EngineError for a SQLite result code and this connection's message.
    [[noreturn]] void fail(int resultCode) const;

private:
    Connection(sqlite3* handle, QString path, bool readOnly, QString password);
    void configure(const Options& options);

    sqlite3* m_db;
    QString m_path;
    bool m_readOnly;
    QString m_password;
    std::unique_ptr<QCollator> m_collator;
    int m_depth = 0;
};
