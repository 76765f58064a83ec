#include "data/ParticipantTable.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/engine/TableCopy.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A table file's key counter, and records copied from one table file into another with their
// keys; the copies onto a server and back are TestTournamentTransfer's.
class TestTableCopy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    Session m_session;

    std::unique_ptr<Connection> newFile(const QString& name)
    {
        Connection::Options options;
        options.create = true;
        return Connection::open(m_dir.filePath(name), m_session, options);
    }
    std::unique_ptr<Connection> newParticipantTable(const QString& name)
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        ParticipantTable::createFile(folder, m_session);
        return Connection::open(folder + "/" + ParticipantTable::fileName(), m_session, {});
    }

private slots:
    void keyCounterOfAFile_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<qint64>("movedTo");
        QTest::addColumn<qint64>("last");
        QTest::newRow("no counting key") << "CREATE TABLE t (k INTEGER PRIMARY KEY)" << QStringList() << qint64(0)
                                         << qint64(0);
        QTest::newRow("nothing given yet")
            << "CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT)" << QStringList() << qint64(0) << qint64(0);
        QTest::newRow("deleted keys count")
            << "CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT)"
            << QStringList {"INSERT INTO t (k) VALUES (5)", "DELETE FROM t"} << qint64(0) << qint64(5);
        QTest::newRow("moved past") << "CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT)"
                                    << QStringList {"INSERT INTO t (k) VALUES (5)"} << qint64(9) << qint64(9);
        QTest::newRow("never moved back") << "CREATE TABLE t (k INTEGER PRIMARY KEY AUTOINCREMENT)"
                                          << QStringList {"INSERT INTO t (k) VALUES (5)"} << qint64(2) << qint64(5);
    }
    void keyCounterOfAFile()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, statements);
        QFETCH(qint64, movedTo);
        QFETCH(qint64, last);
        const auto file = newFile(QTest::currentDataTag() + QStringLiteral(".dat"));
        file->exec(table);
        for (const QString& statement : statements)
            file->exec(statement);
        if (movedTo > 0)
            file->keyInserted("t", "k", movedTo);
        QCOMPARE(file->lastKey("t", "k"), last);
    }

    void recordsKeepTheirKeysAndTheCounter()
    {
        const auto from = newParticipantTable("Quelle");
        for (const char* name : {"Adler", "Bär", "Chamäleon"})
            from->exec("INSERT INTO turnierdaten (Name, Vorname, Zeit_S, MFertig) VALUES (?, 'V', 12.5, 1)", {name});
        from->exec("DELETE FROM turnierdaten WHERE Name = 'Chamäleon'");
        const auto to = newParticipantTable("Ziel");
        QList<int> steps;
        QVERIFY(TableCopy::copyRecords(*from, *to, ParticipantTable::definition(), [&](int done, int total) {
            steps << done << total;
            return true;
        }));
        QCOMPARE(steps, QList<int>({0, 2, 1, 2, 2, 2}));
        const QString all = "SELECT * FROM turnierdaten ORDER BY Startnummer";
        QCOMPARE(to->select(all), from->select(all));
        QCOMPARE(to->lastKey("turnierdaten", "Startnummer"), qint64(3));
    }

    void aStopEndsTheCopy()
    {
        const auto from = newParticipantTable("Halb");
        for (const char* name : {"Adler", "Bär"})
            from->exec("INSERT INTO turnierdaten (Name, Vorname) VALUES (?, 'V')", {name});
        const auto to = newParticipantTable("Halb kopiert");
        QVERIFY(!TableCopy::copyRecords(
            *from, *to, ParticipantTable::definition(), [](int done, int) { return done < 1; }));
        QCOMPARE(to->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTableCopy)
#include "TestTableCopy.moc"
