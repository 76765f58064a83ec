/*
 * Runs table maintenance on real SQLite files and checks the outcome both as raw bytes and through
 * ordinary connections and tables. Tests work in their own temporary folder with their own
 * Session: they put a table or a bogus file there, then hand the folder and table name to
 * TableMaintenance. The salvage, healthy-file and optimize tests call release() before they look
 * at the file again. The salvage test relies on rows whose values can be recomputed from their
 * number, so it needs no list of expected rows.
 */
#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "support/TableFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int RowCount = 2000;

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces the whole file; truncation drops the old tail, which matters when a shortened copy goes
// over the original. The local QFile is flushed and closed on return, so callers can open the path
// at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Rows whose Datum holds a marker that appears nowhere else in the file (Datum is in no index).
void createNumberedTable(const QString& folder, Session& session)
{
    TableFixture::create(folder, session, {});
    auto connection = Connection::open(TableFixture::filePath(folder), session, {});
    // One transaction spares a commit per row. Nr is not supplied, so the empty table numbers the
    // rows itself, and counting i from 1 keeps Nr equal to i. Row 1000 gets Name1000, ROW01000MARK
    // and 1000 in Punkte, values the salvage test rebuilds from Nr.
    connection->transaction([&] {
        for (int i = 1; i <= RowCount; ++i)
            connection->exec(
                QStringLiteral("INSERT INTO teilnehmer (Name, Vorname, Datum, Punkte) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("Name%1").arg(i), QStringLiteral("Vorname%1").arg(i),
                    QStringLiteral("ROW%1MARK").arg(i, 5, 10, QLatin1Char('0')), i});
    });
}

} // namespace

