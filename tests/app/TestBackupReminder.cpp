/*
 * Tests that closing the main window asks for a backup only when the setting is on and the
 * database has changed since the last one. A data table drives one test, which prepares a
 * tournament, optionally backs it up and changes it, then starts and closes a real MainWindow
 * against scripted answers. Program environment and tournament data are shared by all rows, so
 * cleanup() closes the database, deletes the folders and turns the reminder on again after each
 * row.
 */
#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "dbadmin/DatabaseBackup.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QTest>

// Closing the program offers a backup of the open database when it changed since its last one.
class TestBackupReminder : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;

    QString archiveFolder() const { return m_home->path() + "/Sicherung/"; }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }
    void cleanup()
    {
        tournamentData().closeDatabase();
        QDir(Tournament::folder("Sportfest")).removeRecursively();
        QDir(archiveFolder()).removeRecursively();
        programEnvironment().run.autoBackup = true;
    }

    // Every row says what is done before closing, what the user answers, and what must follow. The
    // last row changes the database but switches the reminder off, so the setting must win; an
    // invalid QVariant means that no question is expected.
    void closingOffersABackupOfAChangedDatabase_data()
    {
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<bool>("changedAfter");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("never backed up, Ja") << true << false << false << QVariant(true) << true << true;
        QTest::newRow("changed since, Nein") << true << true << true << QVariant(false) << true << false;
        QTest::newRow("unchanged since") << true << true << false << QVariant() << false << false;
        QTest::newRow("reminder off") << false << false << true << QVariant() << false << false;
    }
    void closingOffersABackupOfAChangedDatabase()
    {
        QFETCH(bool, reminder);
        QFETCH(bool, backedUp);
        QFETCH(bool, changedAfter);
        QFETCH(QVariant, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        Tournament::create("Sportfest");
        Tournament::insertRow("Sportfest", "Adler");
        QDir().mkpath(archiveFolder());
        programEnvironment().run.databaseName = "Sportfest";
        programEnvironment().run.autoBackup = reminder;
        QVERIFY(ProgramSettings(programEnvironment()).save());
        ScriptedPrompter prompter;
        // The earlier archive has a name of its own, so it cannot be mistaken for the one written
        // on closing.
        if (backedUp)
            QCOMPARE(DatabaseBackup(tournamentData().session(), programEnvironment(), {})
                         .run("Sportfest", archiveFolder() + "vorher.zip")
                         .outcome,
                BackupArchive::Outcome::Written);
        if (changedAfter)
            Tournament::insertRow("Sportfest", "Biber");

        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        window.show();
        // Drops whatever the start has shown, so that the first entry afterwards belongs to the
        // closing.
        prompter.clear();
        if (answer.isValid())
            prompter.answer(answer);
        const QString archive = archiveFolder() + "beim_beenden.zip";
        // Second in line after the yes or no: the file name for the save dialog, needed only when
        // the answer is yes.
        prompter.answer(archive);
        QVERIFY(window.close());

        const QList<ScriptedPrompter::Shown> shown = prompter.shown();
        // The emptiness check comes first because first() needs an entry, and the rows without a
        // question may leave the list empty.
        QCOMPARE(!shown.isEmpty() && shown.first().kind == "question", asked);
        if (asked) {
            QCOMPARE(shown.first().text, QString("Die Datenbank \"Sportfest\" wurde seit der letzten Datensicherung "
                                                 "geändert.\r\rMöchten Sie jetzt eine Datensicherung erstellen?"));
            QCOMPARE(shown.first().title, QString("Pedalo"));
            QCOMPARE(shown.first().defaultAnswer, std::optional(Prompter::Answer::Yes));
        }
        QCOMPARE(QFileInfo(archive).isFile(), written);
        if (written) {
            QCOMPARE(shown.at(1).kind, QString("save"));
            QCOMPARE(prompter.last().instruction, QString("Datensicherung durchgeführt"));
        }
    }
};

QTEST_MAIN(TestBackupReminder)
#include "TestBackupReminder.moc"
