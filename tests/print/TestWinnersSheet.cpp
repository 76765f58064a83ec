#include "data/PublicName.h"
#include "data/TournamentData.h"
#include "platform/CommandResult.h"
#include "print/ListPrint.h"
#include "print/WinnersSheet.h"
#include "support/ScriptedPrompter.h"
#include "support/TournamentHome.h"

#include <QTest>

namespace {
// A rider as a case gives it: "group surname points time", with "-" for no time and points "n"
// for one who has not ridden.
struct Rider
{
    QString group;
    QString surname;
    bool ridden = true;
    int points = 0;
    QVariant time;
};

QList<Rider> riders(const QStringList& lines)
{
    QList<Rider> result;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const bool ridden = parts[3] != QLatin1String("n");
        const QVariant time = parts[4] == QLatin1String("-") ? QVariant() : QVariant(parts[4].toDouble());
        result.append({parts[0] + QLatin1Char(' ') + parts[1], parts[2], ridden, parts[3].toInt(), time});
    }
    return result;
}

// Every text of a prepared list, page after page.
QStringList texts(const ReportGenerator& generator)
{
    QStringList result;
    for (const ReportPage& page : generator.prepared().pages)
        result << page.texts();
    return result;
}

std::unique_ptr<ReportGenerator> prepared(const QString& title, const QStringList& groups = {})
{
    CommandResult result;
    auto generator = ListPrint::prepare(tournamentData(), *ListCatalog::find(title), groups, result);
    if (generator)
        generator->generateAll();
    return generator;
}
} // namespace

class TestWinnersSheet : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static void insert(const QList<Rider>& list)
    {
        for (const Rider& rider : list) {
            // Riders who have not ridden have no result at all; a faultless run stores its zeros
            // in the tasks and leaves the sum empty, as a save derives it.
            const QVariant task = rider.ridden ? QVariant(rider.points) : QVariant();
            const QVariant sum = rider.points > 0 ? QVariant(rider.points) : QVariant();
            tournamentData().query().exec(
                QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Gruppe, Klasse, Geschlecht, Jahrgang, A1, "
                               "Punkte_Summe, Zeit_S) VALUES (?, 'Kim', ?, '4b', ?, 2002, ?, ?, ?)"),
                {rider.surname, rider.group, rider.group.left(1), task, sum, rider.time});
        }
    }

    // "place surname" of the winners' rows, as the sheet names them.
    static QStringList winnerRows(int places)
    {
        const ListRows ranked
            = tournamentData().lists().load(ListCatalog::sql(*ListCatalog::find("Siegerliste"))).value();
        const ListRows winners = WinnersSheet::winners(ranked, {places, false, false});
        QStringList result;
        for (int row = 0; row < winners.rows.size(); ++row)
            result << winners.value(row, WinnersSheet::placeColumn).toString() + QStringLiteral(". ")
                    + winners.value(row, WinnersSheet::nameColumn)
                          .toString()
                          .section(QLatin1Char(' '), 1, 1)
                          .chopped(1);
        return result;
    }

    // "place surname" of the result list by age groups, for the first `places` places.
    static QStringList resultListRows(int places)
    {
        const auto generator = prepared(QStringLiteral("Auswertung nach Altersgruppen"));
        const QStringList all = texts(*generator);
        QStringList result;
        for (int i = 1; i < all.size(); ++i) {
            if (all[i].endsWith(QStringLiteral(", Kim")) && !all[i - 1].isEmpty()
                && all[i - 1].chopped(1).toInt() <= places)
                result << all[i - 1] + QLatin1Char(' ') + all[i].chopped(5);
        }
        return result;
    }

