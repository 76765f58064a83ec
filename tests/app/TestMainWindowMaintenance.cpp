/*
 * Takes one tournament through backup, deletion and restore by clicking in the maintenance window,
 * then checks that the command asks for a password. Database and window are built once in
 * initTestCase() and not renewed between tests, so the second test relies on the first leaving the
 * tournament open. Work inside the modal window is passed to maintenance() as a callback, and
 * result() reads the restored values back from the table.
 */
#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/PasswordHash.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// "Daten&sicherung..." of the main window: a tournament backed up, deleted, restored and open again.
class TestMainWindowMaintenance : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;

    // Walks the table from its first row and returns the field of the first matching name, moving
    // the table's current row on the way. An unknown name gives an invalid QVariant, which toInt()
    // would turn into 0, so the expected values are chosen to differ from 0.
    static QVariant result(const QString& name, const QString& field)
    {
        Table& table = tournamentData().table();
        table.first();
        while (!table.eof()) {
            if (table.value("Name").toString() == name)
                return table.value(field);
            table.next();
        }
        return {};
    }

    // Runs the menu command; `inWindow` acts in the maintenance window, which is then closed.
    void maintenance(const std::function<void(QWidget*)>& inWindow)
    {
        // Registered before trigger(), because the callback has to run while the window is open.
        // Callers read the variables it fills as soon as maintenance() returns.
        answerNextModal([inWindow](QWidget* window) {
            inWindow(window);
            QTest::mouseClick(window->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        });
        m_window->findChild<QAction*>("maintenanceAction")->trigger();
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        Table& table = tournamentData().table();
        // One whole number and one fraction, so the restore is checked for both kinds of value.
        QVERIFY(Tournament::add(table, "Müller", "Anna", {{"Klasse", "4b"}, {"Jahrgang", 2002}, {"A1", 3}}));
        QVERIFY(Tournament::add(table, "Zander", "Zoe", {{"Klasse", "5a"}, {"Jahrgang", 2002}, {"Zeit_S", 18.25}}));
        startMainWindow(m_window);
    }
    void cleanupTestCase()
    {
        m_window.reset();
        tournamentData().closeDatabase();
        m_prompter.reset();
        delete m_home;
    }

    void backUpDeleteRestoreAndOpen()
    {
        QAction* command = m_window->findChild<QAction*>("maintenanceAction");
        QCOMPARE(command->text(), QString("Daten&sicherung..."));
        const QString archive = m_home->path() + "/Sportfest.zip";
        // The answer is queued before the click on the backup button that asks for it.
        m_prompter->answer(archive);
        bool closedWhileShown = false;
        maintenance([&](QWidget* window) {
            // Must be read inside the callback: the database is closed only while the window is up
            // and is open again once maintenance() has returned.
            closedWhileShown = !tournamentData().isOpen();
            QTest::mouseClick(window->findChild<QPushButton*>("backupButton"), Qt::LeftButton);
        });
        QVERIFY(closedWhileShown);
        QVERIFY(QFileInfo(archive).isFile());
        QVERIFY(tournamentData().isOpen());

        // Closed before its folder is removed, so that no open file is deleted. This bypasses the
        // window's own commands, hence the updateDisplay() afterwards.
        tournamentData().closeDatabase();
        QVERIFY(QDir(Tournament::folder("Sportfest")).removeRecursively());
        m_window->updateDisplay();

        // Answers are used up in the order given: first the archive, then the button that confirms
        // the restore.
        m_prompter->answer(archive);
        m_prompter->answer(100); // "Datenbank wiederherstellen"
        QString page;
        maintenance([&](QWidget* window) {
            auto* pages = window->findChild<QTabWidget*>("pages");
            // Noted before the click, to show which page the window opens on by itself when no
            // tournament is open.
            page = pages->tabText(pages->currentIndex());
            QTest::mouseClick(window->findChild<QPushButton*>("restoreButton"), Qt::LeftButton);
        });
        QCOMPARE(page, QString("Wiederherstellen"));
        QCOMPARE(m_prompter->last().instruction, QString("Wiederherstellung durchgeführt"));
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(m_window->grid()->model()->rowCount(), 2);
        QCOMPARE(result("Müller", "A1").toInt(), 3);
        QCOMPARE(result("Zander", "Zeit_S").toDouble(), 18.25);
    }

    void theCommandNeedsTheAdministrator()
    {
        // Set for this test only and cleared again before the first check, since a failing QVERIFY
        // or QCOMPARE leaves the function at once and would skip the clearing.
        programEnvironment().access.adminPassword = PasswordHash::hash("gesperrt");
        m_prompter->clear();
        m_prompter->cancelNext();
        m_window->findChild<QAction*>("maintenanceAction")->trigger();
        programEnvironment().access.adminPassword.clear();
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(m_prompter->shown().first().kind, QString("password"));
        // Refused before the database was closed: no window came up.
        QCOMPARE(m_prompter->shown().size(), 2);
    }
};

QTEST_MAIN(TestMainWindowMaintenance)
#include "TestMainWindowMaintenance.moc"
