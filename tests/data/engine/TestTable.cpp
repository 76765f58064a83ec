#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/FieldNames.h"
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "support/PostgresServer.h"
#include "support/TableFixture.h"

#include <QCollator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The columns are Name, Vorname, Gruppe and Punkte. The start number Nr follows the position, so
// Muster is 1 and Adam is 7, and the tests that run without an index rely on Muster being first
// and Adam last. The names mix umlauts and ß with close neighbours (Mast and Maß, Müller and
// Muster), so that a plain byte order would give a different list from the German one. Changing a
// record here changes expected values throughout the class.
const QList<QVariantList> Pupils {
    {QStringLiteral("Muster"), QStringLiteral("Anna"), QStringLiteral("W 1"), 3},
    {QStringLiteral("Müller"), QStringLiteral("Bernd"), QStringLiteral("M 2"), 0},
    {QStringLiteral("Mast"), QStringLiteral("Carl"), QStringLiteral("M 1"), 5},
    {QStringLiteral("Maß"), QStringLiteral("Dora"), QStringLiteral("W 1"), 1},
    {QStringLiteral("Bauer"), QStringLiteral("Emil"), QStringLiteral("M 1"), 2},
    {QStringLiteral("Ärger"), QStringLiteral("Fritz"), QStringLiteral("M 2"), 4},
    {QStringLiteral("Adam"), QStringLiteral("Gustav"), QStringLiteral("M 1"), 6},
};

} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private:
    // The members are declared in the order in which they build on each other. Destruction runs in
    // reverse, so the table goes before its database, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Table> m_table;

    // Moves the table's cursor and leaves it at the end, so a caller that needs a certain record
    // must position again afterwards. It follows the current index and filter, which is why the
    // tests use it to read the visible order.
    QStringList walk(const QString& field)
    {
        QStringList values;
        for (m_table->first(); !m_table->eof(); m_table->next())
            values.append(m_table->value(field).toString());
        return values;
    }