private slots:
    void init()
    {
        m_home = new TournamentHome;
        QVERIFY(Tournament::createAndOpen(QStringLiteral("Turnier")));
    }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }

    // The places are the result list's: shared by equal points and time, the next one counted on
    // (1., 1., 2.); the shorter time first, no time after every time; who has not ridden gets none.
    void sharedPlacesAsTheResultList_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("places");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("distinct") << QStringList {"M 1 A 1 10", "M 1 B 2 10", "M 1 C 3 10", "M 1 D 4 10"} << 3
                                  << QStringList {"1. A", "2. B", "3. C"};
        QTest::newRow("shared first") << QStringList {"M 1 A 1 10", "M 1 B 1 10", "M 1 C 2 10", "M 1 D 3 10"} << 3
                                      << QStringList {"1. A", "1. B", "2. C", "3. D"};
        QTest::newRow("shared third") << QStringList {"M 1 A 1 10", "M 1 B 2 10", "M 1 C 3 12", "M 1 D 3 12",
            "M 1 E 4 9"} << 3 << QStringList {"1. A", "2. B", "3. C", "3. D"};
        QTest::newRow("time decides") << QStringList {"M 1 A 2 11", "M 1 B 2 10.5"} << 3
                                      << QStringList {"1. B", "2. A"};
        QTest::newRow("no time last") << QStringList {"M 1 A 2 -", "M 1 B 2 30"} << 3 << QStringList {"1. B", "2. A"};
        QTest::newRow("faultless first") << QStringList {"M 1 A 3 10", "M 1 B 0 15"} << 3
                                         << QStringList {"1. B", "2. A"};
        QTest::newRow("not ridden") << QStringList {"M 1 A n -", "M 1 B 5 10"} << 3 << QStringList {"1. B"};
        QTest::newRow("one place shared")
            << QStringList {"M 1 A 1 10", "M 1 B 1 10", "M 1 C 2 9"} << 1 << QStringList {"1. A", "1. B"};
        QTest::newRow("per group") << QStringList {"W 1 A 6 10", "M 1 B 1 10", "W 1 C 2 10", "M 1 D 1 11"} << 1
                                   << QStringList {"1. B", "1. C"};
    }
    void sharedPlacesAsTheResultList()
    {
        QFETCH(QStringList, list);
        QFETCH(int, places);
        QFETCH(QStringList, expected);
        insert(riders(list));
        QCOMPARE(winnerRows(places), expected);
        QCOMPARE(resultListRows(places), expected);
    }

    // The sheet as the presenter gets it: group headings, places, full names with the class; a
    // group in which someone has still to ride says so, as its places may change.
    void presenterSheetNamesInFull()
    {
        insert(riders({"W 1 Wunderlich 2 10", "W 1 Adler 1 12", "M 1 Bauer 3 10", "M 1 Christ n -"}));
        const auto generator = prepared(QStringLiteral("Siegerliste"));
        QVERIFY(generator);
        QCOMPARE(generator->pageCount(), 1);
        const QStringList all = texts(*generator);
        QVERIFY2(all.contains(QStringLiteral("Siegerliste  –  3 Plätze je Altersgruppe")), qPrintable(all.join('|')));
        const qsizetype boys = all.indexOf(QStringLiteral("Gruppe  M 1   (noch nicht alle gefahren)"));
        const qsizetype girls = all.indexOf(QStringLiteral("Gruppe  W 1"));
        QVERIFY(boys >= 0 && girls > boys);
        QCOMPARE(all.mid(girls + 1, 4), QStringList({"1.", "Kim Adler, 4b", "1", "12"}));
        QCOMPARE(all.mid(girls + 5, 4), QStringList({"2.", "Kim Wunderlich, 4b", "2", "10"}));
    }

    // The public sheet never shows a surname or a birth date, however the riders are named;
    // full names only where the school has switched them on.
    void publicSheetHidesSurnames_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::newRow("plain") << "Wunderlich";
        QTest::newRow("umlaut") << "Özdemir";
        QTest::newRow("double") << "Meyer-Lüdenscheidt";
        QTest::newRow("blank") << "von Berg";
    }
    void publicSheetHidesSurnames()
    {
        QFETCH(QString, surname);
        tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Gruppe, Klasse, Geschlecht, Jahrgang, A1, "
                           "Punkte_Summe, Zeit_S) VALUES (?, 'Anna', 'W 1', '4b', 'W', 2002, 1, 1, 20)"),
            {surname});
        TournamentSettings& settings = tournamentData().settings();
        settings.winnersPublic = true;
        const QStringList shown = texts(*prepared(QStringLiteral("Siegerliste")));
        QVERIFY2(shown.contains(QStringLiteral("Anna ") + surname.left(1).toUpper() + QStringLiteral("., 4b")),
            qPrintable(shown.join('|')));
        for (const QString& text : shown) {
            QVERIFY2(!text.contains(surname.mid(1)), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("2002")), qPrintable(text));
        }
        settings.publicFullNames = true;
        QVERIFY(texts(*prepared(QStringLiteral("Siegerliste")))
                    .contains(QStringLiteral("Anna ") + surname + QStringLiteral(", 4b")));
    }

    void publicName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("abbreviated");
        QTest::addColumn<QString>("full");
        QTest::newRow("usual") << "Anna"
                               << "Weber"
                               << "4b"
                               << "Anna W., 4b"
                               << "Anna Weber, 4b";
        QTest::newRow("lower case") << "Anna"
                                    << "de Vries"
                                    << "4b"
                                    << "Anna D., 4b"
                                    << "Anna de Vries, 4b";
        QTest::newRow("no class") << "Anna"
                                  << "Weber"
                                  << ""
                                  << "Anna W."
                                  << "Anna Weber";
        QTest::newRow("no first name") << ""
                                       << "Weber"
                                       << "4b"
                                       << "W., 4b"
                                       << "Weber, 4b";
        QTest::newRow("blanks") << " Anna "
                                << " Weber "
                                << " 4b "
                                << "Anna W., 4b"
                                << "Anna Weber, 4b";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void publicName()
    {
        QFETCH(QString, first);
        QFETCH(QString, surname);
        QFETCH(QString, className);
        QFETCH(QString, abbreviated);
        QFETCH(QString, full);
        QCOMPARE(PublicName::of(first, surname, className, PublicName::Names::Abbreviated), abbreviated);
        QCOMPARE(PublicName::of(first, surname, className, PublicName::Names::Full), full);
    }

    // The result list of chosen groups holds those groups only.
    void resultListOfChosenGroups()
    {
        insert(riders({"W 1 Adler 1 12", "M 1 Bauer 3 10", "M 2 Christ 3 10"}));
        const QStringList shown = texts(*prepared(QStringLiteral("Auswertung nach Altersgruppen"), {"M 2", "W 1"}));
        QVERIFY(shown.contains(QStringLiteral("Gruppe  W 1")));
        QVERIFY(shown.contains(QStringLiteral("Gruppe  M 2")));
        QVERIFY(!shown.contains(QStringLiteral("Gruppe  M 1")));
        QVERIFY(!shown.contains(QStringLiteral("Bauer, Kim")));
    }

    // Nobody has ridden: no sheet, the result lists' message.
    void nobodyRiddenGivesTheMessage()
    {
        insert(riders({"W 1 Adler n -"}));
        CommandResult result;
        QVERIFY(!ListPrint::prepare(tournamentData(), *ListCatalog::find("Siegerliste"), result));
        ScriptedPrompter prompter;
        prompter.show(result);
        QCOMPARE(prompter.texts(), QStringList({"Es sind keine Ergebnisse vorhanden."}));
    }

    // The number of places and the public mode are kept in the tournament's settings file.
    void choicesAreKept()
    {
        TournamentSettings& settings = tournamentData().settings();
        settings.winnerPlaces = 5;
        settings.winnersPublic = true;
        QVERIFY(settings.save());
        TournamentSettings reread;
        reread.iniFileName = settings.iniFileName;
        reread.load();
        QCOMPARE(reread.winnerPlaces, 5);
        QVERIFY(reread.winnersPublic);
        QVERIFY(!reread.publicFullNames);
    }
};

QTEST_MAIN(TestWinnersSheet)
#include "TestWinnersSheet.moc"
