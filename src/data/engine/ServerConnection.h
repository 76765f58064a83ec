#pragma once

#include "data/engine/Connection.h"

#include <QHash>
#include <memory>
#include <optional>

struct pg_conn;

// One tournament's schema on a PostgreSQL server, through libpq. The SQL of the program is
// translated for the server (ServerSql); texts compare with the schema's collation GERMAN (ICU,
// German), and the schema holds casefold(text) and instr(text, text) as the file engine has them.
//
// A write reads the record it compares with FOR UPDATE, so no other station changes it before the
// commit; waiting longer than the busy timeout for another station's lock reports the table as
// locked. A connection the server ended (a restart, a network failure) reports ConnectionLost
// once, with whatever its open transaction held undone, and connects again at the next use. One
// that ended after a COMMIT left, before its answer came, asks the server on the new connection
// whether that transaction committed: saved, the commit succeeds; while the server cannot be
// asked, it stays a lost commit (see Connection::lostCommits) until it can.
class ServerConnection : public Connection
{
public:
    // Connects with `connectionString` (no password: ~/.pgpass, the session's server password, or
    // the session's password request supply one) and works in `schema`. An exclusive connection
    // keeps every other station out of the tournament until it closes; any other keeps exclusive
    // ones out.
    static std::unique_ptr<ServerConnection> open(
        const QString& connectionString, const QString& schema, Session& session, const Options& options);
    // The connection string as the program connects with it: TLS required unless the server is
    // this machine or the string asks for another mode.
    static QString withDefaults(const QString& connectionString);
    ~ServerConnection() override;

    void exec(const QString& sql, const QVariantList& params = {}) override;
    // Runs SQL exactly as written, "$1" parameters and names untouched: for names that keep their
    // case (a schema's) and for function bodies.
    void execVerbatim(const QString& sql, const QVariantList& params = {});
    int changes() const override { return m_changes; }
    qint64 lastInsertId() override;
    void begin() override;
    void commit() override;
    void rollback() override;
    // One UPDATE from arrays of the rows' values: a round trip for all of them, the comparison
    // made by the server on the row it is about to change.
    QList<qint64> updateUnchanged(const QString& table, const QString& keyColumn, const QStringList& columns,
        const QStringList& compared, const QList<RowUpdate>& rows) override;
    QStringList columnNames(const QString& table) override;
    QStringList indexNames(const QString& table) override;
    QString primaryKey(const QString& table) override;
    // The server user's rights: a user who may only read opens the tournament read-only.
    bool mayWrite(const QString& table) override;
    // Always with a savepoint inside an open transaction (see the source).
    void write(const std::function<void()>& work) override;
    qint64 lostCommits() const override { return m_lostCommits; }
    bool commitSaved(qint64 number) override;
    void keyInserted(const QString& table, const QString& column, qint64 key) override;
    qint64 lastKey(const QString& table, const QString& column) override;
    QString lockingRead() const override { return QStringLiteral(" FOR UPDATE"); }
    // Listens from the first call on; then takeChanges. Every few calls it also asks whether the
    // tournament is still on the server, and throws TableMissing once it was deleted there.
    bool changedElsewhere() override;
    // How many looks for changes go by between two questions whether the tournament is there.
    static constexpr int looksPerPresenceCheck = 5;
    void announceChange() override;

    QString schema() const { return m_schema; }
    // From now on (and after every reconnection) the connection hears of other stations' writes
    // to the tournament.
    void listenForChanges();
    // Whether another station wrote to the tournament since the last call; reads what the socket
    // holds without waiting.
    bool takeChanges();
    // The socket the connection reads from, for a caller that waits for changes.
    int socket() const;

protected:
    std::unique_ptr<Statement::Backend> prepare(const QString& sql) override;

private:
    class Backend;
    class Result;
    ServerConnection(
        pg_conn* handle, QString connectionString, QString schema, QString password, const Options& options);
    static pg_conn* connect(const QString& connectionString, const QString& password);
    static bool answers(const QString& connectionString);
    void configure();
    // Connects again when the server ended the connection and no transaction was lost with it.
    void ensureConnected();
    // The same without waiting, a step at each call; true once connected again.
    bool reconnectInBackground();
    // What a new connection does first, after one was lost.
    void connectedAgain();
    // Asks the server how the transaction of the lost commit ended; false while that is unknown.
    bool settleLostCommit();
    // A statement run more than once is prepared on the server at its second run, so that the
    // server parses and plans it once; `name` is empty until then and after a reconnection.
    struct Prepared
    {
        QByteArray name;
        int connection = -1;
        int runs = 0;
    };
    Result run(const QByteArray& sql, const QVariantList& params, Prepared* prepared = nullptr);
    // Sends the deferred statements and then `sql` in one round trip.
    Result runAfterDeferred(const QByteArray& sql, const QVariantList& params, const Prepared* prepared);
    // The statement's server name when it is prepared on this connection (preparing it now if it
    // runs for the second time), else empty.
    QByteArray preparedName(const QByteArray& sql, int parameters, Prepared* prepared);
    [[noreturn]] void failWith(const Result& result);

    pg_conn* m_conn;
    QString m_connectionString;
    QString m_schema;
    QString m_serverPassword;
    Options m_options;
    int m_changes = 0;
    // The connection broke inside a transaction: every statement fails until it is unwound.
    bool m_broken = false;
    bool m_listening = false;
    int m_looksSincePresenceCheck = 0;
    enum class Reconnect
    {
        Idle,
        Writing,
        Reading
    };
    Reconnect m_reconnect = Reconnect::Idle;
    // The COMMIT whose answer was lost, until the server told how its transaction ended: the
    // transaction's id and the server process that ran it. Then the outcome of each, by number.
    struct LostCommit
    {
        qint64 number = 0;
        QByteArray transaction;
        int backend = 0;
    };
    std::optional<LostCommit> m_lostCommit;
    qint64 m_lostCommits = 0;
    QHash<qint64, bool> m_lostCommitSaved;
    // The savepoints that writes inside a batch open and release, sent only with the next
    // statement: a record of a batch then costs two round trips to the server instead of four.
    QList<QByteArray> m_deferred;
    // Counts the connections made: a new one holds no prepared statement of an earlier one.
    int m_connections = 0;
    int m_preparedCount = 0;
    // Prepared statements no longer used, given up with the next statement sent; and a token the
    // statements hold to see whether the connection is still there.
    QList<QByteArray> m_discarded;
    std::shared_ptr<ServerConnection*> m_alive = std::make_shared<ServerConnection*>(this);
    // The types of each table's columns (lower-case names) that updateUnchanged() casts its arrays
    // to, read once per table: a recalculation writes hundreds of batches.
    QHash<QString, QHash<QString, QString>> m_columnTypes;
};
