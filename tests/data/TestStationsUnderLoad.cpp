#include "TestConfig.h"
#include "data/TournamentData.h"
#include "data/engine/Connection.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/Session.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <memory>

// Several results stations save for the riders of one tournament at the same time, each in its
// own process and each for its own task, as on tournament day. Whatever a station reported saved
// must be in the table afterwards; whatever it could not save it must have said. The tournament
// is in a shared data folder or on a server the stations share.
// PEDALO_STRESS_STATIONS sets the number of stations (4, at most 8), PEDALO_STRESS_TRIALS the
// saves per station in twenties.
class TestStationsUnderLoad : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    // Unset, non-numeric, zero and negative values fall back to the default, so callers get a
    // number above 0.
    static int environmentNumber(const char* name, int defaultValue)
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : defaultValue;
    }

    static ServerAddress serverAddress()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_stationen", server.superuser()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_stationen", &error), qPrintable(error));
        m_home = new TournamentHome;
    }
    void cleanupTestCase()
    {
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void everySavedResultIsKept_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("data folder") << false;
        QTest::newRow("server") << true;
    }

    void everySavedResultIsKept()
    {
        QFETCH(bool, onServer);
        const int stations = environmentNumber("PEDALO_STRESS_STATIONS", 4);
        const int saves = 3 * environmentNumber("PEDALO_STRESS_TRIALS", 20);
        QVERIFY2(stations <= 8, "one task field per station: A1 to A8");

        // Few riders, so that stations often meet on the same one.
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = onServer;
        env.server = serverAddress();
        env.run.databaseName = "Sportfest";
        {
            ScriptedPrompter prompter;
            if (onServer)
                QVERIFY(prompter.passes(
                    tournamentData().createServerDatabase(env.server, "Sportfest", QDate(2011, 5, 12))));
            else
                Tournament::create("Sportfest");
            QVERIFY(prompter.passes(tournamentData().openDatabase(false)));
            for (int rider = 0; rider < 10; ++rider)
                QVERIFY(Tournament::add(tournamentData().table(), QString("Fahrer%1").arg(rider), "Kim"));
            tournamentData().closeDatabase();
        }

        std::vector<std::unique_ptr<QProcess>> processes;
        for (int station = 0; station < stations; ++station) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arguments {env.dataFolder(), "Sportfest", QString("A%1").arg(station + 1),
                QString::number(saves), QString::number(4711 + station)};
            if (onServer)
                arguments << PostgresServer::shared().connectionString("pedalo_stationen");
            process->start(QStringLiteral(PEDALO_TEST_HELPER_DIR "/results_station"), arguments);
            processes.push_back(std::move(process));
        }
        QList<QHash<qint64, int>> lastSaved(stations);
        int saved = 0;
        int conflicts = 0;
        int failures = 0;
        QSet<QString> failureTexts;
        for (int station = 0; station < stations; ++station) {
            QProcess& process = *processes.at(station);
            QVERIFY(process.waitForFinished(600000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
            const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), saves);
            for (const QString& line : lines) {
                const QStringList parts = line.split(' ');
                QVERIFY2(parts.first() != "unreported", qPrintable(QString("station %1: %2").arg(station + 1).arg(line)));
                if (parts.first() == "saved") {
                    lastSaved[station][parts.at(1).toLongLong()] = parts.at(2).toInt();
                    ++saved;
                } else if (parts.first() == "conflict") {
                    ++conflicts;
                } else {
                    ++failures;
                    failureTexts.insert(parts.mid(2).join(' '));
                }
            }
        }

        Session session;
        const DatabaseLocation location = tournamentData().location();
        const std::unique_ptr<Connection> connection = onServer
            ? ServerConnection::open(location.connectionString, location.schema, session, {})
            : Connection::open(location.folder + "/turnierdaten.dat", session, {});
        if (!onServer)
            QCOMPARE(connection->selectValue("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        int lost = 0;
        for (int station = 0; station < stations; ++station) {
            const QString field = QString("A%1").arg(station + 1);
            for (const QVariantList& row : connection->select("SELECT Startnummer, " + field + " FROM turnierdaten")) {
                const qint64 rider = row.at(0).toLongLong();
                const QVariant expected = lastSaved.at(station).contains(rider)
                    ? QVariant(lastSaved.at(station).value(rider)) : QVariant();
                if (row.at(1).isNull() != expected.isNull() || row.at(1).toInt() != expected.toInt()) {
                    qWarning("lost: station %d, rider %lld: table %s, reported saved %s", station + 1, rider,
                             qPrintable(row.at(1).toString()), qPrintable(expected.toString()));
                    ++lost;
                }
            }
        }
        qInfo("%s: %d stations, %d saves each: %d saved, %d conflicts and %d other failures reported, %d lost",
            onServer ? "server" : "data folder", stations, saves, saved, conflicts, failures, lost);
        for (const QString& text : std::as_const(failureTexts))
            qInfo("reported: %s", qPrintable(text));
        QCOMPARE(lost, 0);
        QVERIFY(saved > 0);
    }
};

QTEST_GUILESS_MAIN(TestStationsUnderLoad)
#include "TestStationsUnderLoad.moc"