class TestTableMaintenance : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects the standard paths to separate locations, so the user's own settings and
    // data stay out of the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void repairSalvagesReadableRows_data()
    {
        QTest::addColumn<bool>("truncate");
        QTest::newRow("garbled page") << false;
        QTest::newRow("truncated file") << true;
    }

    void repairSalvagesReadableRows()
    {
        QFETCH(bool, truncate);
        QTemporaryDir dir;
        Session session;
        createNumberedTable(dir.path(), session);
        const QString path = TableFixture::filePath(dir.path());
        QByteArray bytes = contents(path);
        if (truncate) {
            // Keeps the first 60 percent, header included. The cut need not fall on a page
            // boundary: 11 pages are 45056 bytes, of which 27033 remain, ending inside the seventh
            // page.
            bytes.truncate(bytes.size() * 6 / 10);
        } else {
            const qsizetype pageSize = 4096;
            const qsizetype page = bytes.indexOf("ROW01000MARK") / pageSize;
            // Integer division turns the marker's offset into a page index: offset 100000 gives
            // 24, a page starting at 98304. Index 0 is refused because the first page holds the
            // SQLite header; a missing marker ends up there too, since -1 / 4096 is 0.
            QVERIFY(page > 0);
            // The filler is exactly one page long, so the other pages keep their offsets and just
            // this one is lost.
            bytes.replace(page * pageSize, pageSize, QByteArray(pageSize, '\xA5'));
        }
        writeFile(path, bytes);

        TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
        const TableMaintenance::RepairResult result = maintenance.repair();
        maintenance.release();
        QVERIFY(result.damaged);
        // Row 1000 sits on the garbled page, so a repair that stopped there would yield at most
        // 999 rows. More than 1000 means that reading went on behind the damage; fewer than 2000
        // means that the loss is counted.
        QVERIFY2(result.rowsSalvaged > RowCount / 2, qPrintable(QString::number(result.rowsSalvaged)));
        QVERIFY(result.rowsSalvaged < RowCount);
        QCOMPARE(contents(result.damagedCopy), bytes);

        auto repaired = Connection::open(path, session, {});
        QCOMPARE(repaired->selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(repaired->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(), result.rowsSalvaged);
        // Counts rows that do not match their own number. For Nr 7 the other columns must be
        // Name7, ROW00007MARK and 7, so zero shows that salvaged rows kept both their number and
        // their values.
        QCOMPARE(repaired
                     ->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer WHERE Name <> 'Name' || Nr "
                                                  "OR Datum <> printf('ROW%05dMARK', Nr) OR Punkte <> Nr"))
                     .toInt(),
            0);
        QCOMPARE(repaired->selectValue(QStringLiteral("PRAGMA user_version")).toInt(),
            TableMaintenance::CurrentFormatVersion);
        QVERIFY(!QFile::exists(path + QStringLiteral(".neu")));
        repaired.reset();

        Database database(session);
        database.setFolder(dir.path());
        Table table(database, TableFixture::definition());
        table.open();
        table.setIndexName(QStringLiteral("ixName"));
        QCOMPARE(table.recordCount(), result.rowsSalvaged);
        table.insert();
        table.setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
        table.setValue(QStringLiteral("Vorname"), QStringLiteral("Nora"));
        table.post();
        // The last rows may be among the lost ones, yet a new record must get a number above 2000,
        // so that the number of a lost row is not given out again.
        QVERIFY(table.value(QStringLiteral("Nr")).toInt() > RowCount);
    }

    // Repairing an intact table must not rewrite it: the bytes stay identical and no copy or
    // working file appears beside it.
    void repairLeavesAHealthyFileAlone()
    {
        QTemporaryDir dir;
        Session session;
        TableFixture::create(dir.path(), session, {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("M"), 1}});
        const QByteArray before = contents(TableFixture::filePath(dir.path()));
        TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
        QVERIFY(!maintenance.repair().damaged);
        maintenance.release();
        QCOMPARE(contents(TableFixture::filePath(dir.path())), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("teilnehmer.dat")});
    }

    void fileThatIsNoTableIsReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("text") << QByteArray("Das ist keine Tabelle.\n").repeated(20) << int(EngineError::NotADatabase);
        // The explicit length 16 keeps the zero byte that ends the SQLite signature; without it
        // the array would stop at 15 bytes. With 4080 more bytes the file is exactly one page of
        // 4096.
        QTest::newRow("damaged header") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x01')
                                        << int(EngineError::Damaged);
        // A full page without a recognizable header cannot be told from an encrypted file, so a
        // password is asked for. The text above is 460 bytes, not a whole page, and counts as no
        // database.
        QTest::newRow("whole pages of noise") << QByteArray(4096, '\x17') << int(EngineError::PasswordRequired);
    }

    void fileThatIsNoTableIsReportedAndKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = TableFixture::filePath(dir.path());
        writeFile(path, bytes);
        Session session;
        Database database(session);
        database.setFolder(dir.path());
        Table table(database, TableFixture::definition());
        // The first pass opens the table, the second repairs it. Both must fail with the same
        // code, and the checks after the loop then cover the file as both attempts left it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    table.open();
                else
                    TableMaintenance(session, dir.path(), QStringLiteral("teilnehmer")).repair();
                QFAIL("no error");
            } catch (const EngineError& error) {
                QCOMPARE(error.code(), code);
            }
        }
        QCOMPARE(contents(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("teilnehmer.dat")});
    }

    // SQLite creates a missing file on open unless told otherwise. The folder must still be empty
    // at the end, so neither exists() nor the failed open may leave a file behind.
    void missingTableIsReported()
    {
        QTemporaryDir dir;
        Session session;
        QVERIFY(!TableMaintenance(session, dir.path(), QStringLiteral("teilnehmer")).exists());
        Database database(session);
        database.setFolder(dir.path());
        Table table(database, TableFixture::definition());
        try {
            table.open();
            QFAIL("opened");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), int(EngineError::TableMissing));
        }
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void optimizeKeepsRecordsAndShrinks()
    {
        QTemporaryDir dir;
        Session session;
        createNumberedTable(dir.path(), session);
        const QString path = TableFixture::filePath(dir.path());
        Connection::open(path, session, {})->exec(QStringLiteral("DELETE FROM teilnehmer WHERE Nr > 100"));
        // Measured after the delete. SQLite normally keeps freed pages inside the file, so the
        // space of the 1900 deleted rows is still there for optimize() to give back.
        const qint64 before = QFileInfo(path).size();
        TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
        maintenance.optimize();
        maintenance.release();
        QVERIFY(QFileInfo(path).size() < before);
        QCOMPARE(
            Connection::open(path, session, {})->selectValue(QStringLiteral("SELECT count(*) FROM teilnehmer")).toInt(),
            100);
    }

    void localeDecidesTheOrder()
    {
        QTemporaryDir dir;
        Session session;
        TableFixture::create(dir.path(), session,
            {{QStringLiteral("Bauer"), QStringLiteral("B"), QString(), 1},
                {QStringLiteral("Ärger"), QStringLiteral("A"), QString(), 2}},
            TableMaintenance::Properties());
        // Opens a fresh Database and Table on each call and closes them on return, so no table is
        // open during restructure() and the second call reads the order from the changed file.
        const auto names = [&] {
            Database database(session);
            database.setFolder(dir.path());
            Table table(database, TableFixture::definition());
            table.open();
            table.setIndexName(QStringLiteral("ixName"));
            QStringList result;
            for (table.first(); !table.eof(); table.next())
                result.append(table.value(QStringLiteral("Name")).toString());
            return result;
        };
        // Without a locale, Ä sorts by its code behind B; German order puts it with A. The rows
        // were inserted as Bauer, Ärger, so the later result cannot come from insertion order.
        QCOMPARE(names(), (QStringList {"Bauer", "Ärger"}));
        {
            TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
            TableMaintenance::Properties properties = maintenance.properties();
            QCOMPARE(properties.locale, 0);
            properties.locale = TableMaintenance::GermanLocale;
            maintenance.restructure(properties);
            QCOMPARE(maintenance.properties().locale, TableMaintenance::GermanLocale);
            QCOMPARE(maintenance.indexNames(), (QStringList {"ixGruppe", "ixName"}));
        }
        QCOMPARE(names(), (QStringList {"Ärger", "Bauer"}));
    }

    void fieldsAndIndexesChange()
    {
        QTemporaryDir dir;
        Session session;
        TableFixture::create(dir.path(), session, {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("M"), 1}});
        TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
        maintenance.addField({QStringLiteral("Zahl"), FieldDef::Kind::Integer, 0, false, {}});
        // Adding a field that already exists is accepted without error and must not create a
        // second column.
        maintenance.addField({QStringLiteral("Zahl"), FieldDef::Kind::Integer, 0, false, {}});
        QCOMPARE(maintenance.fieldNames().last(), QStringLiteral("Zahl"));
        QCOMPARE(maintenance.fieldNames().count(QStringLiteral("Zahl")), 1);
        maintenance.dropAllIndexes();
        QVERIFY(maintenance.indexNames().isEmpty());
        const TableDefinition definition = TableFixture::definition();
        for (const IndexDef& index : definition.indexes())
            maintenance.addIndex(index);
        QCOMPARE(maintenance.indexNames(), (QStringList {"ixGruppe", "ixName"}));
        IndexDef unknownField;
        unknownField.name = QStringLiteral("ixX");
        unknownField.fields = QStringList {QStringLiteral("Fehlt")};
        QVERIFY_THROWS_EXCEPTION(EngineError, maintenance.addIndex(unknownField));
        // Emptying the table must leave the format version in place.
        maintenance.empty();
        QCOMPARE(maintenance.formatVersion(), TableMaintenance::CurrentFormatVersion);
    }

    void upgradeGivesAnOldFileItsMetadata()
    {
        QTemporaryDir dir;
        Session session;
        {
            Connection::Options options;
            // The file does not exist yet, so creation has to be requested. Plain SQL leaves
            // SQLite's user_version at 0, which is the version expected before upgrade().
            options.create = true;
            Connection::open(TableFixture::filePath(dir.path()), session, options)
                ->exec(QStringLiteral("CREATE TABLE teilnehmer (Nr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
        }
        TableMaintenance maintenance(session, dir.path(), QStringLiteral("teilnehmer"));
        QCOMPARE(maintenance.formatVersion(), 0);
        maintenance.upgrade();
        QCOMPARE(maintenance.formatVersion(), TableMaintenance::CurrentFormatVersion);
        QCOMPARE(maintenance.properties().userMajorVersion, 1);
        QCOMPARE(maintenance.properties().locale, 0);
    }
};

QTEST_GUILESS_MAIN(TestTableMaintenance)
#include "TestTableMaintenance.moc"
