#include "data/TournamentData.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "dbadmin/gui/ServerTransferCommands.h"
#include "dbadmin/gui/ServerTransferDialog.h"
#include "environment/ProgramEnvironment.h"
#include "support/AccessibilityCheck.h"
#include "support/ModalAnswer.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// "Auf Server übertragen...", "Vom Server holen..." and the backup window of a server tournament,
// driven by keys and clicks against a real server.
class TestServerTransferWindow : public QObject
{
    Q_OBJECT

    TournamentHome* m_home = nullptr;

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_transferfenster", server.superuser()};
    }
    static QString dataFolder() { return programEnvironment().dataFolder(); }
    static int schemas(const QString& name)
    {
        return PostgresServer::shared()
            .selectValue("pedalo_transferfenster", "SELECT count(*) FROM pg_namespace WHERE nspname = '" + name + "'")
            .toInt();
    }
    static void openFolderTournament(const QString& name)
    {
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = false;
        env.run.databaseName = name;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
    }
    // Types `name` over the copy's name and confirms with the keyboard.
    static void confirmWithName(QWidget* dialog, const QString& name, Qt::Key confirmKey)
    {
        auto* edit = dialog->findChild<QLineEdit*>("copyNameEdit");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(dialog, confirmKey, confirmKey == Qt::Key_Return ? Qt::NoModifier : Qt::AltModifier);
        QTRY_VERIFY(!dialog->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_transferfenster", &error), qPrintable(error));
        m_home = new TournamentHome;
        programEnvironment().server = address();
        QVERIFY(Tournament::createAndOpen("Radtag"));
        QVERIFY(Tournament::add(tournamentData().table(), "Kurz", "Kim"));
        QVERIFY(Tournament::add(tournamentData().table(), "Lang", "Lea"));
        tournamentData().closeDatabase();
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void pushCopiesTheOpenTournamentAndOpensItAgain()
    {
        ScriptedPrompter prompter;
        openFolderTournament("Radtag");
        QString unnamed = "(not shown)";
        answerNextModal([&](QWidget* dialog) {
            unnamed = unnamedControls({dialog});
            QCOMPARE(dialog->windowTitle(), QString("Auf Server übertragen"));
            QCOMPARE(dialog->findChild<QComboBox*>("folderTournamentBox")->currentText(), QString("Radtag"));
            QCOMPARE(dialog->findChild<QLineEdit*>("copyNameEdit")->text(), QString("Radtag"));
            confirmWithName(dialog, "Radtag Stationen", Qt::Key_Return);
        });
        ServerTransferCommands::pushToServer(tournamentData(), prompter, nullptr);
        QCOMPARE(unnamed, QString());
        QCOMPARE(prompter.shown().first().text,
            QString("Das Turnier \"Radtag\" wurde mit 2 Teilnehmern als \"Radtag Stationen\" auf den Server "
                    "übertragen."));
        QCOMPARE(schemas("Radtag Stationen"), 1);
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(programEnvironment().run.databaseName, QString("Radtag"));
        tournamentData().closeDatabase();
    }

    void fetchListsTheServersTournamentsAndCopiesTheChosenOne()
    {
        ScriptedPrompter prompter;
        QString unnamed = "(not shown)";
        QStringList listed;
        answerNextModal([&](QWidget* dialog) {
            unnamed = unnamedControls({dialog});
            // Mnemonics reach the active window only.
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // A button's key clicks it as the mouse would, a moment later.
            QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);
            auto* list = dialog->findChild<QListWidget*>("serverTournamentList");
            QTRY_COMPARE(list->count(), 1);
            QCOMPARE(QApplication::focusWidget(), list);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            QCOMPARE(dialog->findChild<QLineEdit*>("copyNameEdit")->text(), QString("Radtag Stationen"));
            confirmWithName(dialog, "Radtag geholt", Qt::Key_H);
        });
        ServerTransferCommands::fetchFromServer(tournamentData(), prompter, nullptr);
        QCOMPARE(unnamed, QString());
        QCOMPARE(listed, QStringList({"Radtag Stationen"}));
        QCOMPARE(prompter.last().text,
            QString("Das Turnier \"Radtag Stationen\" wurde mit 2 Teilnehmern vom Server geholt und liegt jetzt im "
                    "Datenordner als \"Radtag geholt\"."));
        QCOMPARE(Tournament::countRows(dataFolder() + "Radtag geholt"), 2);
    }

    void escapeInTheDialogCopiesNothing()
    {
        ScriptedPrompter prompter;
        answerNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        ServerTransferCommands::pushToServer(tournamentData(), prompter, nullptr);
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(schemas("Radtag"), 0);
    }

    void abortInTheProgressWindowLeavesNothingOnTheServer()
    {
        ScriptedPrompter prompter;
        answerNextModal([](QWidget* dialog) {
            answerModalOf(QProgressDialog::staticMetaObject, [](QWidget* progress) {
                QCOMPARE(progress->accessibleName(), QString("Fortschritt der Übertragung"));
                for (auto* button : progress->findChildren<QPushButton*>())
                    if (button->text() == "Abbrechen")
                        QTest::mouseClick(button, Qt::LeftButton);
            });
            confirmWithName(dialog, "Radtag Abbruch", Qt::Key_Return);
        });
        ServerTransferCommands::pushToServer(tournamentData(), prompter, nullptr);
        QCOMPARE(prompter.shown().first().text,
            QString("Die Übertragung wurde abgebrochen. Auf dem Server wurde nichts angelegt."));
        QCOMPARE(schemas("Radtag Abbruch"), 0);
    }

    // A folder tournament of the same name beside it is not what the window backs up.
    void backupWindowOfAServerTournamentBacksUpTheServers()
    {
        ScriptedPrompter prompter;
        Tournament::create("Radtag Stationen");
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.run.databaseName = "Radtag Stationen";
        const QString archive = m_home->path() + "/stationen.zip";
        {
            MaintenanceWindow window(tournamentData(), prompter);
            window.show();
            auto* pages = window.findChild<QTabWidget*>("pages");
            QStringList visible;
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i))
                    visible << pages->tabText(i);
            QCOMPARE(visible, QStringList({"Sichern", "Wiederherstellen", "Reparieren", "Speichern"}));
            prompter.answer(archive);
            QTest::mouseClick(window.findChild<QPushButton*>("backupButton"), Qt::LeftButton);
        }
        QCOMPARE(prompter.last().instruction, QString("Datensicherung durchgeführt"));
        env.run.onServer = false;
        DatabaseRestore restore(tournamentData().session(), env, {});
        QCOMPARE(restore.run(archive, DatabaseRestore::given()).outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(Tournament::countRows(dataFolder() + "Radtag Stationen"), 2);
        QCOMPARE(Tournament::countRows(dataFolder() + restore.oldCopy()), 0);
    }
};

QTEST_MAIN(TestServerTransferWindow)
#include "TestServerTransferWindow.moc"
