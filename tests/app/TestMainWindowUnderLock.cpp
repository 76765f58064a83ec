#include "app/DataCommands.h"
#include "app/MainWindow.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

// The main window while another station holds the database exclusively (a repair, a new
// password): what cannot be read is said once in German, the window lives on, and nothing typed
// or stored is lost.
class TestMainWindowUnderLock : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Session> m_stationSession;
    std::unique_ptr<Connection> m_station;

    static QString lockedReading()
    {
        return QStringLiteral("Die Teilnehmerdaten konnten nicht gelesen werden.\rDie Datenbank ist zur Zeit von "
                              "einem anderen Arbeitsplatz gesperrt.\rBitte warten Sie einen Moment und versuchen Sie "
                              "es dann erneut.");
    }

    Table& table() { return tournamentData().table(); }
    QAbstractItemModel* grid() { return m_window->grid()->model(); }
    QString cell(int row, int column) { return grid()->index(row, column).data().toString(); }

    void lockAsAnotherStation()
    {
        m_stationSession = std::make_unique<Session>();
        m_station = Connection::open(tournamentData().database().connection().path(), *m_stationSession, {});
        m_station->exec("BEGIN EXCLUSIVE");
    }

    void releaseLock()
    {
        if (m_station)
            m_station->exec("ROLLBACK");
        m_station.reset();
        m_stationSession.reset();
    }

    // The German texts shown once the event loop has delivered what was reported.
    QStringList shownAfterEvents()
    {
        QCoreApplication::processEvents();
        return m_prompter->texts();
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
    }

    void init()
    {
        m_prompter->clear();
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        const QStringList names{"Albers", "Becker", "Claasen", "Dietz", "Engel"};
        for (const QString& name : names)
            QVERIFY(Tournament::add(table(), name, "Kim", {{"Klasse", "4b"}, {"Geschlecht", "W"}, {"Jahrgang", 2002}}));
        startMainWindow(m_window);
        new QAbstractItemModelTester(grid(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_window.get());
        m_prompter->clear();
    }

    void cleanup()
    {
        releaseLock();
        if (table().isOpen())
            table().clearFilter();
        m_window.reset();
        tournamentData().closeDatabase();
        QDir(Tournament::folder("Sportfest")).removeRecursively();
    }

    void cleanupTestCase()
    {
        m_prompter.reset();
        delete m_home;
    }

    // The grid scrolls to rows it has not read yet (rows are read in blocks, so past the first
    // block): they stay empty, the lock is named once however many cells asked, and the rows come
    // back by themselves once the station lets go.
    void gridPaintedUnderTheLockSaysSoOnce()
    {
        for (int i = 1; i <= 95; ++i)
            QVERIFY(Tournament::add(table(), "Zeller", QStringLiteral("Nr %1").arg(i), {{"Geschlecht", "M"}}));
        table().first();
        table().refresh();
        QCOMPARE(grid()->rowCount(), 100);
        m_prompter->clear();
        lockAsAnotherStation();
        m_window->grid()->scrollToBottom();
        m_window->grid()->viewport()->repaint();
        QCOMPARE(cell(98, 1), QString());
        QCOMPARE(cell(99, 1), QString());
        QCOMPARE(shownAfterEvents(), QStringList{lockedReading()});
        QCOMPARE(m_prompter->last().kind, QStringLiteral("error"));
        QVERIFY(m_window->isVisible());

        releaseLock();
        QTRY_COMPARE(cell(99, 1), QStringLiteral("Zeller, Nr 95"));
        QCOMPARE(shownAfterEvents(), QStringList{lockedReading()});
    }

    // A save that moves its participant in the order makes the grid count the rows again: under
    // the lock the grid keeps its rows, the save stays done, and the window lives on.
    void gridResetUnderTheLockKeepsTheSave()
    {
        Participants& participants = tournamentData().participants();
        QVERIFY(table().locate("Name", {"Albers"}));
        table().setIndexName(QStringLiteral("ixName"));
        QVERIFY(participants.editor().edit());
        QString refusal;
        QVERIFY(participants.editor().assign("Name", "Zuse", &refusal));
        // The other station takes the database right after this save was written.
        const auto connection = connect(&participants.editor(), &ParticipantEditor::stateChanged, this, [this] {
            if (!m_station)
                lockAsAnotherStation();
        });
        QVERIFY(participants.editor().post());
        disconnect(connection);
        QCOMPARE(grid()->rowCount(), 5);
        QCOMPARE(shownAfterEvents(), QStringList{lockedReading()});
        QVERIFY(m_window->isVisible());

        releaseLock();
        QVERIFY(participants.refresh());
        QCOMPARE(cell(4, 1), QStringLiteral("Zuse, Kim"));
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten WHERE Name = 'Zuse'").rows.first(),
                 QVariantList{1});
    }

    // Every keystroke in the group filter filters again and meets the lock: one notice says so,
    // and the filter works once the station lets go.
    void filterTypedUnderTheLockSaysSoOnce()
    {
        QLineEdit* filter = m_window->findChild<QComboBox*>("groupFilter")->lineEdit();
        lockAsAnotherStation();
        filter->clear();
        QTest::keyClicks(filter, "W 9");
        QCOMPARE(shownAfterEvents(), QStringList{lockedReading()});
        QVERIFY(m_window->isVisible());

        releaseLock();
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClicks(filter, "8");
        QCOMPARE(table().filterValue().toString(), QStringLiteral("W 8"));
        QCOMPARE(grid()->rowCount(), 0);
        QCOMPARE(shownAfterEvents(), QStringList{lockedReading()});
    }

    // The classes to choose from cannot be read: that is said, rather than "no classes", and
    // nothing is asked or deleted.
    void clearingAClassUnderALockSaysWhy()
    {
        lockAsAnotherStation();
        m_window->dataCommands()->clearClass();
        QCOMPARE(shownAfterEvents(), QStringList {lockedReading()});
        releaseLock();
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten").rows.first(), QVariantList {5});
    }

    // The user gives up waiting while clearing a class: nothing is deleted, and re-reading the
    // list afterwards names the lock instead of escaping the command.
    void clearingAClassGivenUpRereadsWithoutEscaping()
    {
        // The other station is writing while the class is chosen, and holds the whole file by the
        // time the user gives up.
        m_stationSession = std::make_unique<Session>();
        m_station = Connection::open(tournamentData().database().connection().path(), *m_stationSession, {});
        m_station->exec("BEGIN IMMEDIATE");
        m_prompter->beforeQuestion = [this] {
            if (m_prompter->last().text.contains(QStringLiteral("Die Tabelle ist zur Zeit gesperrt"))) {
                m_station->exec("ROLLBACK");
                m_station->exec("BEGIN EXCLUSIVE");
            }
        };
        m_prompter->answer(table().value("Klasse"));
        m_prompter->answer(true);
        m_prompter->answer(false);
        m_window->dataCommands()->clearClass();
        m_prompter->beforeQuestion = nullptr;
        const QStringList shown = shownAfterEvents();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown.last(), lockedReading());
        QVERIFY(m_window->isVisible());

        releaseLock();
        QCOMPARE(tournamentData().query().select("SELECT count(*) FROM turnierdaten").rows.first(), QVariantList{5});
        QVERIFY(tournamentData().participants().refresh());
        QCOMPARE(grid()->rowCount(), 5);
    }
};

QTEST_MAIN(TestMainWindowUnderLock)
#include "TestMainWindowUnderLock.moc"
