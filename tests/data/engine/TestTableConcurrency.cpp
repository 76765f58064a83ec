#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/WriteBatch.h"
#include "support/PostgresServer.h"
#include "support/TableFixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Two users on one database folder: the table of this program and a second connection that
// stands for another workstation.
class TestTableConcurrency : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    DatabaseLocation m_location;
    // Shared by both connections and kept for the whole run, unlike the other members, which
    // init() makes anew.
    Session m_session;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Table> m_table;
    std::unique_ptr<Connection> m_other;
    // Error codes in the order the handlers received them. Comparing the whole list also shows how
    // often an operation was tried.
    QList<int> m_codes;

    // Reads through the second connection, so it shows what was committed and not what the table
    // holds in memory.
    QString otherName() const
    {
        return m_other->selectValue(QStringLiteral("SELECT Name FROM teilnehmer WHERE Nr = 1")).toString();
    }

    bool onServer() const { return m_location.isServer(); }

    // The other station keeps this one from writing the first record: in a file with the write
    // lock, on the server with the record's lock.
    void otherHoldsTheFirstRecord()
    {
        m_other->begin();
        if (onServer())
            m_other->exec(QStringLiteral("SELECT Nr FROM teilnehmer WHERE Nr = 1 FOR UPDATE"));
    }

    // The other station keeps this one from reading at all.
    void otherHoldsTheTable()
    {
        m_other->exec(onServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN EXCLUSIVE"));
        if (onServer())
            m_other->exec(QStringLiteral("LOCK TABLE teilnehmer IN ACCESS EXCLUSIVE MODE"));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every test runs on both engines.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("server") << QStringLiteral("server");
    }

    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        const TableFixture::Engine kind = TableFixture::engine(engine);
        if (kind == TableFixture::Engine::Server)
            QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        m_dir = std::make_unique<QTemporaryDir>();
        m_location = TableFixture::location(kind, m_dir->path());
        TableFixture::create(m_location, m_session,
            {{QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 1},
                {QStringLiteral("Bauer"), QStringLiteral("Emil"), QStringLiteral("M 1"), 2}});
        m_database = std::make_unique<Database>(m_session);
        m_database->setLocation(m_location);
        m_database->setBusyTimeout(0);
        m_table = std::make_unique<Table>(*m_database, TableFixture::definition());
        m_table->open();
        Connection::Options options;
        options.busyTimeoutMs = 0;
        m_other = TableFixture::open(m_location, m_session, options);
        m_codes.clear();
        m_table->events().postError = [this](Table&, const EngineError& error) {
            m_codes.append(error.code());
            return Table::ErrorAction::Abort;
        };
    }

    void cleanup()
    {
        m_other.reset();
        m_table.reset();
        m_database.reset();
    }

    void writeLockedByOtherGivesTableLockedAndRetryWorks()
    {
        otherHoldsTheFirstRecord();
        m_table->events().postError = [this](Table&, const EngineError& error) {
            m_codes.append(error.code());
            m_other->commit(); // the other user finishes; the retry then succeeds
            return Table::ErrorAction::Retry;
        };
        m_table->first();
        QVERIFY(m_table->edit());
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Musterfrau"));
        QVERIFY(m_table->post());
        QCOMPARE(m_codes, QList<int> {EngineError::TableLocked});
        QCOMPARE(otherName(), QStringLiteral("Musterfrau"));
    }

    // Another station holds the file for writing: the new order or filter cannot be read, and the
    // table keeps showing the records as before instead of a list that can no longer be read.
    void orderStaysWhenTheRecordsCannotBeRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("sort") << "sort";
        QTest::newRow("filter") << "filter";
        QTest::newRow("no filter") << "no filter";
    }

    void orderStaysWhenTheRecordsCannotBeRead()
    {
        QFETCH(QString, change);
        if (change == QLatin1String("no filter"))
            m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("M 1"));
        m_table->last();
        const int count = m_table->recordCount();
        const QString name = m_table->value(QStringLiteral("Name")).toString();
        otherHoldsTheTable();
        try {
            if (change == QLatin1String("sort"))
                m_table->setIndexName(QStringLiteral("ixName"));
            else if (change == QLatin1String("filter"))
                m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("W 1"));
            else
                m_table->clearFilter();
            QFAIL("read");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), int(EngineError::TableLocked));
        }
        QCOMPARE(m_table->indexName(), QString());
        QCOMPARE(m_table->filterField(), change == QLatin1String("no filter") ? QStringLiteral("Gruppe") : QString());
        QCOMPARE(m_table->recordCount(), count);
        QCOMPARE(m_table->row(), count - 1);
        QCOMPARE(m_table->valueAt(count - 1, QStringLiteral("Name")).toString(), name);
        m_other->exec(QStringLiteral("ROLLBACK"));
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->first();
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Bauer"));
    }

    void exclusiveOpenFailsWhileOtherWrites()
    {
        m_table.reset();
        m_database.reset();
        m_other->begin();
        Database database(m_session);
        database.setLocation(m_location);
        database.setBusyTimeout(0);
        Table table(database, TableFixture::definition());
        table.setExclusive(true);
        try {
            table.open();
            QFAIL("opened");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), int(EngineError::TableLocked));
        }
        m_other->rollback();
    }

    // Another station commits just as this one opens the file: opening waits for it like every
    // other access does, instead of taking the short lock for a damaged file.
    void openingWaitsWhileOtherCommits()
    {
        otherHoldsTheTable();
        // Set before the commit: an open that returns with it unset did not wait for the other station.
        std::atomic<bool> committing = false;
        std::thread other([this, &committing] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            committing = true;
            m_other->exec(QStringLiteral("COMMIT"));
        });
        Connection::Options options;
        options.busyTimeoutMs = 10000;
        std::unique_ptr<Connection> connection;
        int count = 0;
        try {
            connection = TableFixture::open(m_location, m_session, options);
            count = connection->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt();
        } catch (const EngineError& error) {
            other.join();
            QFAIL(qPrintable(error.message()));
        }
        const bool readAfterCommit = committing;
        other.join();
        QVERIFY2(readAfterCommit, "read while the other station held the table");
        QCOMPARE(count, 2);
    }

    void changeByOtherIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("otherSql");
        QTest::newRow("changed") << "UPDATE teilnehmer SET Name = 'Andere' WHERE Nr = 1";
        QTest::newRow("deleted") << "DELETE FROM teilnehmer WHERE Nr = 1";
    }

    void changeByOtherIsNeverOverwritten()
    {
        QFETCH(QString, otherSql);
        m_table->first();
        QVERIFY(m_table->edit());
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Anne"));
        // The change falls between edit() and post(), so only post() can notice it.
        m_other->exec(otherSql);
        const QString before = otherName();
        QVERIFY(!m_table->post());
        QCOMPARE(m_codes, QList<int> {EngineError::RecordChanged});
        QCOMPARE(m_table->state(), Table::State::Edit);
        QCOMPARE(otherName(), before);
        // Looks through the whole table, so the typed name must not have landed in another or a
        // new record either.
        QCOMPARE(
            m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer WHERE Vorname = 'Anne'")).toInt(), 0);
    }

    // Two stations edit the same participant: the one that saves second is told and saves
    // nothing; re-read, it shows the first one's values.
    void secondOfTwoStationsSavingOneRecordIsTold_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("same field") << "Vorname";
        QTest::newRow("another field") << "Gruppe";
    }

    void secondOfTwoStationsSavingOneRecordIsTold()
    {
        QFETCH(QString, field);
        Database database(m_session);
        database.setLocation(m_location);
        database.setBusyTimeout(0);
        Table second(database, TableFixture::definition());
        second.open();
        QList<int> secondCodes;
        second.events().postError = [&](Table&, const EngineError& error) {
            secondCodes.append(error.code());
            return Table::ErrorAction::Abort;
        };
        m_table->first();
        second.first();
        QVERIFY(m_table->edit());
        QVERIFY(second.edit());
        QVERIFY(m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Erste")));
        QVERIFY(second.setValue(field, QStringLiteral("W 2")));
        QVERIFY(m_table->post());
        QVERIFY(!second.post());
        QCOMPARE(secondCodes, QList<int> {EngineError::RecordChanged});
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT Vorname || '/' || Gruppe FROM teilnehmer WHERE Nr = 1"))
                     .toString(),
            QStringLiteral("Erste/W 1"));
        second.cancel();
        second.refresh();
        QCOMPARE(second.value(QStringLiteral("Vorname")).toString(), QStringLiteral("Erste"));
    }

    // The record was loaded before the other change, and edit() notices this by itself. The
    // handler re-reads it, and the retry edits the new version, so the end result holds both
    // changes: Andere from the other side, Anne from here.
    void editAfterOtherChangeRereadsAndRetries()
    {
        m_table->first();
        m_other->exec(QStringLiteral("UPDATE teilnehmer SET Name = 'Andere' WHERE Nr = 1"));
        m_table->events().editError = [this](Table& table, const EngineError& error) {
            m_codes.append(error.code());
            table.refresh();
            return Table::ErrorAction::Retry;
        };
        QVERIFY(m_table->edit());
        QCOMPARE(m_codes, QList<int> {EngineError::RecordChanged});
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Andere"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Anne"));
        QVERIFY(m_table->post());
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT Name || ', ' || Vorname FROM teilnehmer WHERE Nr = 1"))
                     .toString(),
            QStringLiteral("Andere, Anne"));
    }

    // A failed deletion is reported to editError, not to postError. The one remaining record is
    // Bauer.
    void deleteOfRecordDeletedByOtherGoesToEditError()
    {
        m_table->first();
        m_other->exec(QStringLiteral("DELETE FROM teilnehmer WHERE Nr = 1"));
        m_table->events().editError = [this](Table&, const EngineError& error) {
            m_codes.append(error.code());
            return Table::ErrorAction::Abort;
        };
        QVERIFY(!m_table->deleteRecord());
        QCOMPARE(m_codes, QList<int> {EngineError::RecordChanged});
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), 1);
    }

    // The program's handler re-reads and tries again; after the re-read the cursor stands on
    // the neighbour, which must not be deleted in the gone record's place.
    void deleteRetriedAfterRereadDeletesNoNeighbour()
    {
        m_table->first();
        m_other->exec(QStringLiteral("DELETE FROM teilnehmer WHERE Nr = 1"));
        m_table->events().editError = [this](Table& table, const EngineError& error) {
            m_codes.append(error.code());
            table.refresh();
            return Table::ErrorAction::Retry;
        };
        // The retry ends with false and without a second error, and the neighbour Bauer is still
        // there.
        QVERIFY(!m_table->deleteRecord());
        QCOMPARE(m_codes, QList<int> {EngineError::RecordChanged});
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), 1);
        QCOMPARE(m_table->recordCount(), 1);
    }

    // A batch whose commit meets another station still reading keeps its saves while the user
    // waits, and undoes them only when the user gives up, reporting it. On the server readers
    // never hold up a commit.
    void batchCommitWaitsForReaders_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("user waits") << true;
        QTest::newRow("user gives up") << false;
    }

    void batchCommitWaitsForReaders()
    {
        QFETCH(bool, wait);
        int asked = 0;
        WriteBatch batch(*m_database, [&](const EngineError& error) {
            m_codes.append(error.code());
            ++asked;
            m_other->exec(QStringLiteral("COMMIT"));
            return wait;
        });
        QVERIFY(batch.begin());
        m_table->append();
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Nina"));
        QVERIFY(m_table->post());
        m_other->exec(QStringLiteral("BEGIN"));
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), 2);
        bool failed = false;
        try {
            batch.finish();
        } catch (const EngineError& error) {
            failed = true;
            QCOMPARE(error.code(), int(EngineError::TableLocked));
        }
        QCOMPARE(asked, onServer() ? 0 : 1);
        QCOMPARE(failed, !wait && !onServer());
        QVERIFY(!m_database->inTransaction());
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(),
            wait || onServer() ? 3 : 2);
    }
};

QTEST_GUILESS_MAIN(TestTableConcurrency)
#include "TestTableConcurrency.moc"
