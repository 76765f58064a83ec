#include "data/engine/Session.h"
#include "data/TournamentData.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The maintenance window's pages "Sichern" and "Wiederherstellen", driven through their buttons.
class TestMaintenanceWindow : public QObject
{
    Q_OBJECT

    MaintenanceHome* m_home = nullptr;

    // Callers append names directly, as in dataFolder() + "Backup", so the path has to end in a
    // slash to name a subfolder.
    static QString dataFolder() { return programEnvironment().dataFolder(); }
    // Kept apart from the data folder's own entries: theRestoreQuestionDefaultsToCancel expects
    // "Turnier" to be the only folder there. Usable only once initTestCase() has set m_home.
    QString archiveFolder() const { return m_home->path() + "/Sicherung/"; }

    // Captions in tab order, so comparing the list checks the order of the pages as well as their
    // presence. count() includes hidden tabs, hence the test on each index.
    static QStringList visiblePages(MaintenanceWindow& window)
    {
        auto* pages = window.findChild<QTabWidget*>("pages");
        QStringList visible;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                visible << pages->tabText(i);
        return visible;
    }

    // Looks inside the named page only. Both lookups go by object name, and a page name that
    // matches nothing would be dereferenced as null.
    static QPushButton* button(MaintenanceWindow& window, const QString& page, const char* name)
    {
        return window.findChild<QWidget*>(page)->findChild<QPushButton*>(name);
    }

private slots:
    // One home serves the whole run, while init() and cleanup() fill and empty its folders around
    // each test and each data row.
    void initTestCase() { m_home = new MaintenanceHome; }
    void cleanupTestCase() { delete m_home; }
    // Sets the flags back as well as the name, because the rows of
    // pagesFollowTheDatabaseAndTheProgramState change all three. The autoBackup flag is not among
    // them; the test that needs it sets it itself.
    void init()
    {
        QDir().mkpath(archiveFolder());
        Tournament::create("Turnier");
        programEnvironment().run.databaseName = "Turnier";
        programEnvironment().run.readOnly = false;
        programEnvironment().portable = false;
    }
    // Runs even when a failed check has left the test early. Clearing the fixed time keeps the
    // clock of backupButtonWritesTheArchive out of the tests that follow.
    void cleanup()
    {
        QDir(dataFolder()).removeRecursively();
        QDir(archiveFolder()).removeRecursively();
        Clock::setFixed({});
    }

