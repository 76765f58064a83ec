#include "CliRunner.h"
#include "support/PostgresServer.h"

#include <QDir>

// pedalo-cli push and pull against a throw-away server: a tournament there and back, with the
// exit codes and German lines of every refusal.
class TestCliTransfer : public QObject, public CliRunner
{
    Q_OBJECT

private:
    static QString server()
    {
        const PostgresServer& postgres = PostgresServer::shared();
        return QString("host=%1 port=%2 dbname=pedalo_cli_transfer user=%3")
            .arg(postgres.socketFolder())
            .arg(postgres.port())
            .arg(postgres.superuser());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_cli_transfer", &error), qPrintable(error));
        setUpCli();
        Tournament::create("Radtag");
        Tournament::insertRow("Radtag", "Kurz");
        Tournament::insertRow("Radtag", "Lang");
        QVERIFY(QDir().mkpath(dataFolder() + "/Belegt"));
    }
    void cleanupTestCase() { tearDownCli(); }

    void commands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("push")
            << QStringList {"push", "--db", "Radtag", "--server", server()} << 0
            << "Das Turnier \"Radtag\" wurde mit 2 Teilnehmern als \"Radtag\" auf den Server übertragen.";
        QTest::newRow("push again") << QStringList {"push", "--db", "Radtag", "--server", server()} << 1
                                    << "Auf dem Server gibt es bereits ein Turnier mit dem Namen \"Radtag\".";
        QTest::newRow("push as") << QStringList {"push", "--db", "Radtag", "--server", server(), "--as", "Radtag 2"}
                                 << 0 << "als \"Radtag 2\" auf den Server übertragen.";
        QTest::newRow("push of no tournament")
            << QStringList {"push", "--db", "Fehlt", "--server", server()} << 1 << "Fehlt";
        QTest::newRow("password in the server")
            << QStringList {"push", "--db", "Radtag", "--server", server() + " password=geheim"} << 2 << "Kennwort";
        QTest::newRow("push without server") << QStringList {"push", "--db", "Radtag"} << 2
                                             << "Bitte geben Sie den Namen oder die Adresse des Servers ein.";
        QTest::newRow("pull") << QStringList {"pull", "--server", server(), "--db", "Radtag 2", "--as", "Zurück"} << 0
                              << "liegt jetzt im Datenordner als \"Zurück\".";
        QTest::newRow("pull into a folder there") << QStringList {"pull", "--server", server(), "--db", "Radtag",
            "--as", "Belegt"} << 1 << "Es wird nicht überschrieben";
        QTest::newRow("pull of no tournament") << QStringList {"pull", "--server", server(), "--db", "Nirgends"} << 1
                                               << "Auf dem Server gibt es kein Turnier mit dem Namen \"Nirgends\".";
    }
    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const Run run = cli(arguments);
        const QString output = run.out + run.err;
        QVERIFY2(output.contains(said), qPrintable(output));
        QCOMPARE(run.exitCode, exitCode);
    }

    void pulledTournamentHoldsThePushedParticipants()
    {
        QCOMPARE(Tournament::countRows(dataFolder() + "/Zurück"), 2);
        QVERIFY(QDir(dataFolder() + "/Belegt").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliTransfer)
#include "TestCliTransfer.moc"
