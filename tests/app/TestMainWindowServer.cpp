#include "app/MainWindow.h"
#include "data/TournamentData.h"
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
        const QString server = QString("localhost:%1/pedalo_fenster").arg(PostgresServer::shared().port());
        const ScriptedPrompter::Shown asked = m_prompter->shown().value(0);
        QCOMPARE(asked.kind, QStringLiteral("password"));
        QCOMPARE(asked.title, QStringLiteral("Kennwort für den Server"));
        QCOMPARE(asked.text, QString("Kennwort des Benutzers \"schiri\" auf dem Server %1:").arg(server));

        QCOMPARE(m_window->windowTitle(), QStringLiteral("Pedalo - [Sportfest auf localhost]"));
        QVERIFY(m_window->placePanel()->isVisible());
        QCOMPARE(m_window->placePanel()->text(),
            QString(" Server localhost:%1/pedalo_fenster, Benutzer schiri").arg(PostgresServer::shared().port()));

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
};

QTEST_MAIN(TestMainWindowServer)
#include "TestMainWindowServer.moc"
