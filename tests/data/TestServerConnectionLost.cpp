#include "data/OtherStations.h"
#include "data/ParticipantEditor.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QScopeGuard>
#include <QTest>

// The connection to the server lost while a participant is being edited (the server restarted,
// the station's connection ended): the user is told and asked to try again, what was typed stays
// and is saved once the connection is back, and what was saved before stays saved.
class TestServerConnectionLost : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_verbindung", server.superuser()};
    }

    static QString stored(const QString& column)
    {
        return PostgresServer::shared().selectValue(
            "pedalo_verbindung", QString("SELECT %1 FROM \"Sportfest\".turnierdaten WHERE name = 'Kurz'").arg(column));
    }

    // Ends the connection as the given way of losing it does.
    static bool loseConnection(const QString& way)
    {
        if (way == "restart")
            return PostgresServer::shared().restart();
        return PostgresServer::shared().execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                "WHERE datname = 'pedalo_verbindung' AND pid <> pg_backend_pid()");
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_verbindung", &error), qPrintable(error));
        m_home = new TournamentHome;
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(tournamentData().createServerDatabase(address(), "Sportfest", QDate(2026, 6, 12))));
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address();
        env.run.databaseName = "Sportfest";
        QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
        QVERIFY(Tournament::add(
            tournamentData().table(), "Kurz", "Kim", {{"Klasse", "3a"}, {"Jahrgang", 2016}, {"Geschlecht", "W"}}));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void typedInputIsSavedAfterTheReconnection_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QList<bool>>("answers"); // to the question whether to try again
        QTest::addColumn<int>("value");

        QTest::newRow("server restarted, tried again") << "restart" << QList<bool> {true} << 3;
        QTest::newRow("connection ended, tried again") << "terminate" << QList<bool> {true} << 4;
        QTest::newRow("connection ended, later") << "terminate" << QList<bool> {false} << 5;
    }

    void typedInputIsSavedAfterTheReconnection()
    {
        QFETCH(QString, way);
        QFETCH(QList<bool>, answers);
        QFETCH(int, value);
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        ParticipantEditor& editor = data.participants().editor();
        // Saved before the connection is lost: it stays.
        QVERIFY(data.table().locate("Name", {"Kurz"}));
        QVERIFY(editor.edit());
        QString error;
        QVERIFY2(editor.assign("A2", value, &error), qPrintable(error));
        QVERIFY(editor.post());
        QVERIFY(editor.edit());
        QVERIFY2(editor.assign("A1", value, &error), qPrintable(error));

        QVERIFY(loseConnection(way));
        for (const bool answer : answers)
            prompter.answer(answer);
        const bool saved = editor.post();
        QCOMPARE(saved, answers.last());
        QCOMPARE(prompter.pendingAnswers(), 0);
        const ScriptedPrompter::Shown asked = prompter.shown().value(0);
        QCOMPARE(asked.kind, QStringLiteral("question"));
        QVERIFY2(asked.text.startsWith("Die Verbindung zum Server ist unterbrochen"), qPrintable(asked.text));
        QVERIFY2(asked.text.contains("erneut versuchen?"), qPrintable(asked.text));
        // Trying again loses nothing: it is what Enter does.
        QCOMPARE(asked.defaultAnswer, std::optional(Prompter::Answer::Yes));
        QCOMPARE(stored("a2"), QString::number(value));

        if (!saved) {
            // Not now: the typed value waits in the participant being edited, saved by the next save.
            QVERIFY(editor.isEditing());
            QCOMPARE(data.participants().value("A1").toInt(), value);
            QVERIFY(stored("a1") != QString::number(value));
            QVERIFY(editor.post());
        }
        QVERIFY(!editor.isEditing());
        QCOMPARE(stored("a1"), QString::number(value));
        QCOMPARE(prompter.shown().size(), 1);
    }

    // The first digit typed while the server is out of reach starts the edit: it is not asked
    // about then, and the typed value waits until the save says the server is gone.
    void inputTypedWhileTheServerIsGoneWaitsForTheSave_data()
    {
        QTest::addColumn<bool>("answer"); // to the question at saving whether to try again
        QTest::addColumn<int>("value");

        QTest::newRow("server back, tried again") << true << 1;
        QTest::newRow("server back later") << false << 2;
    }

    void inputTypedWhileTheServerIsGoneWaitsForTheSave()
    {
        QFETCH(bool, answer);
        QFETCH(int, value);
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        ParticipantEditor& editor = data.participants().editor();
        QVERIFY(data.table().locate("Name", {"Kurz"}));
        QVERIFY(!editor.isEditing());

        // Out of reach: the connection ended, a new one refused.
        const auto reachable = [](bool allowed) {
            return PostgresServer::shared().execute(
                QString("ALTER DATABASE pedalo_verbindung ALLOW_CONNECTIONS %1").arg(allowed ? "true" : "false"));
        };
        QVERIFY(reachable(false));
        const auto backAfterAll = qScopeGuard([&] { reachable(true); });
        QVERIFY(loseConnection("terminate"));
        QVERIFY(editor.edit());
        QString error;
        QVERIFY2(editor.assign("Zahl", value, &error), qPrintable(error));
        QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.shown().value(0).text));

        prompter.beforeQuestion = [&] {
            if (answer)
                QVERIFY(reachable(true));
        };
        prompter.answer(answer);
        QCOMPARE(editor.post(), answer);
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY2(
            prompter.shown().first().text.contains("erneut versuchen?"), qPrintable(prompter.shown().first().text));
        if (!answer) {
            QVERIFY(editor.isEditing());
            QCOMPARE(data.participants().value("Zahl").toInt(), value);
            QVERIFY(reachable(true));
            QVERIFY(editor.post());
        }
        QCOMPARE(stored("zahl"), QString::number(value));
        QCOMPARE(prompter.shown().size(), 1);
    }

    // A station that only watches (a display) hears of the others again once the server is back.
    void otherStationsAreHeardAfterARestart_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("server restarted") << "restart";
        QTest::newRow("connection ended") << "terminate";
    }

    void otherStationsAreHeardAfterARestart()
    {
        QFETCH(QString, way);
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        OtherStations& watch = data.otherStations();
        watch.look();
        QVERIFY(loseConnection(way));
        TournamentData other(programEnvironment());
        QVERIFY(prompter.passes(other.openDatabase(false)));
        const int value = data.participants().value("A3").toInt() + 1;
        QVERIFY(other.table().locate("Name", {"Kurz"}) && other.table().edit() && other.table().setValue("A3", value)
            && other.table().post());
        QTRY_COMPARE_WITH_TIMEOUT(data.participants().value("A3").toInt(), value, 5000);
        // And from then on, as before.
        QVERIFY(other.table().edit() && other.table().setValue("A3", value + 1) && other.table().post());
        QTRY_COMPARE_WITH_TIMEOUT(data.participants().value("A3").toInt(), value + 1, 5000);
        other.closeDatabase();
        QVERIFY(prompter.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerConnectionLost)
#include "TestServerConnectionLost.moc"
