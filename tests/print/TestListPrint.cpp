#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/ListPrint.h"
#include "print/ResultExport.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

class TestListPrint : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;

    // Writes the row by SQL, past the program's own calculation, so sum and time can be set
    // freely, also to null. The sex is taken from the group's first letter: "W 1" gives "W".
    void add(const QString& name, const QString& vorname, const QString& gruppe, const QString& klasse,
        const QVariant& summe, const QVariant& zeit)
    {
        tournamentData().query().exec(QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Gruppe, Klasse, Geschlecht, "
                                        "Punkte_Summe, Zeit_S) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {name, vorname, gruppe, klasse, gruppe.left(1), summe, zeit});
    }

    // The name cells of every page, in print order.
    static QStringList names(const ReportGenerator& generator)
    {
        QStringList result;
        for (const ReportPage& page : generator.prepared().pages) {
            // A cell counts as a name when it contains a comma and a blank. Anything from two
            // blanks and an opening bracket on is cut off, so "Bauer, Ben  (x)" becomes "Bauer,
            // Ben". Other cells with a comma and a blank would be taken for names too.
            for (const QString& text : page.texts()) {
                if (text.contains(QStringLiteral(", ")))
                    result.append(text.section(QStringLiteral("  ("), 0, 0));
            }
        }
        return result;
    }

    // Place, name and time of each row of a result list, in print order.
    static QStringList resultRows(const ReportGenerator& generator)
    {
        QStringList rows;
        for (const ReportPage& page : generator.prepared().pages) {
            const QStringList texts = page.texts();
            // The place is the cell before the name and the time the third cell after it, so the
            // bounds keep i - 1 and i + 3 inside the page. A change to the columns of the result
            // lists has to be followed here.
            for (int i = 1; i + 3 < texts.size(); ++i) {
                if (texts[i].contains(QStringLiteral(", ")))
                    rows.append(texts[i - 1] + QLatin1Char('|') + texts[i] + QLatin1Char('|') + texts[i + 3]);
            }
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        // The tournament has to exist and be named in the environment before openDatabase() can
        // find it. If the check fails, Qt Test skips the tests of this class.
        Tournament::create(QStringLiteral("Turnier"));
        programEnvironment().run.databaseName = QStringLiteral("Turnier");
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
    }
    void cleanupTestCase()
    {
        // The database lies in the home folder, so it is closed before that folder's object is
        // deleted.
        tournamentData().closeDatabase();
        delete m_home;
    }

    // A name that a spreadsheet would take for a formula stays text in the CSV export; numbers,
    // negative ones too, stay numbers.
    void csvKeepsFormulasText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Kraus" << "Kraus";
        QTest::newRow("equals") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+1+cmd" << "'+1+cmd";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("quoted too") << "=A1;B1" << "\"'=A1;B1\"";
        QTest::newRow("inside") << "Kraus=Lenz" << "Kraus=Lenz";
    }
    void csvKeepsFormulasText()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        const auto empty = qScopeGuard([] { tournamentData().query().exec(QStringLiteral("DELETE FROM turnierdaten")); });
        add(name, QStringLiteral("Eva"), QStringLiteral("W 1"), QStringLiteral("4a"), -1, 20.5);
        const QString file = m_home->path() + QStringLiteral("/export.csv");
        QVERIFY(ResultExport::write(tournamentData(), file, ResultExport::Existing::Replace).succeeded());
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
        const QStringList header = lines.at(0).split(QLatin1Char(';'));
        const QString row = lines.at(1);
        QVERIFY2(row.contains(QLatin1Char(';') + cell + QStringLiteral(";Eva;")), qPrintable(row));
        QCOMPARE(header.last(), QStringLiteral("Punkte_Summe"));
        QVERIFY2(row.endsWith(QStringLiteral(";-1")), qPrintable(row));
    }

    void emptyTableGivesTheListsMessage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The rows come from the catalog itself, so a list added there is tested without a change
        // here.
        for (const ListEntry& entry : ListCatalog::entries())
            QTest::newRow(qPrintable(entry.title)) << entry.title << entry.emptyMessage;
    }
    void emptyTableGivesTheListsMessage()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        CommandResult result;
        // An empty list gives no generator, and the reason comes back in result. Nothing is shown
        // by prepare() itself; the prompter shows the result afterwards.
        QVERIFY(!ListPrint::prepare(tournamentData(), *ListCatalog::find(title), result));
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        prompter.show(result);
        QCOMPARE(prompter.texts(), QStringList({message}));
        QCOMPARE(prompter.last().kind, QStringLiteral("message"));
    }

    void catalogMessages()
    {
        QCOMPARE(ListCatalog::find("Teilnehmerliste nach Namen")->emptyMessage, "Es sind keine Teilnehmer vorhanden.");
        QCOMPARE(ListCatalog::find("Auswertung nach Klassen")->emptyMessage, "Es sind keine Ergebnisse vorhanden.");
        QVERIFY(!ListCatalog::find("auswertung nach Klassen"));
        QCOMPARE(ListCatalog::entries().size(), 8);
        QCOMPARE(ListCatalog::find("Siegerliste")->emptyMessage, "Es sind keine Ergebnisse vorhanden.");
        QCOMPARE(ListCatalog::find("Aufgabenauswertung")->emptyMessage, "Es sind keine Ergebnisse vorhanden.");
    }

    void listsFollowTheirOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // The riders are added in the order Zander, Ärger, Bauer, Adler, and this list keeps it.
        QTest::newRow("Startnummern") << "Teilnehmerliste nach Startnummern"
                                      << QStringList({"Zander, Paul", "Ärger, Anna", "Bauer, Ben", "Adler, Ute"});
        QTest::newRow("Namen") << "Teilnehmerliste nach Namen"
                               << QStringList({"Bauer, Ben", "Zander, Paul", "Adler, Ute", "Ärger, Anna"});
        QTest::newRow("Gruppen") << "Teilnehmerliste nach Gruppen"
                                 << QStringList({"Bauer, Ben", "Zander, Paul", "Adler, Ute", "Ärger, Anna"});
        // Class 3a comes first with Ärger before Bauer, so "Ä" is sorted like "A" and not after
        // "Z"; 4a and 4b follow.
        QTest::newRow("Klassen") << "Teilnehmerliste nach Klassen"
                                 << QStringList({"Ärger, Anna", "Bauer, Ben", "Adler, Ute", "Zander, Paul"});
        // In group M 1 Bauer's 2 points come before Zander's 7. In W 1 Adler has no result and
        // comes after Ärger.
        QTest::newRow("Altersgruppen") << "Auswertung nach Altersgruppen"
                                       << QStringList({"Bauer, Ben", "Zander, Paul", "Ärger, Anna", "Adler, Ute"});
        // Bauer and Ärger are both in 3a with 2 points, so the shorter time decides: 20.0 before
        // 25.0.
        QTest::newRow("Ergebnisse Klassen")
            << "Auswertung nach Klassen" << QStringList({"Bauer, Ben", "Ärger, Anna", "Adler, Ute", "Zander, Paul"});
    }
    void listsFollowTheirOrder()
    {
        // This slot runs once for each list, but the riders may be added just once; later rows
        // find them in the table.
        if (tournamentData().query().select("SELECT * FROM turnierdaten").rows.isEmpty()) {
            add("Zander", "Paul", "M 1", "4b", 7, 30.0);
            add("Ärger", "Anna", "W 1", "3a", 2, 25.0);
            add("Bauer", "Ben", "M 1", "3a", 2, 20.0);
            add("Adler", "Ute", "W 1", "4a", QVariant(), QVariant());
        }
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        ScriptedPrompter prompter;
        CommandResult result;
        const auto generator = ListPrint::prepare(tournamentData(), *ListCatalog::find(title), result);
        QVERIFY(generator);
        QVERIFY(result.succeeded());
        // prepare() only sets the report up; names() reads finished pages, so they have to be
        // generated first.
        generator->generateAll();
        QCOMPARE(names(*generator), expected);
        QCOMPARE(generator->prepared().title, title);
        QVERIFY(prompter.shown().isEmpty());
    }

    // A run without a single penalty point leaves the sums empty; its zeros show it was ridden.
    void perfectRunWithoutATimeIsPlaced_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Altersgruppen") << "Auswertung nach Altersgruppen";
        QTest::newRow("Klassen") << "Auswertung nach Klassen";
    }
    void perfectRunWithoutATimeIsPlaced()
    {
        QFETCH(QString, title);
        // The rows go by SQL, behind the back of the Table object, so it has to be refreshed
        // before riders are added through it.
        tournamentData().query().exec(QStringLiteral("DELETE FROM turnierdaten"));
        Table& table = tournamentData().table();
        table.refresh();
        // Together with the loop below this records a zero for all eight tasks, which is what sets
        // this rider apart from "Nicht", who has no entries at all.
        QVariantHash perfect {{"Jahrgang", 2001}, {"Klasse", "4a"}, {"Zahl", 0}, {"Punkte_FKontrolle", 0}};
        for (int task = 1; task <= 8; ++task)
            perfect.insert(QStringLiteral("A%1").arg(task), 0);
        QVERIFY(Tournament::add(table, "Nicht", "Gefahren", {{"Jahrgang", 2001}, {"Klasse", "4a"}}));
        QVERIFY(Tournament::add(
            table, "Eins", "Fehler", {{"Jahrgang", 2001}, {"Klasse", "4a"}, {"A1", 1}, {"Zeit_S", 20.0}}));
        QVERIFY(Tournament::add(table, "Null", "Fehler", perfect));
        // Makes sure the case is the intended one: the sum is null here, not 0.
        QVERIFY(table.value("Punkte_Summe").isNull());

        ScriptedPrompter prompter;
        CommandResult result;
        const auto generator = ListPrint::prepare(tournamentData(), *ListCatalog::find(title), result);
        QVERIFY(generator);
        QVERIFY(result.succeeded());
        generator->generateAll();
        // The faultless run takes place 1 with an empty time, one fault in 20 seconds takes place
        // 2, and the rider without a run is listed last without a place.
        QCOMPARE(
            resultRows(*generator), QStringList({"1.|Null, Fehler|", "2.|Eins, Fehler|20", "|Nicht, Gefahren|"}));
        tournamentData().query().exec(QStringLiteral("DELETE FROM turnierdaten"));
        table.refresh();
    }
};

QTEST_MAIN(TestListPrint)
#include "TestListPrint.moc"
