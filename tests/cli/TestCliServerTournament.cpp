#include "CliRunner.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <csignal>

// pedalo-cli on a tournament on the PostgreSQL server (--server) in place of the data folder:
// the commands that read and write participants work there, the folder's own commands refuse.
class TestCliServerTournament : public QObject, public CliRunner
{
    Q_OBJECT

private:
    static QString server() { return PostgresServer::shared().connectionString(QStringLiteral("pedalo_cli")); }

    QString homeFile(const QString& name) const { return m_home->path() + "/" + name; }

    Run onServer(const QStringList& arguments) { return cli(QStringList {"--server", server()} + arguments); }

    QByteArray fetch(const QString& url)
    {
        QNetworkAccessManager network;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_cli", &error), qPrintable(error));
        // A user who logs in with a password, as the stations do.
        QVERIFY2(PostgresServer::shared().execute("CREATE ROLE zeitnehmer LOGIN SUPERUSER PASSWORD 'stoppuhr'", &error),
            qPrintable(error));
        QFile hba(PostgresServer::shared().dataFolder() + "/pg_hba.conf");
        QVERIFY(hba.open(QIODevice::ReadOnly));
        const QByteArray rest = hba.readAll();
        hba.close();
        QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hba.write("local all zeitnehmer scram-sha-256\n" + rest);
        hba.close();
        QVERIFY2(PostgresServer::shared().execute("SELECT pg_reload_conf()", &error), qPrintable(error));
        setUpCli();
        QFile list(homeFile("klasse.csv"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Name;Vorname;Klasse;Geburtsdatum;Geschlecht\nM\xfcller;J\xf6rg;4a;03.04.2017;M\nWei\xdf;Anne;4b;05."
                   "06.2015;W\n");
    }
    void cleanupTestCase() { tearDownCli(); }

    // One tournament through its day, each row a command on the server; the rows run in order.
    void commandsOnServer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // in stdout or stderr
        QTest::addColumn<QString>("file"); // written by the command, in the home folder
        QTest::addColumn<QByteArray>("fileBegins");

        QTest::newRow("new") << QStringList {"new", "Sportfest", "--date", "12.06.2026"} << 0 << ""
                             << "" << QByteArray();
        QTest::newRow("listed") << QStringList {"databases"} << 0 << "Sportfest\n"
                                << "" << QByteArray();
        QTest::newRow("not twice") << QStringList {"new", "Sportfest"} << 1 << "existiert bereits"
                                   << "" << QByteArray();
        QTest::newRow("import a CSV") << QStringList {"import", "--db", "Sportfest", homeFile("klasse.csv")} << 0
                                      << "2  Datensätze eingefügt"
                                      << "" << QByteArray();
        QTest::newRow("recalc") << QStringList {"recalc", "--db", "Sportfest", "--date", "12.06.2026"} << 0 << ""
                                << "" << QByteArray();
        QTest::newRow("print PDF") << QStringList {"print", "--db", "Sportfest", "Teilnehmerliste nach Gruppen",
            "--pdf", homeFile("liste.pdf")}
                                   << 0 << ""
                                   << "liste.pdf" << QByteArray("%PDF");
        QTest::newRow("export CSV") << QStringList {"export", "--db", "Sportfest", "--csv", homeFile("liste.csv")} << 0
                                    << ""
                                    << "liste.csv" << QByteArray("\xef\xbb\xbf");
        QTest::newRow("unknown tournament") << QStringList {"export", "--db", "Fehlt", "--csv", homeFile("fehlt.csv")}
                                            << 1 << "Datenbank \"Fehlt\" nicht gefunden."
                                            << "" << QByteArray();
    }

    void commandsOnServer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(QString, file);
        QFETCH(QByteArray, fileBegins);
        const Run run = onServer(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
        if (!file.isEmpty())
            QVERIFY2(contents(homeFile(file)).startsWith(fileBegins), qPrintable(file));
    }

    // What the commands wrote is on the server, with the age groups of the tournament date, and
    // nothing of it in the data folder.
    void writtenToTheServer()
    {
        const PostgresServer& postgres = PostgresServer::shared();
        QCOMPARE(postgres.selectValue("pedalo_cli",
                     "SELECT string_agg(name || ':' || gruppe, ',' ORDER BY name) FROM \"Sportfest\".turnierdaten"),
            QStringLiteral("Müller:M 1,Weiß:W 2"));
        QVERIFY(contents(homeFile("liste.csv")).contains("Weiß"));
        const Run folder = cli({"databases"});
        QCOMPARE(folder.exitCode, 0);
        QCOMPARE(folder.out, QString());
        QVERIFY(!QFileInfo::exists(dataFolder() + "/Sportfest"));
    }

