#include "CliRunner.h"
#include "data/TournamentData.h"
#include "data/TournamentLists.h"
#include "support/Tournament.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <csignal>

// pedalo-cli display: the live display in browsers without a window, until it is stopped.
class TestCliDisplay : public QObject, public CliRunner
{
    Q_OBJECT

    QNetworkAccessManager m_network;

    static void rider(const QString& surname, const QString& firstName, const QVariantHash& results)
    {
        QVariantHash values = results;
        values.insert("Geschlecht", "M");
        values.insert("Jahrgang", 2001);
        values.insert("Klasse", "4b");
        QVERIFY(Tournament::add(tournamentData().table(), surname, firstName, values));
    }

    void startDisplay(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_home->path());
        process.start(m_cli, QStringList {"--data-folder", dataFolder(), "display"} + arguments);
        QVERIFY(process.waitForStarted(10000));
    }

    QByteArray fetch(const QString& url)
    {
        QNetworkReply* reply = m_network.get(QNetworkRequest(QUrl(url)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

private slots:
    void initTestCase() { setUpCli(); }
    void cleanupTestCase() { tearDownCli(); }
    void init()
    {
        QVERIFY(Tournament::createAndOpen("Sportfest"));
        rider("Zwackelmann", "Anton", {{"A1", 3}, {"Zeit_S", 17.5}});
    }
    void cleanup()
    {
        tournamentData().closeDatabase();
        QDir(dataFolder()).removeRecursively();
    }

    // It prints where to look, serves the page with the public names, follows a save made by
    // another program on the same tournament, and ends cleanly on Ctrl+C as on SIGTERM.
    void servesFollowsAndStops_data()
    {
        QTest::addColumn<int>("stopSignal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("Ctrl+C") << int(SIGINT);
    }
    void servesFollowsAndStops()
    {
        QFETCH(int, stopSignal);
        QProcess process;
        startDisplay(process, {"--db", "Sportfest", "--port", "0"});
        QString out;
        const QRegularExpression local("http://localhost:(\\d+)/");
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(process.readAllStandardOutput())).contains(local), 15000);
        QVERIFY2(out.startsWith("Die Ergebnisse stehen im Browser unter:\n"), qPrintable(out));
        const QString url = "http://127.0.0.1:" + local.match(out).captured(1) + "/";

        const QByteArray page = fetch(url);
        QVERIFY2(page.contains("<td class=\"name\">Anton Z., 4b</td>"), page.constData());
        QVERIFY(!page.contains("Zwackelmann"));

        rider("Neumann", "Bruno", {{"A1", 0}, {"Zeit_S", 14.0}});
        QTRY_VERIFY_WITH_TIMEOUT(
            fetch(url).contains("<td class=\"platz\">1.</td><td class=\"name\">Bruno N., 4b</td>"), 15000);

        QCOMPARE(::kill(pid_t(process.processId()), stopSignal), 0);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardError().contains("Die Anzeige im Browser ist beendet."));
    }

    // Wrong calls are refused with the reason and serve nothing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port") << QStringList {"--db", "Sportfest", "--port", "achtzig"} << 2
                                 << "Die Option --port erwartet eine Zahl von 0 bis 65535.";
        QTest::newRow("port too large") << QStringList {"--db", "Sportfest", "--port", "70000"} << 2
                                        << "Die Option --port erwartet eine Zahl von 0 bis 65535.";
        QTest::newRow("unknown group") << QStringList {"--db", "Sportfest", "--port", "0", "--groups", "X 9"} << 1
                                       << "Die Altersgruppe \"X 9\" gibt es in diesem Turnier nicht.";
        QTest::newRow("unknown tournament")
            << QStringList {"--db", "Gibtsnicht", "--port", "0"} << 1 << "Datenbank \"Gibtsnicht\" nicht gefunden.";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = cli(QStringList {"display"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    // A port another program holds is named, with one to take instead.
    void portInUse()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        const Run run = cli({"display", "--db", "Sportfest", "--port", QString::number(other.serverPort())});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(QString("Der Port %1 ist schon belegt").arg(other.serverPort())), qPrintable(run.err));
        QVERIFY(run.err.contains("Bitte einen anderen Port wählen, etwa "));
    }
};

QTEST_GUILESS_MAIN(TestCliDisplay)
#include "TestCliDisplay.moc"
