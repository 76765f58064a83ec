#include "CliRunner.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/ZipReader.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"

#include <QDir>

// pedalo-cli --server on the pupils' data of the server's tournaments: which are past their
// deletion date, a backup of one and anonymising it, while a folder tournament of the same name
// stays as it was.
class TestCliServerPrivacy : public QObject, public CliRunner
{
    Q_OBJECT

    static QString serverDatabase() { return QStringLiteral("pedalo_cli_datenschutz"); }
    static QString server() { return PostgresServer::shared().connectionString(serverDatabase()); }
    static QString onServer(const QString& sql)
    {
        QString error;
        const QString value = PostgresServer::shared().selectValue(serverDatabase(), sql, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return value;
    }
    QString homeFile(const QString& name) const { return m_home->path() + "/" + name; }
    static QString folderName(const QString& database)
    {
        Session session;
        auto db = Connection::open(Tournament::folder(database) + "/turnierdaten.dat", session, {});
        return db->selectValue("SELECT Name FROM turnierdaten").toString();
    }
    static bool archiveHolds(const QString& archive, const QString& entry)
    {
        const ZipReader zip(archive);
        for (int i = 0; zip.isOpen() && i < zip.count(); ++i) {
            if (zip.entry(i).name == entry)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE " + serverDatabase(), &error), qPrintable(error));
        setUpCli();
        ScriptedPrompter prompter;
        const ServerAddress address = *ServerAddress::fromConnectionString(server(), nullptr);
        QVERIFY(prompter.passes(tournamentData().createServerDatabase(address, "Sportfest 2011", QDate(2011, 5, 12))));
        QVERIFY(prompter.passes(tournamentData().createServerDatabase(address, "Zukunft", QDate(2099, 6, 1))));
        for (const QString& schema : {QString("Sportfest 2011"), QString("Zukunft")})
            QCOMPARE(onServer("INSERT INTO \"" + schema
                         + "\".turnierdaten (name, vorname, geschlecht, jahrgang, gruppe, a1) VALUES "
                           "('Kowalski', 'Jana', 'W', 2001, 'W 2', 3)"),
                QString(""));
        // In the data folder, a tournament of the same name, overdue too.
        Tournament::create("Sportfest 2011", "12.05.2011");
        Tournament::insertRow("Sportfest 2011", "Kowalski");
    }
    void cleanupTestCase() { tearDownCli(); }

    // The rows run in order, each a command on the server.
    void commandsOnServer_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("said"); // in stderr

        QTest::newRow("expired") << QStringList {"expired"} << 1 << "Sportfest 2011\t12.08.2011\n"
                                 << "";
        QTest::newRow("backup") << QStringList {"backup", "--db", "Sportfest 2011", "--to", homeFile("sicherung.zip")}
                                << 0 << ""
                                << "Datensicherung durchgeführt";
        QTest::newRow("anonymise") << QStringList {"anonymise", "--db", "Sportfest 2011"} << 0 << ""
                                   << "1 Teilnehmer wurden anonymisiert.";
        QTest::newRow("no longer expired") << QStringList {"expired"} << 0 << ""
                                           << "";
        QTest::newRow("unknown tournament") << QStringList {"anonymise", "--db", "Fehlt"} << 1 << ""
                                            << "Datenbank \"Fehlt\" nicht gefunden.";
    }

    void commandsOnServer()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, said);
        const Run run = cli(QStringList {"--server", server()} + arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

    // What the commands did happened on the server; the folder tournament of the same name still
    // holds its names and is still past its date.
    void onTheServerOnly()
    {
        QCOMPARE(onServer("SELECT name || ',' || vorname || ',' || coalesce(jahrgang::text, '-') || ',' || gruppe || "
                          "',' || a1 FROM \"Sportfest 2011\".turnierdaten"),
            QString("Teilnehmer,1,-,W 2,3"));
        QCOMPARE(onServer("SELECT name FROM \"Zukunft\".turnierdaten"), QString("Kowalski"));
        QVERIFY(onServer("SELECT value FROM \"Sportfest 2011\".engine_meta WHERE key = 'pedalo.ini'")
                    .contains("Anonymisiert="));
        QVERIFY(archiveHolds(homeFile("sicherung.zip"), "Sportfest 2011/turnierdaten.dat"));
        QCOMPARE(folderName("Sportfest 2011"), QString("Kowalski"));
        const Run folder = cli({"expired"});
        QCOMPARE(folder.exitCode, 1);
        QCOMPARE(folder.out, QString("Sportfest 2011\t12.08.2011\n"));
    }

    // A server that cannot be read is said so, never taken for one without overdue tournaments.
    void unreachableServerIsNoEmptyList()
    {
        const Run run
            = cli({"--server", QString("host='%1/nichts' dbname=pedalo user=pedalo").arg(m_home->path()), "expired"});
        QVERIFY2(run.exitCode != 0 && run.exitCode != 1, qPrintable(run.err));
        QVERIFY2(run.err.contains("nicht erreichbar"), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

QTEST_MAIN(TestCliServerPrivacy)
#include "TestCliServerPrivacy.moc"