private slots:
    // Points the standard paths at test locations, so a run does not touch the settings and data
    // of the user's account. It has to come before the first use of such a path, hence once ahead
    // of the tests.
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
        m_session = std::make_unique<Session>();
        const DatabaseLocation location = TableFixture::location(kind, m_dir->path());
        TableFixture::create(location, *m_session, Pupils);
        m_database = std::make_unique<Database>(*m_session);
        m_database->setLocation(location);
        m_database->setBusyTimeout(0);
        m_table = std::make_unique<Table>(*m_database, TableFixture::definition());
        m_table->open();
    }

    // The table is released before the database it was built on. Session and folder stay until the
    // next init() replaces them, when nothing built on them is left.
    void cleanup()
    {
        m_table.reset();
        m_database.reset();
    }

    // The empty index name stands for the order of the start numbers, which is the order of
    // Pupils. Under ixGruppe the records of one group follow by name: M 1 gives Adam, Bauer, Mast,
    // then M 2 gives Ärger, Müller, then W 1 gives Maß, Muster. Maß comes before Mast because ß
    // sorts like ss.
    void cursorFollowsIndexInGermanOrder_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("primary") << QString()
                                 << QStringList {"Muster", "Müller", "Mast", "Maß", "Bauer", "Ärger", "Adam"};
        QTest::newRow("ixName") << QStringLiteral("ixName")
                                << QStringList {"Adam", "Ärger", "Bauer", "Maß", "Mast", "Müller", "Muster"};
        QTest::newRow("ixGruppe") << QStringLiteral("ixGruppe")
                                  << QStringList {"Adam", "Bauer", "Mast", "Ärger", "Müller", "Maß", "Muster"};
    }

    // The index is changed on the open table, without closing it. The count after the walk shows
    // that neither the new order nor the walk loses a record.
    void cursorFollowsIndexInGermanOrder()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, names);
        m_table->setIndexName(index);
        QCOMPARE(walk(QStringLiteral("Name")), names);
        QCOMPARE(m_table->recordCount(), 7);
    }

    // The index order is the German collator's order of the decoded names, whatever their
    // UTF-8 sequences are (one to four bytes).
    void indexOrderIsTheCollatorsForEveryCharacterWidth()
    {
        // The escape in the sixth name takes exactly eight hex digits, so the last e is a letter
        // of the name. That character needs four bytes in UTF-8, € needs three and the umlauts
        // two. The pairs Zoë and Zoe, Straße and Strasse differ by an accent or by ß alone.
        const QStringList added {QStringLiteral("Zoë"), QStringLiteral("Zoe"), QStringLiteral("Œlmann"),
            QStringLiteral("€uro"), QStringLiteral("Mañana"), QStringLiteral("Ma\U0001D11Ee"), QStringLiteral("Aal"),
            QStringLiteral("Straße"), QStringLiteral("Strasse"), QStringLiteral("Äbi")};
        Connection& connection = m_database->connection();
        for (const QString& name : added)
            connection.exec(QStringLiteral("INSERT INTO teilnehmer (Name, Vorname) VALUES (?, 'X')"), {name});
        // The rows went in through the connection, past the table, which learns of them here.
        m_table->refresh();
        m_table->setIndexName(QStringLiteral("ixName"));

        // The expectation is computed with a collator instead of being written out, so the test
        // demands agreement between index and collator for names whose place is hard to work out
        // by hand.
        QStringList expected = added;
        for (const QVariantList& pupil : Pupils)
            expected.append(pupil[0].toString());
        const QCollator german(QLocale(QLocale::German, QLocale::Germany));
        std::stable_sort(expected.begin(), expected.end(),
            [&german](const QString& a, const QString& b) { return german.compare(a, b) < 0; });
        QCOMPARE(walk(QStringLiteral("Name")), expected);
    }

    // The positions used here are those of ixName, counted from 0: Adam 0, Ärger 1, Bauer 2, Maß
    // 3, Mast 4, Müller 5, Muster 6.
    void navigationSetsBofAndEof()
    {
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->first();
        QVERIFY(m_table->bof());
        QVERIFY(!m_table->eof());
        // A step beyond the first record leaves the cursor where it is, so a value can still be
        // read.
        m_table->prior();
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Adam"));
        // last() sets eof by itself, although the cursor stands on a real record. Reaching the
        // last record with next() does not, or walk() would stop before reading it.
        m_table->last();
        QVERIFY(m_table->eof());
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Muster"));
        m_table->next();
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Muster"));
        // Row 3 is the fourth record. valueAt() takes its own row number, so row 1 is read while
        // the cursor is on row 3, and it serves the calculated field too.
        QVERIFY(m_table->moveTo(3));
        QCOMPARE(m_table->row(), 3);
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Maß"));
        QCOMPARE(m_table->valueAt(1, QStringLiteral("NameVorname")).toString(), QStringLiteral("Ärger, Fritz"));
        // Seven records have the rows 0 to 6, so 7 is the first number out of range and is refused
        // by the return value.
        QVERIFY(!m_table->moveTo(7));
    }

    // The filter works together with the index: the three records of M 1 appear in name order, not
    // in the order of their start numbers.
    void filterShowsMatchingRecordsOnly()
    {
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("M 1"));
        QCOMPARE(walk(QStringLiteral("Name")), (QStringList {"Adam", "Bauer", "Mast"}));
        // A value that looks like SQL is only a value.
        m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("' OR 1=1 --"));
        // A filter without a match gives an empty list with eof set, so a loop of the kind in
        // walk() ends without reading.
        QCOMPARE(m_table->recordCount(), 0);
        QVERIFY(m_table->eof());
        m_table->clearFilter();
        QCOMPARE(m_table->recordCount(), 7);
    }

    // Both orders are tried, because a record that leaves the list is followed by a different
    // neighbour in each.
    void keysWalkEveryRecordThatLeavesTheFilter_data()
    {
        QTest::addColumn<QString>("index");
        QTest::newRow("primary") << QString();
        QTest::newRow("ixName") << QStringLiteral("ixName");
    }

    // Saving a record out of the filter takes it off the list; the keys read before still reach
    // every record after it.
    void keysWalkEveryRecordThatLeavesTheFilter()
    {
        QFETCH(QString, index);
        m_table->setIndexName(index);
        m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("M 1"));
        // The keys are collected before the first save. A loop with next() would work on a list
        // that shrinks under it, since each post() below takes a record out.
        const std::vector<qint64> keys = m_table->keys();
        QCOMPARE(keys.size(), size_t(3));
        for (const qint64 key : keys) {
            QVERIFY(m_table->moveToKey(key));
            // The key of a record is its start number.
            QCOMPARE(m_table->value(QStringLiteral("Nr")).toLongLong(), key);
            QVERIFY(m_table->edit());
            QVERIFY(m_table->setValue(QStringLiteral("Gruppe"), QStringLiteral("M 3")));
            QVERIFY(m_table->post());
        }
        QCOMPARE(m_table->recordCount(), 0);
        // The record still exists in the file, but moveToKey() looks in the filtered list and so
        // refuses it. The filter on M 3 below finds the three records again.
        QVERIFY(!m_table->moveToKey(keys.front()));
        m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("M 3"));
        QCOMPARE(walk(QStringLiteral("Name")).size(), 3);
    }

    // Field names are joined with semicolons and matched with the values by position. The options
    // travel as int because two flags are combined in one row.
    void locate_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found"); // empty: not found

        const int ci = Table::CaseInsensitive;
        const int partial = Table::PartialKey;
        QTest::newRow("two fields") << "Name;Vorname" << QVariantList {"Maß", "Dora"} << 0 << "Maß";
        QTest::newRow("case differs") << "Name" << QVariantList {"müller"} << 0 << "";
        QTest::newRow("case-insensitive") << "Name" << QVariantList {"MÜLLER"} << ci << "Müller";
        // Müller comes before Muster in this order and is still not taken, so Mu does not match
        // Mü: a partial search keeps umlauts apart from their base letters.
        QTest::newRow("partial, first in order") << "Name" << QVariantList {"Mu"} << partial << "Muster";
        QTest::newRow("partial umlaut") << "Name" << QVariantList {"Mü"} << partial << "Müller";
        // Both values are mere beginnings, ärg of Ärger and f of Fritz, so the partial match
        // applies to the first field as well as to the last.
        QTest::newRow("partial case-insensitive")
            << "Name;Vorname" << QVariantList {"ärg", "f"} << (ci | partial) << "Ärger";
        QTest::newRow("integer field") << "Punkte" << QVariantList {5} << 0 << "Mast";
        QTest::newRow("no match") << "Name" << QVariantList {"Zander"} << partial << "";
    }

    // The search starts with the cursor on the last record, Muster. The hits on earlier records
    // show that locate() does not search only forward from the cursor, and a failed search must
    // leave the cursor on Muster.
    void locate()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, options);
        QFETCH(QString, found);
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->last();
        QCOMPARE(m_table->locate(fields, values, Table::LocateOptions(options)), !found.isEmpty());
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), found.isEmpty() ? QStringLiteral("Muster") : found);
    }

    // Works in start number order, so the first record is Muster, Anna and the last one is Adam.
    void editAndCancelRestoreValues()
    {
        m_table->first();
        QVERIFY(m_table->edit());
        QCOMPARE(m_table->state(), Table::State::Edit);
        QVERIFY(m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Anne")));
        // The calculated field follows the typed value at once, before anything is saved; cancel()
        // must therefore bring it back along with Vorname.
        QCOMPARE(m_table->value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Muster, Anne"));
        m_table->cancel();
        QCOMPARE(m_table->state(), Table::State::Browse);
        QCOMPARE(m_table->value(QStringLiteral("Vorname")).toString(), QStringLiteral("Anna"));
        QCOMPARE(m_table->value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Muster, Anna"));

        m_table->last();
        // The new record is empty and does not copy Adam, on whom the cursor stood. Cancelling it
        // returns to Adam and leaves the count at seven.
        m_table->insert();
        QCOMPARE(m_table->state(), Table::State::Insert);
        QVERIFY(m_table->value(QStringLiteral("Name")).isNull());
        m_table->cancel();
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Adam"));
        QCOMPARE(m_table->recordCount(), 7);
    }

    // Text and typed values are mixed on purpose: Zeit is given as text with a comma and has to
    // arrive as the number 12.5.
    void postStoresAndKeepsCursorOnNewRecord()
    {
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->first();
        m_table->append();
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Meier"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Hanna"));
        m_table->setValue(QStringLiteral("Zeit"), QStringLiteral("12,5"));
        m_table->setValue(QStringLiteral("Datum"), QDate(2024, 5, 10));
        m_table->setValue(QStringLiteral("Fertig"), true);
        QVERIFY(m_table->post());
        QCOMPARE(m_table->state(), Table::State::Browse);
        QCOMPARE(m_table->value(QStringLiteral("Name")).toString(), QStringLiteral("Meier"));
        // The seven fixture records hold the numbers 1 to 7, so the new one gets 8, and it can be
        // read right after post() without a refresh.
        QCOMPARE(m_table->value(QStringLiteral("Nr")).toInt(), 8);
        // Meier is sorted in between Mast and Müller: Adam 0, Ärger 1, Bauer 2, Maß 3, Mast 4,
        // Meier 5. The cursor has to follow the record there, although append() began at the end.
        QCOMPARE(m_table->row(), 5);
        QCOMPARE(m_table->recordCount(), 8);

        // Reads the records anew, so that the checks below see what was stored and not what was
        // typed.
        m_table->refresh();
        QVERIFY(m_table->locate(QStringLiteral("Nr"), {8}));
        QCOMPARE(m_table->value(QStringLiteral("Zeit")).toDouble(), 12.5);
        QCOMPARE(m_table->value(QStringLiteral("Datum")).toDate(), QDate(2024, 5, 10));
        QCOMPARE(m_table->value(QStringLiteral("Fertig")).toBool(), true);
        // A field that was not set is stored as null, not as 0.
        QVERIFY(m_table->value(QStringLiteral("Punkte")).isNull());
    }

    // The insert statement is prepared once and keeps its parameters between records: a field
    // left empty must not inherit the value of the record saved before it.
    void successiveInsertsStoreOnlyTheirOwnValues()
    {
        // The first record sets the optional fields too, so a leftover parameter would show in the
        // second one, which sets just the two names.
        m_table->append();
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Voll"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Vera"));
        m_table->setValue(QStringLiteral("Gruppe"), QStringLiteral("W 2"));
        m_table->setValue(QStringLiteral("Punkte"), 7);
        m_table->setValue(QStringLiteral("Zeit"), 31.5);
        m_table->setValue(QStringLiteral("Datum"), QDate(2024, 5, 10));
        m_table->setValue(QStringLiteral("Fertig"), true);
        QCOMPARE(m_table->value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Voll, Vera"));
        QVERIFY(m_table->post());
        m_table->append();
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Leer"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Lea"));
        QVERIFY(m_table->post());
        // The calculated field is made anew for each record as well, and shows nothing of Voll,
        // Vera.
        QCOMPARE(m_table->value(QStringLiteral("NameVorname")).toString(), QStringLiteral("Leer, Lea"));

        m_table->refresh();
        QVERIFY(m_table->locate(QStringLiteral("Name"), {QStringLiteral("Leer")}));
        // The field name is passed as the message, because the loop would otherwise not tell which
        // field failed.
        for (const char* field : {"Gruppe", "Punkte", "Zeit", "Datum", "Fertig"})
            QVERIFY2(m_table->value(QLatin1String(field)).isNull(), field);
        // The first record is checked too, to show that the second insert left it as it was.
        QVERIFY(m_table->locate(QStringLiteral("Name"), {QStringLiteral("Voll")}));
        QCOMPARE(m_table->value(QStringLiteral("Datum")).toDate(), QDate(2024, 5, 10));
        QCOMPARE(m_table->value(QStringLiteral("Zeit")).toDouble(), 31.5);
    }

    // A bound text is read when the statement runs, after the caller's value is gone.
    void statementKeepsBoundTextsUntilItRuns()
    {
        Connection& connection = m_database->connection();
        Connection::Statement insert(
            connection, QStringLiteral("INSERT INTO teilnehmer (Name, Vorname, Gruppe) VALUES (?, ?, ?)"));
        // The same statement runs twice, with binding starting again straight after step(). The
        // third parameter is a text in the first round and null in the second, so the null must
        // replace the text M 1.
        for (int i = 0; i < 2; ++i) {
            // The temporary text is destroyed at the end of this line, well before step() runs.
            // The statement therefore has to keep what it needs by itself.
            insert.bind(1, QVariant(QStringLiteral("Weiß") + QString::number(i)));
            // Twenty characters of two UTF-8 bytes each make 40 bytes, so a length counted in
            // characters would cut the text in half.
            insert.bind(2, QVariant(QString(40, QChar(u'ä')).left(20)));
            insert.bind(3, i == 0 ? QVariant(QStringLiteral("M 1")) : QVariant());
            insert.step();
        }
        // Sorted by name, row 0 is Weiß0 with its group and row 1 is Weiß1 without one.
        const QList<QVariantList> rows = connection.select(
            QStringLiteral("SELECT Name, Vorname, Gruppe FROM teilnehmer WHERE Name LIKE 'Weiß%' ORDER BY Name"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0].toString(), QStringLiteral("Weiß1"));
        QCOMPARE(rows[1][1].toString(), QString(20, QChar(u'ä')));
        QCOMPARE(rows[0][2].toString(), QStringLiteral("M 1"));
        QVERIFY(rows[1][2].isNull());
    }

    // Values in another storage class than the engine writes (another program, an old file)
    // read as the field's kind.
    void foreignStorageIsReadAsTheFieldsKind_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("date") << "Datum" << QVariant("2024-05-10") << QVariant(QDate(2024, 5, 10));
        QTest::newRow("date with time") << "Datum" << QVariant("2024-05-10T08:30:00") << QVariant(QDate(2024, 5, 10));
        QTest::newRow("no date") << "Datum" << QVariant("2024-02-30") << QVariant(QDate());
        QTest::newRow("number as text") << "Punkte" << QVariant("12") << QVariant(12);
        QTest::newRow("whole number in a float") << "Zeit" << QVariant(3) << QVariant(3.0);
        QTest::newRow("number in a text") << "Gruppe" << QVariant(42) << QVariant("42");
        QTest::newRow("flag as text") << "Fertig" << QVariant("1") << QVariant(true);
    }

    void foreignStorageIsReadAsTheFieldsKind()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        // The statement goes past the table, whose own conversion would otherwise turn the value
        // into the field's kind before it is stored. A column name cannot be bound as a parameter,
        // so it is put into the text; the value is bound.
        m_database->connection().exec(
            QStringLiteral("UPDATE teilnehmer SET %1 = ? WHERE Name = 'Adam'").arg(field), {stored});
        m_table->refresh();
        QVERIFY(m_table->locate(QStringLiteral("Name"), {QStringLiteral("Adam")}));
        const QVariant value = m_table->value(field);
        // The type is compared separately because QVariant compares numbers across types: an int 3
        // would pass as equal to 3.0.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }

    void fieldsAreFoundInAnySpelling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("as defined") << "Vorname" << true;
        QTest::newRow("lower case") << "vorname" << true;
        QTest::newRow("upper case") << "VORNAME" << true;
        QTest::newRow("calculated") << "namevorname" << true;
        // Seven letters with the V and the e of Vorname: a lookup that compared length and ends
        // alone would accept it.
        QTest::newRow("same length and ends") << "Vxxxxxe" << false;
        QTest::newRow("part of a name") << "Vorn" << false;
        QTest::newRow("empty") << "" << false;
    }

    // The field is fetched for known names only. Its own spelling may differ from the one asked
    // for, so both sides are lowered before comparing.
    void fieldsAreFoundInAnySpelling()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QCOMPARE(m_table->hasField(name), known);
        if (known)
            QCOMPARE(m_table->field(name).name.toLower(), name.toLower());
    }

    // Far more names than the first table holds: it grows instead of filling up.
    void manyFieldNamesAreAllFound()
    {
        FieldNames names;
        for (int i = 0; i < 1000; ++i)
            names.insert(QStringLiteral("Feld%1").arg(i), i);
        // Inserting a name again replaces its number instead of adding a second entry, so Feld7
        // must give 7000 in the loop below.
        names.insert(QStringLiteral("Feld7"), 7000);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(names.find(QStringLiteral("feld%1").arg(i)), i == 7 ? 7000 : i);
        QCOMPARE(names.find(QStringLiteral("Feld999")), 999);
        // -1 means not found, both for a name missing among a thousand and for a set that never
        // held one.
        QCOMPARE(names.find(QStringLiteral("Feld1000")), -1);
        QCOMPARE(FieldNames().find(QStringLiteral("Feld1")), -1);
    }

    void validatorRefusalKeepsOldValue()
    {
        // Counts the calls, to show that the validator runs once per setValue() and not on
        // reading.
        int calls = 0;
        // An empty text accepts the value, any other text refuses it. The conditional covers the
        // whole condition: null or 0 to 6 gives the empty text.
        m_table->setValidator(QStringLiteral("Punkte"), [&](Table&, const QVariant& value) {
            ++calls;
            return value.isNull() || (value.toInt() >= 0 && value.toInt() <= 6) ? QString() : QStringLiteral("zu hoch");
        });
        m_table->first();
        m_table->edit();
        // A refusal by the validator comes back as false and is not thrown. The old 3 stays and
        // the record remains in edit, so the user can correct the entry.
        QVERIFY(!m_table->setValue(QStringLiteral("Punkte"), 7));
        QCOMPARE(m_table->value(QStringLiteral("Punkte")).toInt(), 3);
        QCOMPARE(m_table->state(), Table::State::Edit);
        // An empty text clears a number field: it is stored as null, not as 0.
        QVERIFY(m_table->setValue(QStringLiteral("Punkte"), QString()));
        QVERIFY(m_table->value(QStringLiteral("Punkte")).isNull());
        QCOMPARE(calls, 2);
    }

    // The group text has five characters where four fit. Nr is refused here because the record
    // already exists; a new record may be given a number.
    void badValuesAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("text too long") << "Gruppe" << QVariant("M 1 x") << int(EngineError::ValueTooLong);
        QTest::newRow("not a number") << "Punkte" << QVariant("viele") << int(EngineError::InvalidValue);
        QTest::newRow("calculated") << "NameVorname" << QVariant("x") << int(EngineError::InvalidOperation);
        QTest::newRow("start number") << "Nr" << QVariant(99) << int(EngineError::InvalidOperation);
    }

    // A value the field cannot take is thrown as an EngineError, unlike a validator's refusal,
    // which setValue() returns as false.
    void badValuesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, code);
        m_table->first();
        m_table->edit();
        const QVariant before = m_table->value(field);
        try {
            m_table->setValue(field, value);
            // Reached when nothing was thrown. It records the failure and returns from the
            // function, so the catch block does not see it.
            QFAIL("no error");
        } catch (const EngineError& error) {
            QCOMPARE(error.code(), code);
        }
        QCOMPARE(m_table->value(field), before);
    }

    // "," and "." both mark the decimals; a number is never read with a thousands separator.
    void typedNumbersAreRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // A null variant of type double is not the same as an invalid one: it is valid, so the
        // entry is accepted and the field becomes null.
        QTest::addColumn<QVariant>("stored"); // invalid = refused
        QTest::newRow("point") << "Zeit" << "17.250" << QVariant(17.25);
        QTest::newRow("comma") << "Zeit" << "17,25" << QVariant(17.25);
        QTest::newRow("whole") << "Zeit" << "1000" << QVariant(1000.0);
        QTest::newRow("blanks around") << "Zeit" << " 9,5 " << QVariant(9.5);
        QTest::newRow("mark last") << "Zeit" << "18," << QVariant(18.0);
        QTest::newRow("mark first") << "Zeit" << ".5" << QVariant(0.5);
        QTest::newRow("negative") << "Zeit" << "-1" << QVariant(-1.0);
        QTest::newRow("empty") << "Zeit" << "" << QVariant(QMetaType::fromType<double>());
        QTest::newRow("grouping and decimals") << "Zeit" << "1.000,5" << QVariant();
        QTest::newRow("grouping") << "Zeit" << "1.000.000" << QVariant();
        QTest::newRow("two marks") << "Zeit" << "17,2,5" << QVariant();
        QTest::newRow("exponent") << "Zeit" << "1e3" << QVariant();
        QTest::newRow("infinity") << "Zeit" << "inf" << QVariant();
        QTest::newRow("blank inside") << "Zeit" << "17 25" << QVariant();
        // A mark may stand first or last, but it needs at least one digit beside it.
        QTest::newRow("mark alone") << "Zeit" << "," << QVariant();
        QTest::newRow("points with a zero decimal") << "Punkte" << "3,0" << QVariant(3);
        QTest::newRow("points with a point") << "Punkte" << "4." << QVariant(4);
        QTest::newRow("points with a fraction") << "Punkte" << "2,5" << QVariant();
        // The point marks decimals here too, so this is 1 and not 1000. It is accepted for a whole
        // number field because the decimals are zero, while 2,5 is refused.
        QTest::newRow("points with zero decimals") << "Punkte" << "1.000" << QVariant(1);
        QTest::newRow("points grouped") << "Punkte" << "1.000.000" << QVariant();
    }

    // Each typed text has one of three outcomes: refused with a message and the old value kept,
    // accepted as null, or accepted as a number of the field's type.
    void typedNumbersAreRead()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        m_table->first();
        m_table->edit();
        const QVariant before = m_table->value(field);
        QString error;
        const bool accepted = m_table->assign(field, typed, &error);
        QCOMPARE(accepted, stored.isValid());
        if (!accepted) {
            // Both texts are put in by one call to arg(), so a percent sign in what was typed
            // would not be taken for a placeholder. The message repeats the entry exactly as
            // typed.
            QCOMPARE(error, QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(typed, field));
            QCOMPARE(m_table->value(field), before);
        } else if (stored.isNull()) {
            QVERIFY(m_table->value(field).isNull());
        } else {
            QCOMPARE(m_table->value(field).typeId(), stored.typeId());
            QCOMPARE(m_table->value(field), stored);
        }
    }

    // The same two values make setValue() throw; assign() catches that case for its caller and
    // hands over the text instead.
    void assignReturnsTheEnginesRefusal_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("text too long") << "Gruppe" << QVariant("M 1 x")
                                       << "Der Text für das Feld 'Gruppe' ist länger als 4 Zeichen";
        QTest::newRow("not a number") << "Punkte" << QVariant("viele")
                                      << "'viele' ist kein gültiger Wert für das Feld 'Punkte'";
    }

    void assignReturnsTheEnginesRefusal()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        m_table->first();
        m_table->edit();
        const QVariant before = m_table->value(field);
        // The text is filled beforehand, to show that assign() replaces an old message rather than
        // adding to it.
        QString error = QStringLiteral("left over");
        QVERIFY(!m_table->assign(field, value, &error));
        QCOMPARE(error, message);
        QCOMPARE(m_table->value(field), before);
        QCOMPARE(m_table->state(), Table::State::Edit);
    }

    // A validator's text reaches the caller unchanged, through the same error parameter as the
    // engine's own messages.
    void assignStoresAcceptedValuesAndGivesAValidatorsRefusal()
    {
        m_table->setValidator(QStringLiteral("Punkte"), [](Table&, const QVariant& value) {
            return value.isNull() || value.toInt() <= 6 ? QString() : QStringLiteral("Höchstens 6 Punkte");
        });
        m_table->first();
        m_table->edit();
        QString error = QStringLiteral("left over");
        QVERIFY(!m_table->assign(QStringLiteral("Punkte"), 7, &error));
        QCOMPARE(error, QStringLiteral("Höchstens 6 Punkte"));
        QCOMPARE(m_table->value(QStringLiteral("Punkte")).toInt(), 3);
        // The blanks around the 5 are dropped before the value is converted. Success also empties
        // the message, so the text of the refusal before it does not linger.
        QVERIFY(m_table->assign(QStringLiteral("Punkte"), QStringLiteral(" 5 "), &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(m_table->value(QStringLiteral("Punkte")).toInt(), 5);
    }

    // An empty text counts as missing just as null does.
    void requiredFieldsRefusePost_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("vorname");
        QTest::newRow("no name") << QVariant() << QVariant("Ida");
        QTest::newRow("empty first name") << QVariant("Zander") << QVariant("");
    }

    void requiredFieldsRefusePost()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, vorname);
        QList<int> codes;
        // With Abort the error ends in the handler and post() returns false. A single entry in the
        // list shows that the save was tried once.
        m_table->events().postError = [&](Table&, const EngineError& error) {
            codes.append(error.code());
            return Table::ErrorAction::Abort;
        };
        m_table->insert();
        m_table->setValue(QStringLiteral("Name"), name);
        m_table->setValue(QStringLiteral("Vorname"), vorname);
        QVERIFY(!m_table->post());
        QCOMPARE(codes, QList<int> {EngineError::FieldRequired});
        // The typed record is still open after the refusal, so it takes cancel() to get rid of it.
        QCOMPARE(m_table->state(), Table::State::Insert);
        m_table->cancel();
        QCOMPARE(m_table->recordCount(), 7);
    }

    // A new order or filter first saves the typed record; when that fails the record stays as
    // typed and the order stays as it was.
    void orderAndFilterWaitForARecordThatCannotBeSaved()
    {
        // Name is left empty below, so each attempt to save the record fails and is aborted.
        m_table->events().postError = [](Table&, const EngineError&) { return Table::ErrorAction::Abort; };
        m_table->insert();
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Ohne Namen"));
        m_table->setIndexName(QStringLiteral("ixName"));
        m_table->setFilter(QStringLiteral("Gruppe"), QStringLiteral("M 1"));
        m_table->clearFilter();
        QCOMPARE(m_table->state(), Table::State::Insert);
        QCOMPARE(m_table->value(QStringLiteral("Vorname")).toString(), QStringLiteral("Ohne Namen"));
        // The failed attempts have not given the record a number either.
        QVERIFY(m_table->value(QStringLiteral("Nr")).isNull());
        QCOMPARE(m_table->indexName(), QString());
        QVERIFY(!m_table->isFiltered());
        m_table->cancel();
        QCOMPARE(m_table->recordCount(), 7);
    }

    // After deleting number 7 and emptying the table the next record gets 8. Taking the highest
    // existing number plus one would give 1 here, so the last number given has to be remembered
    // apart from the records.
    void startNumbersAreNeverReused()
    {
        m_table->last();
        QCOMPARE(m_table->value(QStringLiteral("Nr")).toInt(), 7);
        QVERIFY(m_table->deleteRecord());
        QCOMPARE(m_table->recordCount(), 6);
        m_table->emptyTable();
        QVERIFY(m_table->isEmpty());
        m_table->insert();
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Nora"));
        m_table->post();
        QCOMPARE(m_table->value(QStringLiteral("Nr")).toInt(), 8);
    }

    // A record that brings its own start number moves the counter past it, never back.
    void givenStartNumberMovesTheCounterOn_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("next");
        QTest::newRow("ahead") << 20 << 21;
        QTest::newRow("a freed one behind") << 5 << 8;
    }

    void givenStartNumberMovesTheCounterOn()
    {
        QFETCH(int, given);
        QFETCH(int, next);
        m_database->connection().exec(QStringLiteral("DELETE FROM teilnehmer WHERE Nr = ?"), {given});
        m_table->refresh();
        for (const int number : {given, 0}) {
            m_table->insert();
            if (number > 0)
                m_table->setValue(QStringLiteral("Nr"), number);
            m_table->setValue(QStringLiteral("Name"), QStringLiteral("Neu"));
            m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Nora"));
            QVERIFY(m_table->post());
        }
        QCOMPARE(m_table->value(QStringLiteral("Nr")).toInt(), next);
    }

    void duplicateStartNumberGivesKeyError()
    {
        QList<int> codes;
        m_table->events().postError = [&](Table&, const EngineError& error) {
            codes.append(error.code());
            return Table::ErrorAction::Abort;
        };
        m_table->insert();
        // In a new record the start number may be set by hand. 3 belongs to Mast, and the clash is
        // found on saving, not on typing.
        m_table->setValue(QStringLiteral("Nr"), 3);
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Doppelt"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Dirk"));
        QVERIFY(!m_table->post());
        QCOMPARE(codes, QList<int> {EngineError::DuplicateKey});
    }

    void eventsRunAtTheirMoments()
    {
        QStringList log;
        // Runs inside insert(), so the default group is in place before the caller sets its first
        // field.
        m_table->events().newRecord = [&](Table& t) {
            log << "new";
            t.setValue(QStringLiteral("Gruppe"), QStringLiteral("M"));
        };
        // Values set here still go into the record being saved: Kurz has four letters, so Punkte
        // becomes 4.
        m_table->events().beforePost = [&](Table& t) {
            log << "post";
            t.setValue(QStringLiteral("Punkte"), t.value(QStringLiteral("Name")).toString().size());
        };
        // Returning false stops the deletion: deleteRecord() returns false and the count stays at
        // eight.
        m_table->events().beforeDelete = [&](Table&) {
            log << "delete";
            return false;
        };
        // Saves a record still being edited when the table closes. That save runs beforePost
        // again, which is why the log ends with close, post.
        m_table->events().beforeClose = [&](Table& t) {
            log << "close";
            t.post();
        };
        m_table->insert();
        QCOMPARE(m_table->value(QStringLiteral("Gruppe")).toString(), QStringLiteral("M"));
        m_table->setValue(QStringLiteral("Name"), QStringLiteral("Kurz"));
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Kai"));
        m_table->post();
        QCOMPARE(m_table->value(QStringLiteral("Punkte")).toInt(), 4);
        QVERIFY(!m_table->deleteRecord());
        QCOMPARE(m_table->recordCount(), 8);
        m_table->edit();
        m_table->setValue(QStringLiteral("Vorname"), QStringLiteral("Karl"));
        // Disconnecting closes the open table in the middle of an edit. Karl, found after
        // reopening, proves that the edit was saved on the way.
        m_database->disconnect();
        QCOMPARE(log, (QStringList {"new", "post", "delete", "close", "post"}));
        QVERIFY(!m_table->isOpen());
        m_table->open();
        QVERIFY(m_table->locate(QStringLiteral("Vorname"), {QStringLiteral("Karl")}));
    }

    // The spies count from here on, so the numbers are totals and each one includes the signals of
    // the steps before.
    void dataSourceFollowsTheTable()
    {
        DataSource& source = m_table->dataSource();
        QSignalSpy moved(&source, &DataSource::recordMoved);
        QSignalSpy state(&source, &DataSource::stateChanged);
        QSignalSpy field(&source, &DataSource::fieldChanged);
        QSignalSpy refreshed(&source, &DataSource::dataRefreshed);
        m_table->next();
        QCOMPARE(moved.count(), 1);
        m_table->edit();
        m_table->setValue(QStringLiteral("Punkte"), 1);
        QCOMPARE(field.count(), 1);
        QCOMPARE(field.first().first().toString(), QStringLiteral("Punkte"));
        m_table->post();
        // Two changes of state: into edit and back to browse.
        QCOMPARE(state.count(), 2);
        QCOMPARE(refreshed.count(), 1);

        // While the controls are disabled, first() and next() send nothing. Enabling them sends
        // one recordMoved and one dataRefreshed for both moves together, so the counts go from 2
        // to 3 and from 1 to 2.
        source.disableControls();
        m_table->first();
        m_table->next();
        QCOMPARE(moved.count(), 2);
        source.enableControls();
        QCOMPARE(moved.count(), 3);
        QCOMPARE(refreshed.count(), 2);
    }

    void queryBindsValuesAndGroupsNullAndEmptyOnce()
    {
        Query query(*m_database);
        // The result is the number of changed records. The first value is an empty text and not
        // null, and it has to be stored that way for the grouping below.
        QCOMPARE(query.exec(QStringLiteral("UPDATE teilnehmer SET Gruppe = ? WHERE Name IN (?, ?)"),
                     {QString(""), QStringLiteral("Adam"), QStringLiteral("Bauer")}),
            2);
        query.exec(QStringLiteral("UPDATE teilnehmer SET Gruppe = NULL WHERE Name IN (?, ?)"),
            {QStringLiteral("Mast"), QStringLiteral("Maß")});
        const ListRows groups = query.select(
            QStringLiteral("SELECT Gruppe, count(*) AS n FROM teilnehmer GROUP BY Gruppe ORDER BY Gruppe"));
        // The four groups are null, empty, M 2 and W 1. M 1 is gone, because its three records
        // were Adam, Bauer and Mast.
        QCOMPARE(groups.rows.size(), 4);
        QVERIFY(groups.value(0, QStringLiteral("Gruppe")).isNull());
        QCOMPARE(groups.value(1, QStringLiteral("Gruppe")).toString(), QString(""));
        QCOMPARE(groups.value(1, QStringLiteral("n")).toInt(), 2);
        const ListRows names = query.select(
            QStringLiteral("SELECT Name FROM teilnehmer WHERE Name LIKE ? ORDER BY Name"), {QStringLiteral("M%")});
        QCOMPARE(names.rows.size(), 4);
        // Maß comes before Mast although the statement names no collation, so the German order
        // also applies to plain queries on this column.
        QCOMPARE(names.value(0, QStringLiteral("Name")).toString(), QStringLiteral("Maß"));
    }
};

// Runs without a display, since the tests need an event loop at most and no windows.
QTEST_GUILESS_MAIN(TestTable)
#include "TestTable.moc"