    // The display follows the saves of another station on the server, and that station's
    // settings: the consent to full names given there shows here.
    void displayFollowsOtherStations()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(m_cli,
            {"--data-folder", dataFolder(), "--server", server(), "display", "--db", "Sportfest", "--port", "0"});
        QVERIFY(process.waitForStarted(10000));
        QString out;
        const QRegularExpression local("http://localhost:(\\d+)/");
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(process.readAllStandardOutput())).contains(local), 15000);
        const QString url = "http://127.0.0.1:" + local.match(out).captured(1) + "/";

        // Another station: this test process, on the same tournament.
        ScriptedPrompter prompter;
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = *ServerAddress::fromConnectionString(server(), nullptr);
        env.run.databaseName = "Sportfest";
        TournamentData& station = tournamentData();
        QVERIFY(prompter.passes(station.openDatabase(false)));
        QVERIFY(Tournament::add(station.table(), "Neumann", "Bruno",
            {{"Geschlecht", "M"}, {"Jahrgang", 2017}, {"Klasse", "4a"}, {"A1", 0}, {"Zeit_S", 14.0}}));
        QTRY_VERIFY_WITH_TIMEOUT(fetch(url).contains("Bruno N., 4a"), 15000);

        station.settings().publicFullNames = true;
        QVERIFY(station.settings().save());
        QTRY_VERIFY_WITH_TIMEOUT(fetch(url).contains("Bruno Neumann"), 15000);
        station.closeDatabase();
        env.run.onServer = false;

        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 0);
    }

    // The server password of a user who needs one: from ~/.pgpass, PEDALO_SERVER_PASSWORD or
    // stdin, never shown; a wrong or missing one is said so, naming the user and how to give it.
    void serverPassword_data()
    {
        QTest::addColumn<QByteArray>("pgpass");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");

        QTest::newRow("pgpass") << QByteArray("*:*:*:zeitnehmer:stoppuhr\n") << "" << QByteArray() << 0 << "";
        QTest::newRow("environment") << QByteArray() << "stoppuhr" << QByteArray() << 0 << "";
        QTest::newRow("typed") << QByteArray() << "" << QByteArray("stoppuhr\n") << 0 << "";
        QTest::newRow("wrong in the environment, typed")
            << QByteArray() << "sanduhr" << QByteArray("stoppuhr\n") << 0 << "";
        QTest::newRow("wrong in the environment")
            << QByteArray() << "sanduhr" << QByteArray() << 1
            << "Das Kennwort aus PEDALO_SERVER_PASSWORD passt nicht für den Benutzer \"zeitnehmer\"";
        QTest::newRow("none") << QByteArray() << "" << QByteArray() << 1
                              << "verlangt ein Kennwort für den Benutzer \"zeitnehmer\". Tragen Sie es in die Datei "
                                 "~/.pgpass ein";
    }

    void serverPassword()
    {
        QFETCH(QByteArray, pgpass);
        QFETCH(QString, environment);
        QFETCH(QByteArray, typed);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const QString pgpassFile = homeFile(".pgpass");
        QFile::remove(pgpassFile);
        if (!pgpass.isEmpty()) {
            QFile file(pgpassFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pgpass);
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        QProcess process;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert("HOME", m_home->path());
        variables.insert("QT_QPA_PLATFORM", "offscreen");
        variables.remove("PGPASSWORD");
        variables.remove("PGPASSFILE");
        variables.remove("PEDALO_SERVER_PASSWORD");
        if (!environment.isEmpty())
            variables.insert("PEDALO_SERVER_PASSWORD", environment);
        process.setProcessEnvironment(variables);
        const PostgresServer& postgres = PostgresServer::shared();
        process.start(m_cli,
            {"--data-folder", dataFolder(), "--server", postgres.connectionString("pedalo_cli", "zeitnehmer"),
                "databases"});
        process.write(typed);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QFile::remove(pgpassFile);
        QVERIFY2(process.exitCode() == exitCode, qPrintable(err));
        QVERIFY2(err.contains(said), qPrintable(err));
        if (exitCode == 0)
            QVERIFY2(out.contains("Sportfest\n"), qPrintable(out));
        QVERIFY(!(out + err).contains("stoppuhr"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");

        const QString good = server();
        QTest::newRow("password in the string") << good + " password=geheim" << QStringList {"databases"} << 2
                                                << "Das Kennwort gehört nicht in die Serverangabe";
        QTest::newRow("other setting") << good + " options=-cwork_mem=1GB" << QStringList {"databases"} << 2
                                       << "Die Angabe \"options\" nimmt Pedalo nicht an";
        QTest::newRow("unencrypted to another machine")
            << "host=schule-server dbname=pedalo user=pedalo sslmode=disable" << QStringList {"databases"} << 2
            << "nur verschlüsselt";
        QTest::newRow("no server there") << QString("host='%1/nichts' dbname=pedalo user=pedalo").arg(m_home->path())
                                         << QStringList {"databases"} << 1 << "nicht erreichbar";
        for (const QStringList& folderOnly : QList<QStringList> {{"repair", "--db", "Sportfest"},
                 {"password", "--db", "Sportfest", "--clear"}, {"restore", "sicherung.zip"}})
            QTest::newRow(qPrintable(folderOnly.first()))
                << good << folderOnly << 2 << "gilt nur für Turniere im Datenordner";
        QTest::newRow("passwd") << good << QStringList {"passwd", "admin"} << 2
                                << "Die Option --server gilt nicht für den Befehl passwd.";
        QTest::newRow("server init") << good << QStringList {"server", "init"} << 2
                                     << "Die Option --server gilt nicht für den Befehl server.";
    }

    // Refused before anything is read or written: the tournament on the server stays as it was.
    void refusals()
    {
        QFETCH(QString, connection);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const Run run = cli(QStringList {"--server", connection} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(!run.err.contains("geheim"), qPrintable(run.err));
        QCOMPARE(PostgresServer::shared().selectValue("pedalo_cli", "SELECT count(*) FROM \"Sportfest\".turnierdaten"),
            QStringLiteral("3"));
    }
};

QTEST_MAIN(TestCliServerTournament)
#include "TestCliServerTournament.moc"
