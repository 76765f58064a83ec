#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerErrors.h"
#include "data/engine/ServerSql.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "data/engine/WriteBatch.h"
#include "support/PostgresServer.h"
#include "support/ServerProxy.h"
#include "support/TableFixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What only the server engine does: its SQL, its connection string, its passwords, and a
// connection the server ends while the program works.
class TestServerConnection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Session m_session;
    DatabaseLocation m_location;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Table> m_table;
    QList<int> m_codes;
    std::unique_ptr<ServerProxy> m_proxy;

    enum Write
    {
        Saves, // inserts one record
        FailsAfterSaving, // inserts one record, then a statement fails
        FailsAtOnce, // its first statement fails
        RunsNothing,
        NestedSaves, // inserts one record inside a write of its own
        NestedFails // inserts one record, then a write inside it fails, which the outer one catches
    };

    PostgresServer& server() { return PostgresServer::shared(); }

    int count()
    {
        const std::unique_ptr<Connection> other = TableFixture::open(m_location, m_session);
        return other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt();
    }

    // Ends this station's connection on the server's side, as a network failure or an
    // administrator does; returns once the server process is gone.
    void terminateConnection() { terminateConnection(m_database->connection()); }
    void terminateConnection(Connection& connection)
    {
        const QString pid = connection.selectValue(QStringLiteral("SELECT pg_backend_pid()")).toString();
        QString error;
        QVERIFY2(server().execute(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid), &error),
            qPrintable(error));
    }

    bool insert(const QString& name)
    {
        m_table->append();
        m_table->setValue(QStringLiteral("Name"), name);
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Vera"));
        return m_table->post();
    }

    // The first names of the stored records, by number, read past the proxy.
    QStringList storedFirstNames()
    {
        const std::unique_ptr<Connection> other = TableFixture::open(m_location, m_session);
        QStringList names;
        for (const QVariantList& row : other->select(QStringLiteral("SELECT Vorname FROM teilnehmer ORDER BY Nr")))
            names << row.value(0).toString();
        return names;
    }

    // The test's tournament, reached through the proxy.
    DatabaseLocation throughProxy() const
    {
        return DatabaseLocation::onServer(m_proxy->connectionString(), m_location.schema);
    }

    // Password logins for `user` over the socket, before the trust every other user has.
    void requirePassword(const QString& user)
    {
        const QString hba = server().dataFolder() + QStringLiteral("/pg_hba.conf");
        QFile file(hba);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rest = file.readAll();
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("local all " + user.toUtf8() + " scram-sha-256\n" + rest);
        file.close();
        QString error;
        QVERIFY2(server().execute(QStringLiteral("SELECT pg_reload_conf()"), &error), qPrintable(error));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(server().isRunning(), qPrintable(server().error()));
        QString error;
        QVERIFY2(server().execute(QStringLiteral("CREATE ROLE kassenwart LOGIN PASSWORD 'richtig'"), &error),
            qPrintable(error));
        requirePassword(QStringLiteral("kassenwart"));
        m_proxy = std::make_unique<ServerProxy>(server());
        QVERIFY(m_proxy->start());
    }

    void init()
    {
        m_location = TableFixture::location(TableFixture::Engine::Server, QString());
        TableFixture::create(m_location, m_session, {});
        m_database = std::make_unique<Database>(m_session);
        m_database->setLocation(m_location);
        m_table = std::make_unique<Table>(*m_database, TableFixture::definition());
        m_table->open();
        m_codes.clear();
    }

    void cleanup()
    {
        m_table.reset();
        m_database.reset();
        m_proxy->cutAtNextCommit(ServerProxy::Cut::Never);
        m_proxy->setRefusing(false);
        m_proxy->setHoldingClosed(false);
    }

    void translatesTheProgramsSql_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::newRow("parameters") << "SELECT a FROM t WHERE b = ? AND c IN (?, ?)"
                                    << "SELECT a FROM t WHERE b = $1 AND c IN ($2, $3)";
        QTest::newRow("mark in text") << "SELECT 'wer?', ?"
                                      << "SELECT 'wer?', $1";
        QTest::newRow("quote in text") << "SELECT 'it''s ?', ?"
                                       << "SELECT 'it''s ?', $1";
        QTest::newRow("quoted names") << "SELECT \"Name\" FROM \"Teil\"\"nehmer\""
                                      << "SELECT \"name\" FROM \"teil\"\"nehmer\"";
        QTest::newRow("umlaut in a name") << "SELECT \"Größe\""
                                          << "SELECT \"größe\"";
        QTest::newRow("text keeps its case") << "SELECT 'Name'"
                                             << "SELECT 'Name'";
        QTest::newRow("comments") << "SELECT 1 -- wer?\n, ? /* ob? */"
                                  << "SELECT 1 -- wer?\n, $1 /* ob? */";
        QTest::newRow("null first") << "SELECT a FROM t ORDER BY a"
                                    << "SELECT a FROM t ORDER BY a NULLS FIRST";
        QTest::newRow("descending, then limit") << "SELECT a FROM t ORDER BY a DESC, b LIMIT 1"
                                                << "SELECT a FROM t ORDER BY a DESC NULLS LAST, b NULLS FIRST LIMIT 1";
        QTest::newRow("comma in an expression") << "SELECT a FROM t ORDER BY coalesce(a, b), c"
                                                << "SELECT a FROM t ORDER BY coalesce(a, b) NULLS FIRST, c NULLS FIRST";
        QTest::newRow("in parentheses") << "SELECT string_agg(n, ',' ORDER BY n) FROM t"
                                        << "SELECT string_agg(n, ',' ORDER BY n NULLS FIRST) FROM t";
        QTest::newRow("null place given") << "SELECT a FROM t ORDER BY a NULLS LAST"
                                          << "SELECT a FROM t ORDER BY a NULLS LAST";
        QTest::newRow("order in a line of its own")
            << "SELECT *\nFROM t\nORDER BY Gruppe, Name\n"
            << "SELECT *\nFROM t\nORDER BY Gruppe NULLS FIRST, Name NULLS FIRST\n";
    }

    void translatesTheProgramsSql()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QCOMPARE(QString::fromUtf8(ServerSql::translate(sql)), server);
    }

    // The server's SQLSTATE as the codes the program reacts to; every message says what to do.
    void serverErrorsAreTheEnginesCodes_data()
    {
        QTest::addColumn<QByteArray>("sqlState");
        QTest::addColumn<int>("code");
        QTest::newRow("unique key") << QByteArray("23505") << int(EngineError::DuplicateKey);
        QTest::newRow("lock timeout") << QByteArray("55P03") << int(EngineError::TableLocked);
        QTest::newRow("deadlock") << QByteArray("40P01") << int(EngineError::TableLocked);
        QTest::newRow("serialization") << QByteArray("40001") << int(EngineError::TableLocked);
        QTest::newRow("connection failure") << QByteArray("08006") << int(EngineError::ConnectionLost);
        QTest::newRow("administrator ended it") << QByteArray("57P01") << int(EngineError::ConnectionLost);
        QTest::newRow("no right") << QByteArray("42501") << int(EngineError::ReadOnly);
        QTest::newRow("read-only transaction") << QByteArray("25006") << int(EngineError::ReadOnly);
        QTest::newRow("no such table") << QByteArray("42P01") << int(EngineError::TableMissing);
        QTest::newRow("text too long") << QByteArray("22001") << int(EngineError::InvalidValue);
        QTest::newRow("tournament exists") << QByteArray("42P06") << int(EngineError::FileError);
        QTest::newRow("anything else") << QByteArray("42601") << int(EngineError::ServerError);
    }

    void serverErrorsAreTheEnginesCodes()
    {
        QFETCH(QByteArray, sqlState);
        QFETCH(int, code);
        const EngineError error = ServerErrors::toEngineError(sqlState);
        QCOMPARE(error.code(), code);
        QVERIFY2(error.message().contains(QLatin1Char('\r')), qPrintable(error.message()));
        if (code == EngineError::ServerError)
            QVERIFY(error.message().contains(QString::fromLatin1(sqlState)));
    }

    void connectionStringRequiresTlsOffThisMachine_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        QTest::newRow("other machine") << "host=schule-server dbname=pedalo"
                                       << "host=schule-server dbname=pedalo sslmode=require";
        QTest::newRow("address") << "hostaddr=10.0.0.5 dbname=pedalo"
                                 << "hostaddr=10.0.0.5 dbname=pedalo sslmode=require";
        QTest::newRow("one of several") << "host=localhost,schule-server"
                                        << "host=localhost,schule-server sslmode=require";
        QTest::newRow("mode given") << "host=schule-server sslmode=verify-full"
                                    << "host=schule-server sslmode=verify-full";
        QTest::newRow("uri") << "postgresql://schule-server/pedalo"
                             << "postgresql://schule-server/pedalo?sslmode=require";
        QTest::newRow("uri with settings") << "postgresql://schule-server/pedalo?connect_timeout=5"
                                           << "postgresql://schule-server/pedalo?connect_timeout=5&sslmode=require";
        QTest::newRow("socket") << "host=/run/postgresql dbname=pedalo"
                                << "host=/run/postgresql dbname=pedalo";
        QTest::newRow("localhost") << "host=localhost dbname=pedalo"
                                   << "host=localhost dbname=pedalo";
        QTest::newRow("loopback") << "host=127.0.0.1"
                                  << "host=127.0.0.1";
        QTest::newRow("loopback v6") << "host=::1"
                                     << "host=::1";
        QTest::newRow("no host") << "dbname=pedalo"
                                 << "dbname=pedalo";
    }

    void connectionStringRequiresTlsOffThisMachine()
    {
        QFETCH(QString, given);
        QFETCH(QString, used);
        QCOMPARE(ServerConnection::withDefaults(given), used);
    }

    // The server ends the connection between two saves: the save that met the loss is reported
    // and, tried again, made on a new connection; nothing reported saved is missing.
    void lostConnectionLosesNothingReportedSaved_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::newRow("tried again") << true;
        QTest::newRow("given up") << false;
    }

    void lostConnectionLosesNothingReportedSaved()
    {
        QFETCH(bool, retry);
        m_table->events().postError = [&](Table&, const EngineError& error) {
            m_codes.append(error.code());
            return retry ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
        };
        int saved = 0;
        for (int i = 0; i < 6; ++i) {
            if (i == 3)
                terminateConnection();
            if (insert(QStringLiteral("Name%1").arg(i)))
                ++saved;
            else
                m_table->cancel();
        }
        QCOMPARE(m_codes, QList<int> {EngineError::ConnectionLost});
        QCOMPARE(saved, retry ? 6 : 5);
        QCOMPARE(count(), saved);
        m_table->refresh();
        QCOMPARE(m_table->recordCount(), saved);
    }

    // Inside a batch the saves since its start go with the connection: the end of the batch says
    // so instead of reporting them saved, and the next batch works on a new connection.
    void lostConnectionInABatchIsReportedAtItsEnd()
    {
        m_table->events().postError = [&](Table&, const EngineError& error) {
            m_codes.append(error.code());
            return Table::ErrorAction::Abort;
        };
        {
            WriteBatch batch(*m_database);
            QVERIFY(batch.begin());
            QVERIFY(insert(QStringLiteral("Erster")));
            QVERIFY(insert(QStringLiteral("Zweiter")));
            terminateConnection();
            QVERIFY(!insert(QStringLiteral("Dritter")));
            m_table->cancel();
            try {
                batch.finish();
                QFAIL("the batch ended as saved");
            } catch (const EngineError& error) {
                QCOMPARE(error.code(), int(EngineError::ConnectionLost));
            }
        }
        QCOMPARE(m_codes, QList<int> {EngineError::ConnectionLost});
        QVERIFY(!m_database->inTransaction());
        QCOMPARE(count(), 0);
        WriteBatch batch(*m_database);
        QVERIFY(batch.begin());
        QVERIFY(insert(QStringLiteral("Vierter")));
        batch.finish();
        QCOMPARE(count(), 1);
    }

    // The connection breaks while a save commits: before the COMMIT reached the server, or after
    // the server committed and before its answer came back; the server is back at once or stays
    // out of reach for the first try again. A save reported saved is stored with the number it
    // was given; one that is not is saved by trying again; none is stored twice, and while the
    // server cannot be asked whether it committed, trying again stores nothing.
    void lostCommitSavesOnce_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("away");
        // A part of each message the error event is given, and the first names stored then.
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("storedMeanwhile");
        QTest::addColumn<QStringList>("stored");
        const int beforeCommit = int(ServerProxy::Cut::BeforeCommit);
        const int afterCommit = int(ServerProxy::Cut::AfterCommit);
        const QString notSaved("wurde nicht gespeichert");
        const QString unknown("ist nicht bekannt");
        const QStringList before {"Vera"};
        const QStringList after {"Veronika"};
        QTest::newRow("insert, lost before COMMIT")
            << beforeCommit << false << false << QStringList {notSaved} << QStringList {""} << before;
        QTest::newRow("insert, lost after COMMIT")
            << afterCommit << false << false << QStringList {} << QStringList {} << before;
        QTest::newRow("insert, lost before COMMIT, server away")
            << beforeCommit << false << true << QStringList {unknown, unknown} << QStringList {"", ""} << before;
        QTest::newRow("insert, lost after COMMIT, server away")
            << afterCommit << false << true << QStringList {unknown, unknown} << QStringList {"Vera", "Vera"} << before;
        QTest::newRow("edit, lost before COMMIT")
            << beforeCommit << true << false << QStringList {notSaved} << before << after;
        QTest::newRow("edit, lost after COMMIT")
            << afterCommit << true << false << QStringList {} << QStringList {} << after;
        QTest::newRow("edit, lost before COMMIT, server away")
            << beforeCommit << true << true << QStringList {unknown, unknown} << QStringList {"Vera", "Vera"} << after;
        QTest::newRow("edit, lost after COMMIT, server away")
            << afterCommit << true << true << QStringList {unknown, unknown} << QStringList {"Veronika", "Veronika"}
            << after;
    }

    void lostCommitSavesOnce()
    {
        QFETCH(int, cut);
        QFETCH(bool, editing);
        QFETCH(bool, away);
        QFETCH(QStringList, told);
        QFETCH(QStringList, storedMeanwhile);
        QFETCH(QStringList, stored);
        Database database(m_session);
        database.setLocation(throughProxy());
        Table table(database, TableFixture::definition());
        table.open();
        const auto setNames = [&](const QString& firstName) {
            QVERIFY(table.setValue(QStringLiteral("Name"), QStringLiteral("Weber")));
            QVERIFY(table.setValue(QStringLiteral("Vorname"), firstName));
        };
        if (editing) {
            table.append();
            setNames(QStringLiteral("Vera"));
            QVERIFY(table.post());
        }
        QStringList messages;
        QStringList meanwhile;
        table.events().postError = [&](Table&, const EngineError& error) {
            m_codes.append(error.code());
            messages.append(error.message());
            meanwhile.append(storedFirstNames().join(QLatin1Char(',')));
            // Back for the second try again.
            m_proxy->setRefusing(away && messages.size() < 2);
            return messages.size() < 5 ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
        };
        if (editing) {
            QVERIFY(table.edit());
            QVERIFY(table.setValue(QStringLiteral("Vorname"), QStringLiteral("Veronika")));
        } else {
            table.append();
            setNames(QStringLiteral("Vera"));
        }
        m_proxy->cutAtNextCommit(ServerProxy::Cut(cut));
        m_proxy->setRefusing(away);
        const int cutsBefore = m_proxy->cuts();
        QVERIFY(table.post());
        QCOMPARE(m_proxy->cuts(), cutsBefore + 1);
        QCOMPARE(messages.size(), told.size());
        for (qsizetype i = 0; i < told.size(); ++i)
            QVERIFY2(messages.at(i).contains(told.at(i)), qPrintable(messages.at(i)));
        QCOMPARE(m_codes, QList<int>(told.size(), EngineError::ConnectionLost));
        QCOMPARE(meanwhile, storedMeanwhile);
        QCOMPARE(storedFirstNames(), stored);
        // The record shown is the stored one, with its number.
        const std::unique_ptr<Connection> other = TableFixture::open(m_location, m_session);
        QCOMPARE(table.value(QStringLiteral("Nr")).toLongLong(),
            other->selectValue(QStringLiteral("SELECT Nr FROM teilnehmer")).toLongLong());
        table.refresh();
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.value(QStringLiteral("Vorname")).toString(), stored.first());
    }

    // A batch (an import, a recalculation) whose COMMIT loses its answer: its end says saved
    // exactly when the server committed it, or that this is not known while the server is out
    // of reach; the next batch works on a new connection.
    void lostCommitOfABatch_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("away");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("stored");
        const int beforeCommit = int(ServerProxy::Cut::BeforeCommit);
        const int afterCommit = int(ServerProxy::Cut::AfterCommit);
        QTest::newRow("lost before COMMIT") << beforeCommit << false << QString("wurde nicht gespeichert") << 0;
        QTest::newRow("lost after COMMIT") << afterCommit << false << QString() << 3;
        QTest::newRow("lost before COMMIT, server away") << beforeCommit << true << QString("ist nicht bekannt") << 0;
        QTest::newRow("lost after COMMIT, server away") << afterCommit << true << QString("ist nicht bekannt") << 3;
    }

    void lostCommitOfABatch()
    {
        QFETCH(int, cut);
        QFETCH(bool, away);
        QFETCH(QString, told);
        QFETCH(int, stored);
        Database database(m_session);
        database.setLocation(throughProxy());
        Table table(database, TableFixture::definition());
        table.open();
        const auto save = [&](const QString& name) {
            table.append();
            QVERIFY(table.setValue(QStringLiteral("Name"), name));
            QVERIFY(table.setValue(QStringLiteral("Vorname"), QStringLiteral("Vera")));
            QVERIFY(table.post());
        };
        QString message;
        {
            WriteBatch batch(database);
            QVERIFY(batch.begin());
            for (const QString name : {"Erster", "Zweiter", "Dritter"})
                save(name);
            m_proxy->cutAtNextCommit(ServerProxy::Cut(cut));
            m_proxy->setRefusing(away);
            try {
                batch.finish();
            } catch (const EngineError& error) {
                QCOMPARE(error.code(), int(EngineError::ConnectionLost));
                message = error.message();
            }
        }
        QVERIFY2(told.isEmpty() ? message.isEmpty() : message.contains(told), qPrintable(message));
        QVERIFY(!database.inTransaction());
        m_proxy->setRefusing(false);
        QCOMPARE(count(), stored);
        WriteBatch batch(database);
        QVERIFY(batch.begin());
        save(QStringLiteral("Vierter"));
        batch.finish();
        QCOMPARE(count(), stored + 1);
    }

    // An exclusive opening (maintenance) lets go of the tournament as it closes, even while the
    // server has not yet noticed its connection ended: the next opening finds it free.
    void closedExclusiveOpeningFreesTheTournament()
    {
        m_table.reset();
        m_database.reset();
        m_proxy->setHoldingClosed(true);
        {
            Connection::Options options;
            options.exclusive = true;
            const std::unique_ptr<Connection> exclusive = TableFixture::open(throughProxy(), m_session, options);
            QCOMPARE(exclusive->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), 0);
        }
        try {
            const std::unique_ptr<Connection> next = TableFixture::open(m_location, m_session);
            QCOMPARE(next->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), 0);
        } catch (const EngineError& error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    // Inside a batch every write has a savepoint of its own, made on the server only together
    // with the write's first statement: a write that fails undoes itself alone, whatever comes
    // before and after it, and a write that ran nothing leaves nothing behind.
    void failedWriteInABatchUndoesOnlyItself_data()
    {
        QTest::addColumn<QList<int>>("writes");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("fails first") << QList<int> {FailsAfterSaving, Saves, Saves} << QStringList {"W2", "W3"};
        QTest::newRow("fails between") << QList<int> {Saves, FailsAfterSaving, Saves} << QStringList {"W1", "W3"};
        QTest::newRow("fails last") << QList<int> {Saves, Saves, FailsAfterSaving} << QStringList {"W1", "W2"};
        QTest::newRow("fails at once") << QList<int> {Saves, FailsAtOnce, Saves} << QStringList {"W1", "W3"};
        QTest::newRow("several fail") << QList<int> {FailsAtOnce, FailsAfterSaving, Saves, FailsAtOnce, Saves}
                                      << QStringList {"W3", "W5"};
        QTest::newRow("runs nothing") << QList<int> {RunsNothing, Saves, RunsNothing, FailsAtOnce, RunsNothing}
                                      << QStringList {"W2"};
        QTest::newRow("nested") << QList<int> {NestedSaves, NestedFails, Saves} << QStringList {"W1", "W1i", "W2", "W3"};
    }

    void failedWriteInABatchUndoesOnlyItself()
    {
        QFETCH(QList<int>, writes);
        QFETCH(QStringList, kept);
        const std::unique_ptr<Connection> connection = TableFixture::open(m_location, m_session);
        const auto save = [&](const QString& name) {
            connection->exec(QStringLiteral("INSERT INTO teilnehmer (Name, Vorname) VALUES (?, 'Kim')"), {name});
        };
        const auto fail = [&] { connection->exec(QStringLiteral("SELECT 1 / 0")); };
        connection->begin();
        int failures = 0;
        for (int i = 0; i < writes.size(); ++i) {
            const QString name = QStringLiteral("W%1").arg(i + 1);
            try {
                connection->write([&] {
                    switch (writes.at(i)) {
                    case Saves:
                        save(name);
                        break;
                    case FailsAfterSaving:
                        save(name);
                        fail();
                        break;
                    case FailsAtOnce:
                        fail();
                        break;
                    case RunsNothing:
                        break;
                    case NestedSaves:
                    case NestedFails:
                        save(name);
                        try {
                            connection->write([&] {
                                save(name + QStringLiteral("i"));
                                if (writes.at(i) == NestedFails)
                                    fail();
                            });
                        } catch (const EngineError&) {
                            ++failures;
                        }
                        break;
                    }
                });
            } catch (const EngineError&) {
                ++failures;
            }
        }
        QCOMPARE(connection->transactionDepth(), 1);
        connection->commit();
        QCOMPARE(failures, int(std::count_if(writes.begin(), writes.end(), [](int write) {
            return write == FailsAfterSaving || write == FailsAtOnce || write == NestedFails;
        })));
        QStringList names;
        for (const QVariantList& row : connection->select(QStringLiteral("SELECT Name FROM teilnehmer ORDER BY Name")))
            names << row.value(0).toString();
        QCOMPARE(names, kept);
    }

    // A statement run again and again is parsed and planned on the server once; one no longer
    // used is given up there, and one kept across a reconnection is made again on the new one.
    void repeatedStatementsArePreparedOnce()
    {
        const std::unique_ptr<Connection> connection = TableFixture::open(m_location, m_session);
        connection->exec(QStringLiteral("INSERT INTO teilnehmer (Name, Vorname) VALUES ('Kurz', 'Kim')"));
        const QString prepared = QStringLiteral("SELECT count(*) FROM pg_prepared_statements");
        for (int round = 0; round < 20; ++round) {
            Connection::Statement count(*connection, QStringLiteral("SELECT count(*) FROM teilnehmer WHERE Name = ?"));
            for (const QString name : {"Kurz", "Lang", "Kurz"}) {
                count.bind(1, name);
                QVERIFY(count.step());
                QCOMPARE(count.column(0).toInt(), name == QLatin1String("Kurz") ? 1 : 0);
                count.reset();
            }
        }
        QCOMPARE(connection->selectValue(prepared).toInt(), 0);

        Connection::Statement kept(*connection, QStringLiteral("SELECT Vorname FROM teilnehmer WHERE Name = ?"));
        const auto firstName = [&] {
            kept.bind(1, QStringLiteral("Kurz"));
            const QString name = kept.step() ? kept.column(0).toString() : QString();
            kept.reset();
            return name;
        };
        QCOMPARE(firstName(), QStringLiteral("Kim"));
        QCOMPARE(firstName(), QStringLiteral("Kim"));
        QCOMPARE(connection->selectValue(prepared).toInt(), 1);
        terminateConnection(*connection);
        QVERIFY_THROWS_EXCEPTION(EngineError, firstName());
        QCOMPARE(firstName(), QStringLiteral("Kim"));
        QCOMPARE(firstName(), QStringLiteral("Kim"));
        QCOMPARE(connection->selectValue(prepared).toInt(), 1);
    }

    void reconnectsAfterServerRestart()
    {
        QVERIFY(insert(QStringLiteral("Vorher")));
        QString error;
        QVERIFY2(server().restart(&error), qPrintable(error));
        try {
            m_table->refresh();
            QFAIL("the lost connection went unnoticed");
        } catch (const EngineError& lost) {
            QCOMPARE(lost.code(), int(EngineError::ConnectionLost));
            QVERIFY(lost.message().startsWith(QStringLiteral("Die Verbindung zum Server ist unterbrochen")));
        }
        m_table->refresh();
        QCOMPARE(m_table->recordCount(), 1);
        QVERIFY(m_table->edit());
        QVERIFY(m_table->setValue(QStringLiteral("Name"), QStringLiteral("Nachher")));
        QVERIFY(m_table->post());
        QCOMPARE(count(), 1);
    }

    // Another station's save is heard at its commit; this station's own saves and other
    // tournaments' are not. After a reconnection the connection listens again.
    void otherStationsWritesAreHeard()
    {
        const std::unique_ptr<ServerConnection> listener
            = ServerConnection::open(m_location.connectionString, m_location.schema, m_session, {});
        listener->listenForChanges();
        // The server hands over what was committed meanwhile before it answers a statement.
        const auto heard = [&] {
            listener->exec(QStringLiteral("SELECT 1"));
            return listener->takeChanges();
        };
        listener->exec(QStringLiteral("UPDATE teilnehmer SET Punkte = 1"));
        const DatabaseLocation elsewhere = TableFixture::location(TableFixture::Engine::Server, QString());
        TableFixture::create(elsewhere, m_session, {{QStringLiteral("Fremd"), QStringLiteral("Fritz"), QString(), 0}});
        QVERIFY(!heard());

        QVERIFY(insert(QStringLiteral("Neu")));
        QVERIFY(heard());
        QVERIFY(!heard());

        QString error;
        QVERIFY2(server().restart(&error), qPrintable(error));
        QVERIFY_THROWS_EXCEPTION(EngineError, listener->exec(QStringLiteral("SELECT 1")));
        QVERIFY(!heard());
        QVERIFY_THROWS_EXCEPTION(EngineError, m_table->refresh());
        QVERIFY(m_table->edit());
        QVERIFY(m_table->setValue(QStringLiteral("Punkte"), 2));
        QVERIFY(m_table->post());
        QVERIFY(heard());
    }

    // A station that only listens (its grid open, nobody typing) is not left deaf by a restart:
    // it connects again by itself and takes what it may have missed as a change.
    void listenerOnlyHearsAgainAfterRestart()
    {
        const std::unique_ptr<ServerConnection> listener
            = ServerConnection::open(m_location.connectionString, m_location.schema, m_session, {});
        QVERIFY(!listener->changedElsewhere());
        QString error;
        QVERIFY2(server().restart(&error), qPrintable(error));
        // It connects again without waiting in any one look, so it takes a few.
        bool missed = false;
        QTRY_VERIFY(missed = missed || listener->changedElsewhere());
        QVERIFY(!listener->changedElsewhere());
        // The writing station learns of the restart at its next statement, as every station does.
        QVERIFY_THROWS_EXCEPTION(EngineError, m_table->refresh());
        QVERIFY(insert(QStringLiteral("Danach")));
        // Each look takes what it hears, so the looks are added up.
        bool heard = false;
        QTRY_VERIFY(heard = heard || listener->changedElsewhere());
    }

    void passwordIsAskedUntilOneFits_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<bool>>("refusals"); // what each request was told
        QTest::addColumn<QString>("message"); // empty: connected
        QTest::newRow("right at once") << QStringList {"richtig"} << QList<bool> {false} << QString();
        QTest::newRow("wrong, then right")
            << QStringList {"falsch", "richtig"} << QList<bool> {false, true} << QString();
        QTest::newRow("no answer") << QStringList {} << QList<bool> {false} << "verlangt ein Kennwort";
        QTest::newRow("wrong, then no answer")
            << QStringList {"falsch"} << QList<bool> {false, true} << "Das Kennwort für den Server ist falsch.";
    }

    void passwordIsAskedUntilOneFits()
    {
        QFETCH(QStringList, answers);
        QFETCH(QList<bool>, refusals);
        QFETCH(QString, message);
        Session session;
        // A file's password is never tried on the server.
        session.addPassword(QStringLiteral("richtig"));
        QList<bool> asked;
        session.setServerPasswordRequest([&](const QString&, const QString& user, bool refused) {
            // The user who logs in is named beside the server.
            if (user != QStringLiteral("kassenwart"))
                return QString();
            asked.append(refused);
            return asked.size() <= answers.size() ? answers[asked.size() - 1] : QString();
        });
        const QString login = server().connectionString(QStringLiteral("postgres"), QStringLiteral("kassenwart"));
        try {
            ServerConnection::open(login, QStringLiteral("public"), session, {});
            QVERIFY(message.isEmpty());
            QCOMPARE(session.serverPassword(), QStringLiteral("richtig"));
            // Kept for the run: the next connection asks nobody.
            ServerConnection::open(login, QStringLiteral("public"), session, {});
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), int(EngineError::PasswordRequired));
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            QVERIFY(session.serverPassword().isEmpty());
        }
        QCOMPARE(asked, refusals);
    }

    // A server user who may only read sees the tournament read-only, as a write-protected file.
    void userWhoMayOnlyReadOpensReadOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("reads only") << "anzeige"
                                    << "SELECT" << true;
        QTest::newRow("no deleting") << "helfer"
                                     << "SELECT, INSERT, UPDATE" << true;
        QTest::newRow("all a station needs") << "station"
                                             << "SELECT, INSERT, UPDATE, DELETE" << false;
    }

    void userWhoMayOnlyReadOpensReadOnly()
    {
        QFETCH(QString, user);
        QFETCH(QString, rights);
        QFETCH(bool, readOnly);
        QVERIFY(insert(QStringLiteral("Vorhanden")));
        const QString schema = ServerSql::quotedName(m_location.schema);
        QString error;
        QVERIFY2(server().execute(QStringLiteral("CREATE ROLE %1 LOGIN; GRANT USAGE ON SCHEMA %2 TO %1; "
                                                 "GRANT %3 ON ALL TABLES IN SCHEMA %2 TO %1")
                                      .arg(user, schema, rights),
                     &error),
            qPrintable(error));
        Session session;
        Database database(session);
        database.setLocation(
            DatabaseLocation::onServer(server().connectionString(QStringLiteral("postgres"), user), m_location.schema));
        Table table(database, TableFixture::definition());
        table.open();
        QCOMPARE(table.isReadOnly(), readOnly);
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.value(QStringLiteral("Name")).toString(), QStringLiteral("Vorhanden"));
        if (readOnly)
            QVERIFY_THROWS_EXCEPTION(EngineError, table.edit());
        else
            QVERIFY(table.edit());
    }

    // Only a server that does not answer is "nicht erreichbar" (with the retry that helps there); a
    // login the running server refused says what to check instead.
    void failedLoginSaysWhy_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("no server there") << QStringLiteral("host=/nonexistent/pedalo port=5999 dbname=pedalo")
                                         << int(EngineError::ConnectionLost) << QStringLiteral("nicht erreichbar");
        QTest::newRow("unknown database")
            << server().connectionString(QStringLiteral("gibt_es_nicht")) << int(EngineError::ServerError)
            << QStringLiteral("an der Datenbank \"gibt_es_nicht\" abgelehnt");
        QTest::newRow("unknown user") << server().connectionString(QStringLiteral("postgres"), QStringLiteral("niemand"))
                                      << int(EngineError::ServerError)
                                      << QStringLiteral("Anmeldung des Benutzers \"niemand\"");
    }

    void failedLoginSaysWhy()
    {
        QFETCH(QString, connection);
        QFETCH(int, code);
        QFETCH(QString, said);
        try {
            ServerConnection::open(connection, QStringLiteral("public"), m_session, {});
            QFAIL("connected");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), code);
            QVERIFY2(error.message().contains(said), qPrintable(error.message()));
        }
    }

    // A server without the German ICU collation gets no tournament, not one sorted otherwise.
    void serverWithoutGermanCollationGetsNoTournament()
    {
        QString error;
        QVERIFY2(server().execute(QStringLiteral("CREATE DATABASE ohne_icu"), &error), qPrintable(error));
        server().selectValue(
            QStringLiteral("ohne_icu"), QStringLiteral("DROP COLLATION pg_catalog.\"de-DE-x-icu\""), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString connection = server().connectionString(QStringLiteral("ohne_icu"));
        TableMaintenance maintenance(
            m_session, DatabaseLocation::onServer(connection, QStringLiteral("Turnier")), QStringLiteral("teilnehmer"));
        try {
            maintenance.create(TableFixture::definition(), TableFixture::german());
            QFAIL("created");
        } catch (const EngineError& refusal) {
            QVERIFY2(
                refusal.message().contains(QStringLiteral("deutsche Sortierung (ICU)")), qPrintable(refusal.message()));
        }
        maintenance.release();
        QVERIFY(TableMaintenance::serverTournaments(m_session, connection, QStringLiteral("teilnehmer")).isEmpty());
    }

    void tournamentsAreTheSchemasWithTheTable()
    {
        QString error;
        // A schema of someone else's with a table of that name is no tournament.
        QVERIFY2(
            server().execute(QStringLiteral("CREATE SCHEMA fremd; CREATE TABLE fremd.teilnehmer (n integer)"), &error),
            qPrintable(error));
        const QStringList tournaments
            = TableMaintenance::serverTournaments(m_session, m_location.connectionString, QStringLiteral("teilnehmer"));
        QVERIFY(tournaments.contains(m_location.schema));
        QVERIFY(!tournaments.contains(QStringLiteral("fremd")));
        QVERIFY(!tournaments.contains(QStringLiteral("public")));
        QVERIFY2(server().execute(QStringLiteral("DROP SCHEMA fremd CASCADE"), &error), qPrintable(error));
    }

    void maintenanceOnTheServer()
    {
        m_table.reset();
        m_database.reset();
        TableMaintenance maintenance(m_session, m_location, QStringLiteral("teilnehmer"));
        QVERIFY(maintenance.exists());
        QCOMPARE(maintenance.formatVersion(), TableMaintenance::CurrentFormatVersion);
        QCOMPARE(maintenance.indexNames(), (QStringList {"ixgruppe", "ixname"}));
        TableMaintenance::Properties properties = maintenance.properties();
        QCOMPARE(properties.locale, TableMaintenance::GermanLocale);
        QVERIFY(!properties.encrypted);
        properties.description = QStringLiteral("Turnier der Grundschule");
        maintenance.restructure(properties);
        QCOMPARE(maintenance.properties().description, QStringLiteral("Turnier der Grundschule"));
        maintenance.dropAllIndexes();
        QVERIFY(maintenance.indexNames().isEmpty());
        const TableDefinition definition = TableFixture::definition();
        for (const IndexDef& index : definition.indexes())
            maintenance.addIndex(index);
        QCOMPARE(maintenance.indexNames().size(), 2);
        maintenance.optimize();

        const QList<std::pair<QString, std::function<void()>>> fileOnly {
            {QStringLiteral("repair"), [&] { maintenance.repair(); }},
            {QStringLiteral("password"),
                [&] {
                    TableMaintenance::Properties encrypted = properties;
                    encrypted.encrypted = true;
                    encrypted.password = QStringLiteral("geheim");
                    maintenance.restructure(encrypted);
                }},
        };
        for (const auto& [name, work] : fileOnly) {
            try {
                work();
                QFAIL(qPrintable(name));
            } catch (const EngineError& refusal) {
                QCOMPARE(refusal.code(), int(EngineError::InvalidOperation));
                QVERIFY2(refusal.message().contains(QStringLiteral("nur für Turniere in einem Datenordner")),
                    qPrintable(refusal.message()));
            }
        }
        QCOMPARE(maintenance.properties().description, QStringLiteral("Turnier der Grundschule"));
    }
};

QTEST_GUILESS_MAIN(TestServerConnection)
#include "TestServerConnection.moc"
