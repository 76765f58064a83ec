/*
 * Drives the data-folder page through mouse clicks and triggered actions, and checks the result in
 * the process-wide programEnvironment() as well as on the widgets. One isolated home serves the
 * whole run; init() puts the environment back to a known state before each test or data row, and
 * cleanup() removes the test's data folder. A test that needs other settings changes the
 * environment first and then builds its Window. The scripted prompter and the recording shell also
 * have to exist before the clicks that reach them, as they answer or record on the spot.
 */
#include "data/TournamentData.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/Paths.h"
#include "support/AccessibilityCheck.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// The page "Speichern": the four data-folder modes, the other folder and the backup folder, the
// folder commands and the help.
class TestDataFolderPage : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;
    // The folder buildTestEnvironment() left in the environment. Tests move the environment
    // elsewhere, so init() needs this copy to return to. It ends with a slash: names such as
    // "Backup/" are appended directly.
    QString m_testDataFolder;

    // An opened maintenance window with the data-folder page in front. It lives on the test's
    // stack, declared after the prompter, so it is destroyed before the prompter and before
    // cleanup() removes the folder.
    struct Window
    {
        // The current scripted prompter is looked up here, at construction, so a test with
        // prepared answers declares its ScriptedPrompter above its Window.
        MaintenanceWindow window {tournamentData(), currentScriptedPrompter()};
        // Belongs to the window as one of its child widgets; it must not be deleted here.
        QTabWidget* pages = nullptr;

        Window()
        {
            // Shown, and with the page in front, before anything is clicked: the layout gives the
            // buttons their real size only then, and click() works from the button's height.
            window.show();
            pages = window.findChild<QTabWidget*>("pages");
            pages->setCurrentWidget(window.findChild<QWidget*>("dataFolderPage"));
        }
        // The letter completes the object name: "S" finds "modeS". An unknown letter gives a null
        // pointer.
        QRadioButton* mode(const QString& mode) const { return window.findChild<QRadioButton*>("mode" + mode); }
        // On the round button itself: the row is wider than its caption.
        void click(const QString& name) const
        {
            QRadioButton* button = mode(name);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        }
        QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(name); }
        QLineEdit* field(const char* name) const { return window.findChild<QLineEdit*>(name); }
        // The captions in tab order. A hidden tab still counts in count(), so each one is asked
        // whether it is visible.
        QStringList visiblePages() const
        {
            QStringList visible;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i))
                    visible << pages->tabText(i);
            return visible;
        }
        // Changing the page is what applies a clicked mode. The restore page is a usable target
        // because it stays visible even when the current database's pages are hidden.
        void leavePage() { pages->setCurrentWidget(window.findChild<QWidget*>("restorePage")); }
    };

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        // The expected "documents" folder and the help text end in this name.
        programEnvironment().programName = "Pedalo";
        m_testDataFolder = programEnvironment().dataFolder();
    }
    void cleanupTestCase() { delete m_home; }
    // Qt Test calls this before each test function and each data row. The environment outlives
    // them all, so whatever one test sets, such as the portable flag, has to be undone here.
    void init()
    {
        ProgramEnvironment& env = programEnvironment();
        env.portable = false;
        env.run.readOnly = false;
        env.dataFolderMode = DataFolderMode::Other;
        env.otherFolder = m_testDataFolder;
        // Empty means that no backup folder is chosen; opening it then leads to "Backup/" below
        // the data folder.
        env.run.backupFolder.clear();
        // Set before the tournament is created, because that goes into the current data folder.
        env.setDataFolder(m_testDataFolder);
        Tournament::create("Turnier");
        env.run.databaseName = "Turnier";
    }
    void cleanup() { QDir(m_testDataFolder).removeRecursively(); }

    // The mode is the letter of the button to click and storedMode the letter expected afterwards.
    // They differ in one row: the standard folder is stored as an empty letter, not as "S".
    void eachModeBecomesTheDataFolderOnAPageChange_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<QString>("folder");
        const ProgramEnvironment& env = programEnvironment();
        QTest::newRow("standard") << "S" << "" << env.defaultDataFolder();
        QTest::newRow("program folder") << "P" << "P" << env.programFolder() + "Daten/";
        QTest::newRow("documents") << "E" << "E" << withTrailingSlash(documentsFolder()) + "Pedalo/";
        QTest::newRow("other folder") << "A" << "A" << m_home->path() + "/Anderswo/";
    }
    void eachModeBecomesTheDataFolderOnAPageChange()
    {
        QFETCH(QString, mode);
        QFETCH(QString, storedMode);
        QFETCH(QString, folder);
        // Has to match the folder of the row "other folder"; the other rows do not depend on it.
        programEnvironment().otherFolder = m_home->path() + "/Anderswo/";
        // Removed first, so that the check for the directory further down proves that the page
        // change created it.
        QDir(folder).removeRecursively();
        // Each row starts from the program folder, so three of them change the mode, while the row
        // "program folder" clicks the one already set.
        programEnvironment().dataFolderMode = DataFolderMode::Program;
        Window w;
        const QString before = programEnvironment().dataFolder();
        w.click(mode);
        // A click alone changes nothing.
        QCOMPARE(programEnvironment().dataFolder(), before);
        QCOMPARE(dataFolderModeLetter(programEnvironment().dataFolderMode), QString("P"));
        w.leavePage();
        QCOMPARE(dataFolderModeLetter(programEnvironment().dataFolderMode), storedMode);
        QCOMPARE(programEnvironment().dataFolder(), folder);
        QVERIFY(QFileInfo(folder).isDir());
        // The forms folder has to follow the data folder, not stay at the place it had before.
        QCOMPARE(programEnvironment().formsFolder(), folder + "Formulare/");
        QCOMPARE(unnamedControls({&w.window}), QString());
    }

    void theChoiceIsAppliedWhenTheWindowCloses_data()
    {
        QTest::addColumn<bool>("withButton");
        QTest::newRow("Schließen") << true;
        QTest::newRow("close box") << false;
    }
    // The page is never left here, so closing has to apply the choice itself. init() starts with
    // the other folder, so a "P" afterwards can only come from the click.
    void theChoiceIsAppliedWhenTheWindowCloses()
    {
        QFETCH(bool, withButton);
        Window w;
        w.click("P");
        if (withButton)
            QTest::mouseClick(w.button("closeButton"), Qt::LeftButton);
        else
            w.window.reject();
        QCOMPARE(dataFolderModeLetter(programEnvironment().dataFolderMode), QString("P"));
    }

    // The portable flag wins over the stored mode: init() asks for the other folder, yet the
    // program folder is checked and the remaining modes and both folder buttons are locked.
    void aPortableInstallationKeepsItsDataBesideTheProgram()
    {
        programEnvironment().portable = true;
        Window w;
        QVERIFY(w.mode("P")->isChecked());
        for (const char* mode : {"A", "S", "E"})
            QVERIFY(!w.mode(mode)->isEnabled());
        QVERIFY(!w.button("chooseDataFolderButton")->isEnabled());
        QVERIFY(!w.button("chooseBackupFolderButton")->isEnabled());
        // Without the "(empfohlen)" that the caption carries in a normal installation.
        QCOMPARE(w.mode("S")->text(), QString(" <Standardordner>"));
    }

    void theStandardFolderIsRecommendedAndTheModeChecked()
    {
        programEnvironment().dataFolderMode = DataFolderMode::Standard;
        Window w;
        QCOMPARE(w.mode("S")->text(), QString(" <Standardordner>   (empfohlen)"));
        QVERIFY(w.mode("S")->isChecked());
        QVERIFY(w.mode("E")->isEnabled());
        // The tooltip holds the full path in the notation of the platform, with backslashes on
        // Windows.
        QCOMPARE(w.field("dataFolderField")->toolTip(), QDir::toNativeSeparators(programEnvironment().dataFolder()));
    }

    // The choose button takes effect at once, unlike a click on a mode: the environment is checked
    // without a page change. The new folder is empty and does not hold "Turnier", so of five pages
    // "Sichern" and "Kennwort" go and three stay.
    void anotherFolderChosenHidesTheCurrentDatabasesPages()
    {
        // Without a slash at the end, so that the later comparisons show it being added.
        const QString chosen = m_home->path() + "/Stick";
        QDir().mkpath(chosen);
        ScriptedPrompter prompter;
        // Queued before the click, because the question is asked and answered while the click is
        // handled.
        prompter.answer(chosen);
        Window w;
        QCOMPARE(w.visiblePages(), QStringList({"Sichern", "Wiederherstellen", "Reparieren", "Kennwort", "Speichern"}));
        QTest::mouseClick(w.button("chooseDataFolderButton"), Qt::LeftButton);
        QCOMPARE(prompter.last().kind, QString("folder"));
        QCOMPARE(prompter.last().title, QString("Datenordner auswählen"));
        QVERIFY(w.mode("A")->isChecked());
        QCOMPARE(w.visiblePages(), QStringList({"Wiederherstellen", "Reparieren", "Speichern"}));
        QCOMPARE(dataFolderModeLetter(programEnvironment().dataFolderMode), QString("A"));
        QCOMPARE(programEnvironment().otherFolder, chosen + "/");
        QCOMPARE(programEnvironment().dataFolder(), chosen + "/");
        // Stored, so that the next start uses it too.
        programEnvironment().setDataFolder(m_testDataFolder);
        // The folder in memory was just set back, so only the loaded settings can bring the chosen
        // one in again.
        ProgramSettings(programEnvironment()).load();
        QCOMPARE(programEnvironment().dataFolder(), chosen + "/");
        QDir(chosen).removeRecursively();
    }

    void eintragLoeschenGoesBackToTheStandardFolder()
    {
        Window w;
        QVERIFY(w.mode("A")->isChecked());
        QVERIFY(!w.field("dataFolderField")->text().isEmpty());
        // The action sits in the field itself and is triggered directly. It also works at once:
        // the path is forgotten and the mode jumps from "A" to "S" without leaving the page.
        w.field("dataFolderField")->findChild<QAction*>("clearDataFolderAction")->trigger();
        QVERIFY(w.mode("S")->isChecked());
        QCOMPARE(programEnvironment().otherFolder, QString());
        QCOMPARE(w.field("dataFolderField")->text(), QString());
    }

    void theBackupFolderIsChosenAndCleared()
    {
        const QString chosen = m_home->path() + "/Sicherungen";
        QDir().mkpath(chosen);
        ScriptedPrompter prompter;
        // Collects the addresses the window wants to open, in the order of the clicks.
        RecordingShell shell;
        prompter.answer(chosen);
        Window w;
        QTest::mouseClick(w.button("chooseBackupFolderButton"), Qt::LeftButton);
        QCOMPARE(prompter.last().title, QString("Standard-Sicherungsordner festlegen"));
        QCOMPARE(programEnvironment().run.backupFolder, chosen + "/");
        QCOMPARE(w.field("backupFolderField")->toolTip(), QDir::toNativeSeparators(chosen + "/"));
        // The same button is pressed twice, here with the folder chosen and again after it is
        // cleared, so the first two recorded addresses must differ.
        QTest::mouseClick(w.button("openBackupFolderButton"), Qt::LeftButton);
        w.field("backupFolderField")->findChild<QAction*>("clearBackupFolderAction")->trigger();
        QCOMPARE(programEnvironment().run.backupFolder, QString());
        QTest::mouseClick(w.button("openBackupFolderButton"), Qt::LeftButton);
        QTest::mouseClick(w.button("openDataFolderButton"), Qt::LeftButton);
        QCOMPARE(shell.urls, QList<QUrl>({QUrl::fromLocalFile(chosen + "/"),
                                 QUrl::fromLocalFile(m_testDataFolder + "Backup/"), QUrl::fromLocalFile(m_testDataFolder)}));
        // The backup folder is not made just to be shown.
        QVERIFY(!QFileInfo::exists(m_testDataFolder + "Backup"));
        QDir(chosen).removeRecursively();
    }

    // The paths are computed from the environment, since they depend on the machine; the wording
    // around them is compared literally, so a change to the program's text needs the same change
    // here.
    void theHelpNamesEveryFolder()
    {
        ScriptedPrompter prompter;
        Window w;
        QTest::mouseClick(w.button("dataFolderHelpButton"), Qt::LeftButton);
        const ProgramEnvironment& env = programEnvironment();
        QCOMPARE(prompter.last().instruction, QString("Datenordner auswählen"));
        QCOMPARE(prompter.last().text,
            "Hier können Sie festlegen in welchem Ordner die Datenbankdateien gespeichert werden.<BR><BR>"
            "<B>Standardordner (empfohlen)</B><BR>"
                + QDir::toNativeSeparators(env.defaultDataFolder())
                + "<BR><BR><B>Progammordner (bei USB-Stick-Version)</B><BR>"
                + QDir::toNativeSeparators(env.programFolder() + "Daten/")
                + "<BR><BR> (nicht bei Festplatteninstallation verwenden)<BR><BR><B>Eigene Dateien</B><BR>"
                + QDir::toNativeSeparators(withTrailingSlash(documentsFolder()) + "Pedalo/")
                + "<BR><BR><B>anderer Ordner</B><BR>ein beliebiger anderer Ordner<BR><BR>Normalerweise sollten Sie "
                  "den vom Programm vorgegebenen persönlichen Standardordner verwenden.<BR><BR><B>Wichtig</B><BR>"
                  "Alle Benutzer benötigen Zugriffsrechte für den ausgwählten Ordner, um Daten speichern zu können. "
                  "Wenn Sie unter Windows mit eingschränkten Benutzerrechten arbeiten, sollten Sie den "
                  "Standardordner verwenden oder vom Administrator entsprechende Berechtigungen einrichten lassen.");
    }
};

// Widgets need a full application object, which this macro creates. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDataFolderPage)
#include "TestDataFolderPage.moc"
