#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class Session;

// One open connection to a tournament's table: a SQLCipher file (SqliteConnection) or a schema on
// a PostgreSQL server (ServerConnection). Above it everything is SQL with "?" parameters, and
// every failure arrives as an EngineError with the engine's codes and a German message. Both
// engines know the collation GERMAN and the functions casefold(text) and instr(text, text), so
// the same SQL sorts and finds the same on either.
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
        // How long a write waits for another station before it reports the table as locked.
        int busyTimeoutMs = 1000;
    };

    // A prepared statement; reset after every complete run so that no lock stays held.
    class Statement
    {
    public:
        enum class ColumnType
        {
            Null,
            Integer,
            Float,
            Text,
            Blob
        };

        // What each engine implements.
        class Backend
        {
        public:
            virtual ~Backend() = default;
            virtual void bind(int index, const QVariant& value) = 0;
            virtual bool step() = 0;
            virtual ColumnType columnType(int index) const = 0;
            virtual qint64 columnInt64(int index) const = 0;
            virtual double columnDouble(int index) const = 0;
            virtual QString columnText(int index) const = 0;
            virtual QByteArray columnBlob(int index) const = 0;
            virtual int columnCount() const = 0;
            virtual QString columnName(int index) const = 0;
            virtual void reset() = 0;
        };

        Statement(Connection& connection, const QString& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        void bind(int index, const QVariant& value) { m_backend->bind(index, value); } // 1-based
        void bindAll(const QVariantList& values);
        bool step() { return m_backend->step(); } // true while a row is available
        QVariant column(int index) const;
        // Typed reads of the current row, for loops over many rows that know what they expect.
        ColumnType columnType(int index) const { return m_backend->columnType(index); }
        qint64 columnInt64(int index) const { return m_backend->columnInt64(index); }
        double columnDouble(int index) const { return m_backend->columnDouble(index); }
        QString columnText(int index) const { return m_backend->columnText(index); }
        int columnCount() const { return m_backend->columnCount(); }
        QString columnName(int index) const { return m_backend->columnName(index); }
        void reset() { m_backend->reset(); }

    private:
        std::unique_ptr<Backend> m_backend;
    };

    // Opens the table file `path` (see SqliteConnection::open).
    static std::unique_ptr<Connection> open(const QString& path, Session& session, const Options& options);
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The file's path, or the server and schema, for messages.
    QString path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    // The key the file opened with; empty for an unencrypted file and for a server.
    QString password() const { return m_password; }

    virtual void exec(const QString& sql, const QVariantList& params = {}) = 0;
    QList<QVariantList> select(const QString& sql, const QVariantList& params = {});
    QVariant selectValue(const QString& sql, const QVariantList& params = {});
    // The rows the last INSERT, UPDATE or DELETE changed.
    virtual int changes() const = 0;
    // The key the last INSERT gave its row, when the row did not bring its own.
    virtual qint64 lastInsertId() = 0;

    // One row of a write of many rows at once: its key, the values of the columns written, and
    // the compared columns as a statement read them (what the engine stores, not converted).
    struct RowUpdate
    {
        qint64 key = 0;
        QVariantList values;
        QVariantList read;
    };
    // Sets `columns` of each row of `table` to its values where every one of `compared` still
    // holds what was read (null equal to null, texts by their characters), so that no change of
    // another station is overwritten. Returns the keys of the rows it did not write: changed or
    // deleted since they were read. One atomic write, as write() runs it.
    virtual QList<qint64> updateUnchanged(const QString& table, const QString& keyColumn, const QStringList& columns,
        const QStringList& compared, const QList<RowUpdate>& rows)
        = 0;

    // Nested write transactions: the outermost is the engine's write transaction, inner ones are
    // savepoints.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    int transactionDepth() const { return m_depth; }
    // Runs `work` in a transaction: committed when it returns, rolled back when it throws.
    void transaction(const std::function<void()>& work);
    // Runs one atomic write (a single statement, possibly after reads): in its own transaction,
    // or as part of the one already open, without a savepoint of its own.
    virtual void write(const std::function<void()>& work);
    // A commit whose answer the engine lost with its connection, after the commit had left: the
    // write may be saved or not. Each such commit gets a number, counting from 1; the file engine
    // never has one.
    virtual qint64 lostCommits() const { return 0; }
    // Whether lost commit `number` saved its transaction. Asks the server first when that is not
    // known yet, and throws ConnectionLost while it cannot be asked: a write tried again after
    // such a commit looks here first, so that it is never saved twice.
    virtual bool commitSaved(qint64 number)
    {
        Q_UNUSED(number);
        return false;
    }

    // The stored columns of `table`, in their order; empty when there is no such table.
    virtual QStringList columnNames(const QString& table) = 0;
    // The secondary indexes of `table`, by name.
    virtual QStringList indexNames(const QString& table) = 0;
    // Whether this connection may change the records of `table`; a file's write protection is
    // the connection's read-only state.
    virtual bool mayWrite(const QString& table)
    {
        Q_UNUSED(table);
        return !isReadOnly();
    }
    // The column of the table's primary key; empty when it has none.
    virtual QString primaryKey(const QString& table) = 0;
    // After an INSERT that brought its own `key` for the table's key column: the engine's counter
    // goes past it, so the next record without a key never gets a number already given.
    virtual void keyInserted(const QString& table, const QString& column, qint64 key)
    {
        Q_UNUSED(table);
        Q_UNUSED(column);
        Q_UNUSED(key);
    }
    // The last key the engine's counter for the table's key column gave (or was moved up to); 0
    // when it gave none.
    virtual qint64 lastKey(const QString& table, const QString& column) = 0;
    // Appended to a SELECT of one record that a write compares with: inside the write's
    // transaction no other station may change the record until it commits.
    virtual QString lockingRead() const { return {}; }
    // Whether another connection (another station) has committed a change to the tournament since
    // the last call; the first call only starts looking. This connection's own writes never count.
    virtual bool changedElsewhere() = 0;
    // Tells the other stations of a write they would not notice by themselves (one beside the
    // tables they watch); part of the open transaction.
    virtual void announceChange() { }

protected:
    Connection(QString path, bool readOnly, QString password);
    virtual std::unique_ptr<Statement::Backend> prepare(const QString& sql) = 0;

    int m_depth = 0;

private:
    QString m_path;
    bool m_readOnly;
    QString m_password;
};
