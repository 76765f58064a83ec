#include "data/OtherStations.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QSignalSpy>
#include <QTest>

// Two stations on one tournament folder: what one saves, the other shows without anybody asking,
// and never at the cost of what is being typed there.
class TestOtherStations : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static bool save(Table& table, const QString& name, const QString& field, int value)
    {
        return table.locate("Name", {name}) && table.edit() && table.setValue(field, value) && table.post();
    }

private slots:
    void initTestCase()
    {
        m_home = new TournamentHome;
        ScriptedPrompter prompter;
        QVERIFY(Tournament::createAndOpen("Halle"));
        QVERIFY(Tournament::add(tournamentData().table(), "Kurz", "Kim", {{"Klasse", "3a"}}));
        QVERIFY(Tournament::add(tournamentData().table(), "Lang", "Lea", {{"Klasse", "3b"}}));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }

    void anotherStationsSaveIsShown()
    {
        ScriptedPrompter prompter;
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        OtherStations& watch = tournamentData().otherStations();
        QVERIFY(watch.isWatching());
        Participants& mine = tournamentData().participants();
        QVERIFY(tournamentData().table().locate("Name", {"Kurz"}));
        watch.look();
        QSignalSpy changed(&watch, &OtherStations::changed);
        QSignalSpy refreshed(&mine, &Participants::dataRefreshed);

        QVERIFY(save(other.table(), "Kurz", "A1", 4));
        QVERIFY(watch.look());
        QCOMPARE(changed.size(), 1);
        QVERIFY(refreshed.size() >= 1);
        QCOMPARE(mine.value("Name").toString(), QStringLiteral("Kurz"));
        QCOMPARE(mine.value("A1").toInt(), 4);
        QVERIFY(!watch.look());

        // This station's own saves are no news to it; the other one hears of them on its own.
        QVERIFY(save(tournamentData().table(), "Lang", "A2", 1));
        QVERIFY(!watch.look());
        QCOMPARE(changed.size(), 1);
        other.otherStations().look();
        QVERIFY(other.table().locate("Name", {"Lang"}));
        QCOMPARE(other.table().value("A2").toInt(), 1);

        // The timer looks by itself, well within two seconds.
        QVERIFY(save(other.table(), "Kurz", "A1", 6));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 2500);
        QVERIFY(tournamentData().table().locate("Name", {"Kurz"}));
        QCOMPARE(mine.value("A1").toInt(), 6);
        other.closeDatabase();
    }

    // A change seen while this station edits waits for the edit to end; the input stays.
    void editInProgressIsNotDisturbed()
    {
        ScriptedPrompter prompter;
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        OtherStations& watch = tournamentData().otherStations();
        Table& mine = tournamentData().table();
        watch.look();

        QVERIFY(mine.locate("Name", {"Kurz"}));
        QVERIFY(mine.edit());
        QVERIFY(mine.setValue("A3", 2));
        QVERIFY(save(other.table(), "Lang", "A3", 5));
        QVERIFY(!watch.look());
        QCOMPARE(mine.state(), Table::State::Edit);
        QCOMPARE(mine.value("A3").toInt(), 2);

        QVERIFY(mine.post());
        QVERIFY(watch.look());
        QVERIFY(mine.locate("Name", {"Lang"}));
        QCOMPARE(mine.value("A3").toInt(), 5);

        // A batch of this station's saves is not interrupted either.
        tournamentData().database().startTransaction();
        QVERIFY(save(other.table(), "Kurz", "A4", 1) == false); // the batch holds the write lock
        other.table().cancel();
        tournamentData().database().commit();
        QVERIFY(save(other.table(), "Kurz", "A4", 1));
        QVERIFY(watch.look());
        other.closeDatabase();
    }

    void closedTournamentIsNotWatched()
    {
        ScriptedPrompter prompter;
        tournamentData().closeDatabase();
        QVERIFY(!tournamentData().otherStations().isWatching());
        QVERIFY(!tournamentData().otherStations().look());
        programEnvironment().run.databaseName = "Halle";
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        QVERIFY(tournamentData().otherStations().isWatching());
    }
};

QTEST_GUILESS_MAIN(TestOtherStations)
#include "TestOtherStations.moc"
