#include "app/MainWindow.h"
#include "data/OtherStations.h"
#include "data/TournamentData.h"
#include "data/engine/ServerConnection.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/MainWindowFixture.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <memory>

// The main window on a tournament on a server: it says where the tournament is, and the server's
// password is asked naming the server and the user, once in a run and never stored.
class TestMainWindowServer : public QObject
{
    Q_OBJECT

private:
    IsolatedHome* m_home = nullptr;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_window;

    static ServerAddress address(const QString& user)
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_fenster", user};
    }

    // Whether any file below the home holds the text.
    bool homeHolds(const QByteArray& text) const
    {
        QDirIterator files(m_home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        PostgresServer& server = PostgresServer::shared();
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        QString error;
        QVERIFY2(server.execute("CREATE DATABASE pedalo_fenster", &error), qPrintable(error));
        QVERIFY2(server.execute("CREATE ROLE schiri LOGIN SUPERUSER PASSWORD 'pfeife'", &error), qPrintable(error));
        QFile hba(server.dataFolder() + "/pg_hba.conf");
        QVERIFY(hba.open(QIODevice::ReadOnly));
        const QByteArray rest = hba.readAll();
        hba.close();
        QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local all schiri scram-sha-256\n" + rest);
        hba.close();
        QVERIFY2(server.execute("SELECT pg_reload_conf()", &error), qPrintable(error));

        m_home = new IsolatedHome;
        buildProgramEnvironment(*m_home);
        m_prompter = std::make_unique<ScriptedPrompter>();
        QVERIFY(m_prompter->passes(
            tournamentData().createServerDatabase(address(server.superuser()), "Sportfest", QDate(2026, 6, 12))));
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address("schiri");
        env.run.databaseName = "Sportfest";
    }

    void cleanupTestCase()
    {
        m_window.reset();
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        m_prompter.reset();
        delete m_home;
    }

    void showsWhereTheTournamentIs()
    {
        m_prompter->answerPassword("pfeife");
        startMainWindow(m_window);
        QVERIFY(tournamentData().isOpen());
        const QString folder = PostgresServer::shared().socketFolder();
        const QString server = QString("%1:%2/pedalo_fenster").arg(folder).arg(PostgresServer::shared().port());
        const ScriptedPrompter::Shown asked = m_prompter->shown().value(0);
        QCOMPARE(asked.kind, QStringLiteral("password"));
        QCOMPARE(asked.title, QStringLiteral("Kennwort für den Server"));
        QCOMPARE(asked.text, QString("Kennwort des Benutzers \"schiri\" auf dem Server %1:").arg(server));

        QCOMPARE(m_window->windowTitle(), "Pedalo - [Sportfest auf " + folder + "]");
        QVERIFY(m_window->placePanel()->isVisible());
        QCOMPARE(m_window->placePanel()->text(), " Server " + server + ", Benutzer schiri");

        // Asked once in the run: opening again asks nobody, and nothing on disk holds the password.
        tournamentData().closeDatabase();
        m_prompter->clear();
        QVERIFY(m_prompter->passes(tournamentData().openDatabase(false)));
        m_window->updateDisplay();
        QVERIFY(m_prompter->shown().isEmpty());
        m_window->close();
        QVERIFY(!homeHolds("pfeife"));

        // Back in a folder, the window says nothing of a server.
        tournamentData().closeDatabase();
        m_window->updateDisplay();
        QVERIFY(!m_window->placePanel()->isVisible());
    }

    // Deleting a tournament on the server notifies no station: one that only watches finds out
    // by itself, says so once and shows none of its rows any more.
    void tournamentDeletedOnTheServerIsClosed()
    {
        QVERIFY(m_prompter->passes(tournamentData().openDatabase(false)));
        m_window->updateDisplay();
        m_prompter->clear();
        QString error;
        PostgresServer::shared().selectValue("pedalo_fenster", "DROP SCHEMA \"Sportfest\" CASCADE", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        for (int look = 0; look < 3 * ServerConnection::looksPerPresenceCheck; ++look)
            tournamentData().otherStations().look();
        QCOMPARE(m_prompter->shown().size(), 1);
        const ScriptedPrompter::Shown said = m_prompter->shown().first();
        QCOMPARE(said.kind, QStringLiteral("warning"));
        QCOMPARE(said.text,
            "Das Turnier \"Sportfest\" ist auf dem Server " + address("schiri").shownAddress()
                + " nicht mehr vorhanden: es wurde dort gelöscht.\rDiese Station zeigt es nicht mehr. Bitte wählen "
                  "Sie ein anderes Turnier (Datei > Turnier auswählen).");
        QVERIFY(!tournamentData().isOpen());
        QCOMPARE(m_window->grid()->model()->rowCount(), 0);
        QVERIFY(!m_window->windowTitle().contains("Sportfest"));
    }
};

QTEST_MAIN(TestMainWindowServer)
#include "TestMainWindowServer.moc"
