#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "support/PostgresServer.h"
#include "support/TableFixture.h"

#include <QDate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Saving many records again at once, as the recalculation does: the group is derived from the
// points before each save. A second connection stands for another station.
class TestTableSavingAgain : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    DatabaseLocation m_location;
    Session m_session;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Table> m_table;
    std::unique_ptr<Connection> m_other;
    // The error events' codes, each with the start number of the record current then.
    QList<std::pair<int, qint64>> m_reported;
    // Runs once, while the record with that start number is derived: between the read of the
    // records and their write.
    qint64 m_meanwhileAt = -1;
    QString m_meanwhile;

    QVariant stored(qint64 number, const QString& field) const
    {
        return m_other->selectValue(QStringLiteral("SELECT %1 FROM teilnehmer WHERE Nr = ?").arg(field), {number});
    }

    qint64 insert(const QVariantList& values)
    {
        m_other->exec(QStringLiteral("INSERT INTO teilnehmer (Fertig, Datum, Name, Vorname, Gruppe, Punkte, Zeit) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            values);
        return m_other->selectValue(QStringLiteral("SELECT max(Nr) FROM teilnehmer")).toLongLong();
    }

    std::vector<qint64> everyKey()
    {
        m_table->refresh();
        return m_table->keys();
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
        m_reported.clear();
        m_meanwhileAt = -1;
        m_meanwhile.clear();
        m_table->events().beforePost = [this](Table& table) {
            if (table.value(QStringLiteral("Nr")).toLongLong() == m_meanwhileAt) {
                m_meanwhileAt = -1;
                m_other->exec(m_meanwhile);
            }
            const QVariant points = table.value(QStringLiteral("Punkte"));
            table.setValue(QStringLiteral("Gruppe"),
                points.isNull() ? QVariant() : QVariant(QStringLiteral("P%1").arg(points.toInt())));
        };
        m_table->events().postError = [this](Table& table, const EngineError& error) {
            m_reported.append({error.code(), table.value(QStringLiteral("Nr")).toLongLong()});
            return Table::ErrorAction::Abort;
        };
    }

    void cleanup()
    {
        m_other.reset();
        m_table.reset();
        m_database.reset();
    }

    void derivedValuesAreWritten_data()
    {
        QTest::addColumn<QVariantList>("row"); // Fertig, Datum, Name, Vorname, Gruppe, Punkte, Zeit
        QTest::addColumn<QVariant>("group");
        QTest::newRow("every field set") << QVariantList {true, QDate(2011, 5, 12), "Weiß", "Jürgen", "alt", 7, 12.34}
                                         << QVariant("P7");
        QTest::newRow("nulls around") << QVariantList {QVariant(), QVariant(), "Öztürk", "Ä", QVariant(), 3, QVariant()}
                                      << QVariant("P3");
        QTest::newRow("group emptied") << QVariantList {false, QVariant(), "Groß", "Ulf", "P9", QVariant(), 0.1}
                                       << QVariant();
        QTest::newRow("quotes and braces")
            << QVariantList {false, QVariant(), "O\"Neil, {x}", "Ann\\e", "alt", 4, QVariant()} << QVariant("P4");
    }

    void derivedValuesAreWritten()
    {
        QFETCH(QVariantList, row);
        QFETCH(QVariant, group);
        const qint64 number = insert(row);
        QCOMPARE(m_table->saveAgain(everyKey()), 0);
        QCOMPARE(m_reported, {});
        QCOMPARE(stored(number, "Gruppe"), group);
        QCOMPARE(stored(number, "Name").toString(), row[2].toString());
        QCOMPARE(stored(number, "Vorname").toString(), row[3].toString());
        QCOMPARE(stored(1, "Gruppe").toString(), QStringLiteral("P1"));
        QCOMPARE(stored(2, "Gruppe").toString(), QStringLiteral("P2"));
    }

    // What another station saves between the read and the write stays, and is told once, with
    // that record current; the records beside it are written.
    void changeByOtherMeanwhileIsKeptAndTold_data()
    {
        QTest::addColumn<QString>("name"); // of the second record when it is read
        QTest::addColumn<QString>("otherSql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value"); // of that field afterwards
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<bool>("told");
        QTest::newRow("field not derived")
            << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Vorname = 'Emilia' WHERE Nr = 2"
            << "Vorname" << QVariant("Emilia") << QVariant("M 1") << true;
        QTest::newRow("derived field") << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Gruppe = 'X' WHERE Nr = 2"
                                       << "Gruppe" << QVariant("X") << QVariant("X") << true;
        QTest::newRow("umlaut only") << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Name = 'Bäuer' WHERE Nr = 2"
                                     << "Name" << QVariant("Bäuer") << QVariant("M 1") << true;
        QTest::newRow("case only") << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Name = 'bauer' WHERE Nr = 2"
                                   << "Name" << QVariant("bauer") << QVariant("M 1") << true;
        // Equal to the German collation, which ignores how an umlaut is composed, but not the same text.
        QTest::newRow("umlaut composed otherwise")
            << QString::fromUtf8("B\xc3\xa4uer")
            << QString::fromUtf8("UPDATE teilnehmer SET Name = 'Ba\xcc\x88uer' WHERE Nr = 2") << "Name"
            << QVariant(QString::fromUtf8("Ba\xcc\x88uer")) << QVariant("M 1") << true;
        QTest::newRow("a null filled") << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Zeit = 0.5 WHERE Nr = 2"
                                       << "Zeit" << QVariant(0.5) << QVariant("M 1") << true;
        QTest::newRow("deleted") << QStringLiteral("Bauer") << "DELETE FROM teilnehmer WHERE Nr = 2"
                                 << "Name" << QVariant() << QVariant() << true;
        QTest::newRow("the same values saved")
            << QStringLiteral("Bauer") << "UPDATE teilnehmer SET Name = 'Bauer' WHERE Nr = 2"
            << "Name" << QVariant("Bauer") << QVariant("P2") << false;
    }

    void changeByOtherMeanwhileIsKeptAndTold()
    {
        QFETCH(QString, name);
        QFETCH(QString, otherSql);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, group);
        QFETCH(bool, told);
        const qint64 third = insert({false, QVariant(), "Cramer", "Ida", "alt", 5, QVariant()});
        m_other->exec(QStringLiteral("UPDATE teilnehmer SET Name = ? WHERE Nr = 2"), {name});
        m_meanwhileAt = third;
        m_meanwhile = otherSql;
        QCOMPARE(m_table->saveAgain(everyKey()), told ? 1 : 0);
        QCOMPARE(m_meanwhileAt, qint64(-1));
        if (told)
            QCOMPARE(m_reported, (QList<std::pair<int, qint64>> {{EngineError::RecordChanged, 2}}));
        else
            QCOMPARE(m_reported, {});
        QCOMPARE(stored(2, field), value);
        QCOMPARE(stored(2, "Gruppe"), group);
        QCOMPARE(stored(1, "Gruppe").toString(), QStringLiteral("P1"));
        QCOMPARE(stored(third, "Gruppe").toString(), QStringLiteral("P5"));
    }

    // Values another program stored otherwise than this one would (a flag as 2, a date with its
    // time, in the file a word in a number field) are compared as stored, on either side of the
    // key: the record is written and keeps them, and a change of one of them meanwhile is still told.
    void valuesStoredOtherwiseAreComparedAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<QVariant>("meanwhile"); // what the other station stores then; null: nothing
        QTest::newRow("flag as 2") << "Fertig" << QVariant(2) << QVariant();
        QTest::newRow("date with its time") << "Datum" << QVariant("2011-05-12T08:30:00") << QVariant();
        QTest::newRow("flag as 2, then 3") << "Fertig" << QVariant(2) << QVariant(3);
        QTest::newRow("date with its time, then another time")
            << "Datum" << QVariant("2011-05-12T08:30:00") << QVariant("2011-05-12T09:00:00");
        QTest::newRow("word as points") << "Punkte" << QVariant("sieben") << QVariant();
        QTest::newRow("word as points, then another") << "Punkte" << QVariant("sieben") << QVariant("acht");
    }

    void valuesStoredOtherwiseAreComparedAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, storedValue);
        QFETCH(QVariant, meanwhile);
        if (field == QStringLiteral("Punkte") && m_location.isServer())
            QSKIP("A number column of the server holds numbers only.");
        const qint64 number = insert({true, QVariant(), "Weiß", "Jürgen", "alt", 7, 12.5});
        m_other->exec(QStringLiteral("UPDATE teilnehmer SET %1 = ? WHERE Nr = ?").arg(field), {storedValue, number});
        if (!meanwhile.isNull()) {
            m_meanwhileAt = 1;
            m_meanwhile = QStringLiteral("UPDATE teilnehmer SET %1 = '%2' WHERE Nr = %3")
                              .arg(field, meanwhile.toString())
                              .arg(number);
        }
        const bool told = !meanwhile.isNull();
        QCOMPARE(m_table->saveAgain(everyKey()), told ? 1 : 0);
        if (told)
            QCOMPARE(m_reported, (QList<std::pair<int, qint64>> {{EngineError::RecordChanged, number}}));
        else
            QCOMPARE(m_reported, {});
        QCOMPARE(stored(number, field).toString(), (told ? meanwhile : storedValue).toString());
        const QString derived = field == QStringLiteral("Punkte") ? QStringLiteral("P0") : QStringLiteral("P7");
        QCOMPARE(stored(number, "Gruppe").toString(), told ? QStringLiteral("alt") : derived);
        QCOMPARE(stored(number, "Zeit").toDouble(), 12.5);
        QCOMPARE(stored(2, "Gruppe").toString(), QStringLiteral("P2"));
    }

    // A record whose values stay is not written at all: another station's change to it meanwhile
    // is no conflict, and no station hears of a write.
    void unchangedRecordsAreNotWritten()
    {
        m_other->exec(QStringLiteral("UPDATE teilnehmer SET Gruppe = 'P' || Punkte"));
        m_meanwhileAt = 1;
        m_meanwhile = QStringLiteral("UPDATE teilnehmer SET Vorname = 'Emilia' WHERE Nr = 2");
        Connection::Options options;
        options.busyTimeoutMs = 0;
        const std::unique_ptr<Connection> third = TableFixture::open(m_location, m_session, options);
        third->changedElsewhere();
        QCOMPARE(m_table->saveAgain(everyKey()), 0);
        QCOMPARE(m_reported, {});
        QCOMPARE(stored(2, "Vorname").toString(), QStringLiteral("Emilia"));
        // The other station's own save; the server's notice of it may take a moment to arrive.
        QVERIFY(QTest::qWaitFor([&third] { return third->changedElsewhere(); }, 5000));
        QVERIFY(!third->changedElsewhere());
        QCOMPARE(m_table->saveAgain(everyKey()), 0);
        QVERIFY(!third->changedElsewhere());
    }

    // Told of a change, the error event may answer Retry: the record is read again and derived
    // from what the other station saved.
    void retryDerivesFromTheOtherStationsValues()
    {
        m_table->events().postError = [this](Table& table, const EngineError& error) {
            m_reported.append({error.code(), table.value(QStringLiteral("Nr")).toLongLong()});
            return Table::ErrorAction::Retry;
        };
        m_meanwhileAt = 1;
        m_meanwhile = QStringLiteral("UPDATE teilnehmer SET Punkte = 8 WHERE Nr = 2");
        QCOMPARE(m_table->saveAgain(everyKey()), 0);
        QCOMPARE(m_reported, (QList<std::pair<int, qint64>> {{EngineError::RecordChanged, 2}}));
        QCOMPARE(stored(2, "Gruppe").toString(), QStringLiteral("P8"));
        QCOMPARE(stored(1, "Gruppe").toString(), QStringLiteral("P1"));
    }

    // The write meets another station's lock: told as a lock, and written whole on Retry.
    void writeLockedByOtherIsRetriedWhole()
    {
        m_other->begin();
        if (m_location.isServer())
            m_other->exec(QStringLiteral("SELECT Nr FROM teilnehmer WHERE Nr = 2 FOR UPDATE"));
        m_table->events().postError = [this](Table& table, const EngineError& error) {
            m_reported.append({error.code(), table.value(QStringLiteral("Nr")).toLongLong()});
            if (m_other->transactionDepth() > 0)
                m_other->commit();
            return Table::ErrorAction::Retry;
        };
        QCOMPARE(m_table->saveAgain(everyKey()), 0);
        QCOMPARE(m_reported.size(), 1);
        QVERIFY(m_reported[0].first == EngineError::TableLocked || m_reported[0].first == EngineError::RecordLocked);
        QCOMPARE(stored(1, "Gruppe").toString(), QStringLiteral("P1"));
        QCOMPARE(stored(2, "Gruppe").toString(), QStringLiteral("P2"));
    }

    // The cursor stays on its record and shows what was written.
    void cursorStaysOnItsRecord()
    {
        const std::vector<qint64> keys = everyKey();
        QVERIFY(m_table->moveToKey(2));
        QCOMPARE(m_table->saveAgain(keys), 0);
        QCOMPARE(m_table->state(), Table::State::Browse);
        QCOMPARE(m_table->value("Nr").toLongLong(), qint64(2));
        QCOMPARE(m_table->value("Gruppe").toString(), QStringLiteral("P2"));
        QCOMPARE(m_table->value("NameVorname").toString(), QStringLiteral("Bauer, Emil"));
        m_table->next();
        QVERIFY(m_table->eof());
        m_table->first();
        QCOMPARE(m_table->value("Gruppe").toString(), QStringLiteral("P1"));
    }

    // More records than one statement reads, in order, scattered or backwards: each one given is
    // reached and no other one written, and a change far past the first block is told for its
    // own record.
    void manyRecordsAcrossReadBlocks_data()
    {
        QTest::addColumn<int>("step"); // every step-th record is given
        QTest::addColumn<bool>("backwards");
        QTest::newRow("every record") << 1 << false;
        QTest::newRow("every third: read as a range, the others left out") << 3 << false;
        QTest::newRow("every fifth: read by their keys") << 5 << false;
        QTest::newRow("backwards") << 1 << true;
    }

    void manyRecordsAcrossReadBlocks()
    {
        QFETCH(int, step);
        QFETCH(bool, backwards);
        m_other->begin();
        for (int i = 0; i < 3000; ++i)
            m_other->exec(QStringLiteral("INSERT INTO teilnehmer (Name, Vorname, Gruppe, Punkte) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("Kind%1").arg(i), QStringLiteral("Ö"), QStringLiteral("alt"), i % 11});
        m_other->commit();
        const std::vector<qint64> every = everyKey();
        QCOMPARE(every.size(), size_t(3002));
        std::vector<qint64> keys;
        for (size_t i = 2; i < every.size(); i += size_t(step))
            keys.push_back(every[i]);
        if (backwards)
            std::reverse(keys.begin(), keys.end());
        const qint64 changed = keys[keys.size() - 3];
        m_meanwhileAt = keys.front();
        m_meanwhile = QStringLiteral("UPDATE teilnehmer SET Vorname = 'Ü' WHERE Nr = %1").arg(changed);
        QCOMPARE(m_table->saveAgain(keys), 1);
        QCOMPARE(m_reported, (QList<std::pair<int, qint64>> {{EngineError::RecordChanged, changed}}));
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer WHERE Gruppe = 'P' || Punkte"))
                     .toInt(),
            int(keys.size()) - 1);
        QCOMPARE(m_other->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer WHERE Gruppe = 'alt'")).toInt(),
            3000 - int(keys.size()) + 1);
        QCOMPARE(stored(changed, "Gruppe").toString(), QStringLiteral("alt"));
    }
};

QTEST_GUILESS_MAIN(TestTableSavingAgain)
#include "TestTableSavingAgain.moc"
