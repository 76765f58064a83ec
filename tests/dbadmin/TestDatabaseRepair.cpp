#include "data/TournamentData.h"
#include "dbadmin/DatabaseRepair.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QTest>

// The repair and delete commands on their own: the window has asked before, and what they have to
// say comes back in their result.
class TestDatabaseRepair : public QObject
{
    Q_OBJECT

    MaintenanceHome* m_home = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }

    // Includes hidden folders, so that leftovers would show too. QDir sorts by name, which lets
    // the tests compare against a fixed list.
    static QStringList databaseFolders()
    {
        return QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { m_home = new MaintenanceHome; }
    void cleanupTestCase() { delete m_home; }
    // The database is closed first, since Windows does not delete files that are still open. The
    // empty probe takes away the answer a test has fixed; otherwise it would reach the next test.
    void cleanup()
    {
        tournamentData().closeDatabase();
        programEnvironment().setWriteProbe({});
        QDir(dataFolder()).removeRecursively();
    }

    void repairGoesThroughTheStepsAndReports()
    {
        Tournament::create("Turnier");
        ScriptedPrompter prompter;
        QStringList steps;
        const CommandResult result
            = DatabaseRepair(tournamentData()).repair("Turnier", [&steps](const QString& text) { steps << text; });
        // An empty text comes before the three steps, so four reports are expected for a full run.
        QCOMPARE(steps,
            QStringList({"", "Datenbankreparatur: Schritt 1 von 3", "Datenbankreparatur: Schritt 2 von 3",
                "Datenbankreparatur: Schritt 3 von 3"}));
        // The progress goes to the callback alone; showing it is left to the caller.
        QCOMPARE(prompter.waitWindowsCreated(), 0);
        QCOMPARE(result.outcome, CommandResult::Outcome::Done);
        QCOMPARE(result.notices.size(), 1);
        const Prompter::TaskDialog report = result.notices.first().dialog;
        QCOMPARE(report.instruction, QString("Datenbankreparatur durchgeführt"));
        QCOMPARE(report.icon, Prompter::Icon::Information);
        QCOMPARE(report.content,
            QString("Soweit möglich, wurde die Datenbank <i>Turnier</i> repariert und neu geordnet.<br><br>"
                    "Beenden Sie jetzt das Programm und starten Sie es anschließend neu."));
    }

    // A folder without a table has nothing to repair: the first step says so, and the repair ends.
    void aFolderWithoutTableIsRefused()
    {
        // Only the bare folder, with no table file in it.
        QDir().mkpath(dataFolder() + "Turnier");
        QStringList steps;
        const CommandResult result
            = DatabaseRepair(tournamentData()).repair("Turnier", [&steps](const QString& text) { steps << text; });
        QCOMPARE(steps, QStringList({"", "Datenbankreparatur: Schritt 1 von 3"}));
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(result.text(), QString("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"));
        QVERIFY(result.notices.first().beep);
        // The refused attempt must not have created the table it was looking for.
        QVERIFY(!QFileInfo::exists(dataFolder() + "Turnier/turnierdaten.dat"));
    }

    // A folder that takes no files: nothing is tried, and the report says why instead of claiming
    // the repair.
    void aFolderThatCannotBeWrittenIsRefusedWithTheReason()
    {
        Tournament::create("Turnier");
        programEnvironment().setWriteProbe([](const QString&) { return false; });
        QStringList steps;
        const CommandResult result
            = DatabaseRepair(tournamentData()).repair("Turnier", [&steps](const QString& text) { steps << text; });
        QCOMPARE(steps, QStringList({""}));
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(result.notices.size(), 1);
        const Prompter::TaskDialog report = result.notices.first().dialog;
        QCOMPARE(report.instruction, QString("Datenbankreparatur fehlgeschlagen"));
        QCOMPARE(report.icon, Prompter::Icon::Error);
        QCOMPARE(report.content,
            "Die Datenbank <i>Turnier</i> konnte nicht repariert werden.<br><br>Für den Datenbankordner fehlen die "
            "Schreibrechte:<br>"
                + QDir::toNativeSeparators(dataFolder() + "Turnier")
                + "<br><br>Beheben Sie die Ursache und führen Sie die Reparatur erneut aus.");
    }

    // The column "told" is the text of the result and "left" the folders that remain. The outcome
    // travels as an int, so the enum needs no registration with Qt's meta-type system. A
    // successful deletion says nothing, and the refusal for an empty name has no text either, so
    // those two rows differ in outcome and folders.
    void removeDeletesTheFolderOnlyWithPermission_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("permitted") << "Alt" << true << int(CommandResult::Outcome::Done) << "" << QStringList{"Bleibt"};
        QTest::newRow("no permission") << "Alt" << false << int(CommandResult::Outcome::Failed)
                                       << "Datenbank konnte nicht gelöscht werden\nDie Datenbank Alt konnte nicht "
                                          "vollständig gelöscht werden,da sie gerade verwendet wird oder keine "
                                          "Berechtigung zum Löschen von Dateien vorhanden sind.\n\nBeenden Sie das "
                                          "Programm und löschen Sie den Datenordner im Windows-Explorer."
                                       << QStringList({"Alt", "Bleibt"});
        // No name would name the data folder itself.
        QTest::newRow("no name") << "" << true << int(CommandResult::Outcome::Refused) << ""
                                 << QStringList({"Alt", "Bleibt"});
    }
    void removeDeletesTheFolderOnlyWithPermission()
    {
        QFETCH(QString, database);
        QFETCH(bool, writable);
        QFETCH(int, outcome);
        QFETCH(QString, told);
        QFETCH(QStringList, left);
        Tournament::create("Alt");
        // The neighbour shows that a deletion stays within the named folder.
        Tournament::create("Bleibt");
        // Fixes the answer of the permission check whatever the path, so the failure needs no real
        // file rights. Set after both databases are created, and captured by value because the
        // environment keeps the function beyond this line.
        programEnvironment().setWriteProbe([writable](const QString&) { return writable; });
        ScriptedPrompter prompter;
        const CommandResult result = DatabaseRepair(tournamentData()).remove(database);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.text(), told);
        QCOMPARE(prompter.texts(), QStringList());
        // Without permission "Alt" has to be still there.
        QCOMPARE(databaseFolders(), left);
    }
};

// A core application is enough, as no widget is created.
QTEST_GUILESS_MAIN(TestDatabaseRepair)
#include "TestDatabaseRepair.moc"