    // Each row changes one thing against the first. Without a usable database "Sichern" and
    // "Kennwort" disappear and "Wiederherstellen" comes to the front; read-only takes away
    // "Wiederherstellen" and "Kennwort"; portable alters nothing but the title.
    void pagesFollowTheDatabaseAndTheProgramState_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("caption");
        QTest::newRow("current database") << "Turnier" << false << false << QStringList{"Sichern", "Wiederherstellen", "Reparieren", "Kennwort", "Speichern"}
                                          << "Sichern" << " Pedalo - Datensicherung";
        QTest::newRow("none") << "" << false << false << QStringList{"Wiederherstellen", "Reparieren", "Speichern"} << "Wiederherstellen"
                              << " Pedalo - Datensicherung";
        // A name is set but init() creates no folder for it, so this must give the same pages as
        // having no name at all.
        QTest::newRow("folder gone") << "Fehlt" << false << false << QStringList{"Wiederherstellen", "Reparieren", "Speichern"}
                                     << "Wiederherstellen" << " Pedalo - Datensicherung";
        QTest::newRow("read-only") << "Turnier" << true << false << QStringList{"Sichern", "Reparieren", "Speichern"} << "Sichern"
                                   << " Pedalo - Datensicherung";
        QTest::newRow("portable") << "Turnier" << false << true << QStringList{"Sichern", "Wiederherstellen", "Reparieren", "Kennwort", "Speichern"}
                                  << "Sichern" << " Pedalo  (P) - Datensicherung";
    }
    void pagesFollowTheDatabaseAndTheProgramState()
    {
        QFETCH(QString, database);
        QFETCH(bool, readOnly);
        QFETCH(bool, portable);
        QFETCH(QStringList, pages);
        QFETCH(QString, current);
        QFETCH(QString, caption);
        // Set before the window is built and shown, so that both steps see the values of the row.
        programEnvironment().run.databaseName = database;
        programEnvironment().run.readOnly = readOnly;
        programEnvironment().portable = portable;
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QCOMPARE(visiblePages(window), pages);
        auto* tabs = window.findChild<QTabWidget*>("pages");
        // Hidden tabs keep their index, so the caption is compared and not a position.
        QCOMPARE(tabs->tabText(tabs->currentIndex()), current);
        QCOMPARE(window.windowTitle(), caption);
        // The helper returns text, so a failed comparison prints what it found.
        QCOMPARE(unnamedControls({&window}), QString());
    }

    void backupButtonWritesTheArchive()
    {
        // The suggested file name carries the time to the minute, so the clock has to stand still:
        // 14:32 becomes the ending "_1432".
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(14, 32)));
        ScriptedPrompter prompter;
        // Deliberately not the suggested path, so a file found here shows that the answer of the
        // dialog was used.
        const QString archive = archiveFolder() + "sicherung.zip";
        prompter.answer(archive);
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QTest::mouseClick(button(window, "backupPage", "backupButton"), Qt::LeftButton);
        const ScriptedPrompter::Shown save = prompter.shown().first();
        QCOMPARE(save.kind, QString("save"));
        QCOMPARE(save.title, QString("Sicherungsdatei speichern unter"));
        QCOMPARE(save.text, dataFolder() + "Backup/PD_Turnier_20240510_1432.zip");
        QCOMPARE(save.instruction, QString("KWS Sicherungsdatei (*.zip)"));
        // The suggested folder must exist even though the archive goes elsewhere.
        QVERIFY(QFileInfo(dataFolder() + "Backup").isDir());
        QVERIFY(QFileInfo(archive).isFile());
        QCOMPARE(prompter.waitMessages(), QStringList{"Sicherungsdatei wird geprüft"});
        // The wait display and the busy state have to be over by the time the click returns, not
        // at some later event.
        QVERIFY(!prompter.waitVisible());
        QVERIFY(!prompter.busy());
        QCOMPARE(prompter.last().kind, QString("task"));
        QCOMPARE(prompter.last().instruction, QString("Datensicherung durchgeführt"));
        // Back to the idle state: backup and close can be pressed again, and the abort button is
        // hidden.
        QVERIFY(button(window, "backupPage", "backupButton")->isEnabled());
        QVERIFY(window.findChild<QPushButton*>("closeButton")->isEnabled());
        QVERIFY(!button(window, "backupPage", "abortButton")->isVisible());
    }

    void aCancelledSaveDialogBacksUpNothing()
    {
        ScriptedPrompter prompter;
        RecordingShell shell;
        prompter.cancelNext();
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QTest::mouseClick(button(window, "backupPage", "backupButton"), Qt::LeftButton);
        // One entry means the save dialog alone: cancelling brings neither an error nor a success
        // message.
        QCOMPARE(prompter.shown().size(), 1);
        // Hidden files are listed too, so a partly written archive with a hidden name would be
        // noticed. A folder that does not exist also gives an empty list.
        QCOMPARE(QDir(dataFolder() + "Backup").entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(shell.urls, QList<QUrl>());
        QVERIFY(button(window, "backupPage", "backupButton")->isEnabled());
    }

    void abortStopsTheBackupAndOpensTheFolder()
    {
        // Random bytes hardly compress, so these 8 MiB keep the backup busy long enough to be
        // aborted. The fixed seed gives the same bytes in each run, and the size divides by 4, so
        // 2097152 numbers fill the buffer completely.
        QByteArray big(8 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
        QDir().mkpath(Tournament::folder("Turnier") + "/PDF");
        QFile pdf(Tournament::folder("Turnier") + "/PDF/gross.pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(big);
        pdf.close();
        ScriptedPrompter prompter;
        RecordingShell shell;
        prompter.answer(archiveFolder() + "abbruch.zip");
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QPushButton* abort = button(window, "backupPage", "abortButton");
        bool abortWasShown = false;
        // The click below does not return until the backup is over, so the timer has to be set
        // first. It fires when the running backup lets events through, which is also what makes
        // the abort button work at all.
        QTimer::singleShot(0, abort, [&] {
            // Read before the click, while the backup still runs, and checked outside, since a
            // QVERIFY here would only leave the lambda and not the test.
            abortWasShown = abort->isVisible();
            QTest::mouseClick(abort, Qt::LeftButton);
        });
        QTest::mouseClick(button(window, "backupPage", "backupButton"), Qt::LeftButton);
        QVERIFY(abortWasShown);
        // The folder was empty at the start, so neither the archive nor a hidden partial file may
        // remain.
        QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(prompter.last().instruction, QString("Fehler: Datensicherung abgebrochen"));
        // The folder opened is that of the tournament, not the one chosen for the archive.
        QCOMPARE(shell.urls, QList<QUrl>{QUrl::fromLocalFile(Tournament::folder("Turnier"))});
    }

    void restoreButtonAsksForTheFileAndRestores()
    {
        Session session;
        const QString archive = archiveFolder() + "sicherung.kwz";
        QCOMPARE(BackupArchive::write(archive, dataFolder(), "Turnier", "KWPedalo", session, {}).outcome,
            BackupArchive::Outcome::Written);
        // With the folder gone, the table file found at the end can only come from the archive.
        QDir(Tournament::folder("Turnier")).removeRecursively();
        // Without a name the window opens on "Wiederherstellen", as in the row "none".
        programEnvironment().run.databaseName.clear();
        ScriptedPrompter prompter;
        prompter.answer(archive);
        // Answers are used in the order they are asked for: first the file, then the question,
        // where 100 confirms the restore.
        prompter.answer(100);
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QTest::mouseClick(button(window, "restorePage", "restoreButton"), Qt::LeftButton);
        const ScriptedPrompter::Shown open = prompter.shown().first();
        QCOMPARE(open.kind, QString("file"));
        QCOMPARE(open.title, QString("KWS Sicherungsdatei auswählen"));
        QCOMPARE(open.text, dataFolder() + "_Backup/");
        // Qt separates the filters with ";;" and takes the first as the initial one, so all three
        // endings are offered at the start.
        QCOMPARE(open.instruction, QString("KWS Sicherungsdatei (*.kwz *.zip *.bkp);;KWS Sicherungsdatei (*.zip);;"
                                           "KWS Sicherungsdatei (*.kwz);;KWS Sicherungsdatei (*.bkp)"));
        const ScriptedPrompter::Shown question = prompter.shown().at(1);
        QCOMPARE(question.title, QString("Pedalo"));
        QCOMPARE(question.icon, Prompter::Icon::Warning);
        QCOMPARE(question.instruction, QString("Datenbank aus Sicherungsdatei wiederherstellen?"));
        QCOMPARE(question.buttons, QStringList({"Datenbank wiederherstellen", "Abbrechen"}));
        // The file appears without its path, and the database name comes from the archive's
        // content: the file is called "sicherung", the database "Turnier". The data folder is
        // shown with the separators of the platform.
        QCOMPARE(question.text,
            "Die ausgewählte Sicherungsdatei \"sicherung.kwz\" enthält die Datenbank mit dem Namen:<BR><BR><B>Turnier"
            "</B><BR><BR>Möchten Sie diese Datenbank im aktuellen Datenordner wiederherstellen?<BR><BR><B>"
                + QDir::toNativeSeparators(dataFolder())
                + "</B><BR><BR>Die Datenbank wird aus der Sicherungsdatei ausgelesen und in den Datenordner "
                  "kopiert.<BR><BR>Falls im Datenordner bereits eine Datenbank mit dem gleichen Namen vorhanden ist, "
                  "wird diese gelöscht und durch die Version aus der Sicherungsdatei ersetzt.");
        QCOMPARE(prompter.waitMessages(), QStringList{"Die wiederhergestellte Datenbank wird geprüft"});
        QVERIFY(!prompter.waitVisible());
        QVERIFY(!prompter.busy());
        QCOMPARE(prompter.last().instruction, QString("Wiederherstellung durchgeführt"));
        QVERIFY(QFileInfo(Tournament::folder("Turnier") + "/turnierdaten.dat").isFile());
    }

    // The prompt names the database of the archive, not the current one; a wrong answer is said
    // so in the next prompt, and giving up leaves everything as it was.
    void aProtectedBackupAsksForItsPassword_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<bool>("restored");
        QTest::newRow("right") << QStringList {"Rad-2026"} << QStringList {"Datenbankkennwort"} << true;
        QTest::newRow("wrong, then right")
            << QStringList {"falsch", "Rad-2026"}
            << QStringList {"Datenbankkennwort", "Das Kennwort ist nicht richtig."} << true;
        QTest::newRow("cancelled") << QStringList {} << QStringList {"Datenbankkennwort"} << false;
    }
    void aProtectedBackupAsksForItsPassword()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, headings);
        QFETCH(bool, restored);
        Tournament::answerThroughPrompter();
        Tournament::create("Verschlossen");
        Tournament::insertRow("Verschlossen", "Adler");
        Tournament::protect("Verschlossen", "Rad-2026");
        Session owner;
        owner.addPassword("Rad-2026");
        const QString archive = archiveFolder() + "verschlossen.zip";
        QCOMPARE(BackupArchive::write(archive, dataFolder(), "Verschlossen", "KWPedalo", owner, {}).outcome,
            BackupArchive::Outcome::Written);
        tournamentData().session().removeAllPasswords();
        ScriptedPrompter prompter;
        prompter.answer(archive);
        prompter.answer(100);
        for (const QString& password : typed)
            prompter.answerPassword(password);
        if (!restored)
            prompter.cancelNext();
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QTest::mouseClick(button(window, "restorePage", "restoreButton"), Qt::LeftButton);
        QStringList askedHeadings;
        for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
            if (shown.kind == QLatin1String("password")) {
                askedHeadings << shown.title;
                QCOMPARE(shown.text, QString("Verschlossen"));
            }
        }
        QCOMPARE(askedHeadings, headings);
        QCOMPARE(QDir(dataFolder()).entryList({"Verschlossen_Alt_*"}, QDir::Dirs).size(), restored ? 1 : 0);
        if (restored) {
            QCOMPARE(prompter.last().instruction, QString("Wiederherstellung durchgeführt"));
        } else {
            QCOMPARE(prompter.last().kind, QString("error"));
            QVERIFY(prompter.last().text.startsWith("Die Datenbank \"Verschlossen\" in der Sicherungsdatei ist durch "
                                                    "ein Kennwort geschützt."));
        }
        tournamentData().session().removeAllPasswords();
    }

    // "Abbrechen" is the default answer: Enter on the question restores nothing.
    void theRestoreQuestionDefaultsToCancel()
    {
        Session session;
        const QString archive = archiveFolder() + "sicherung.zip";
        QCOMPARE(BackupArchive::write(archive, dataFolder(), "Turnier", "KWPedalo", session, {}).outcome,
            BackupArchive::Outcome::Written);
        // This row is missing from the archive, so a restore would lower the count; an unchanged
        // count shows that the table was not replaced.
        Tournament::insertRow("Turnier", "Nach der Sicherung");
        const int rows = Tournament::countRows(Tournament::folder("Turnier"));
        ScriptedPrompter prompter;
        // Only the file is answered. The question finds no answer waiting and so falls to its
        // default button.
        prompter.answer(archive);
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        QTest::mouseClick(button(window, "restorePage", "restoreButton"), Qt::LeftButton);
        QCOMPARE(prompter.shown().size(), 2);
        QCOMPARE(prompter.last().instruction, QString("Datenbank aus Sicherungsdatei wiederherstellen?"));
        QVERIFY(!prompter.busy());
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), rows);
        // Also catches a folder left over from unpacking, hidden or not.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Turnier"});
    }

    void theCheckBoxIsKeptOnlyWhenClosedWithTheButton_data()
    {
        QTest::addColumn<bool>("withButton");
        QTest::newRow("Schließen") << true;
        QTest::newRow("close box") << false;
    }
    void theCheckBoxIsKeptOnlyWhenClosedWithTheButton()
    {
        QFETCH(bool, withButton);
        // Starts ticked, so that the key press below is a change that can be kept or dropped.
        programEnvironment().run.autoBackup = true;
        MaintenanceWindow window(tournamentData(), currentScriptedPrompter());
        window.show();
        auto* check = window.findChild<QCheckBox*>("autoBackupCheck");
        QCOMPARE(check->text(), QString("  Beim Programmende Hinweis zur Datensicherung anzeigen"));
        QVERIFY(check->isChecked());
        QTest::keyClick(check, Qt::Key_Space);
        // QDialog turns a click on the close box into reject(), so the call stands for it.
        if (withButton)
            QTest::mouseClick(window.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        else
            window.reject();
        // Space has unticked the box. The button stores that, giving false; closing otherwise
        // leaves the flag at true.
        QCOMPARE(programEnvironment().run.autoBackup, !withButton);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestMaintenanceWindow)
#include "TestMaintenanceWindow.moc"
