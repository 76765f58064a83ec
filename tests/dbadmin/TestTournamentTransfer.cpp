#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "data/engine/Connection.h"
#include "data/engine/FieldDef.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/TournamentTransfer.h"
#include "environment/ProgramEnvironment.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QDir>
#include <QTest>

// Tournaments copied between the data folder and a real server: every field and start number
// there and back, settings included; a stop, a taken name or a lost connection leaves the other
// side as it was; a server tournament's backup restores as a folder tournament.
class TestTournamentTransfer : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;
    // The folder tournament every test copies: three participants of which the last was deleted.
    const QString m_source = QStringLiteral("Sportfest Süd");

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_transfer", server.superuser()};
    }

    static QString dataFolder() { return programEnvironment().dataFolder(); }

    // Every stored field of every participant, in start-number order, as text.
    static QList<QStringList> records(std::unique_ptr<Connection> connection)
    {
        QStringList columns;
        for (const FieldDef& field : ParticipantTable::definition().storedFields())
            columns.append('"' + field.name + '"');
        QList<QStringList> result;
        for (const QVariantList& row :
            connection->select("SELECT " + columns.join(',') + " FROM turnierdaten ORDER BY \"Startnummer\"")) {
            QStringList values;
            for (const QVariant& value : row)
                values.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
            result.append(values);
        }
        return result;
    }
    static QList<QStringList> folderRecords(const QString& name)
    {
        Session session;
        Connection::Options options;
        options.readOnly = true;
        return records(Connection::open(dataFolder() + name + "/" + ParticipantTable::fileName(), session, options));
    }
    static QList<QStringList> serverRecords(const QString& name)
    {
        Session session;
        return records(ServerConnection::open(address().connectionString(), name, session, {}));
    }
    static int schemas(const QString& name)
    {
        return PostgresServer::shared()
            .selectValue("pedalo_transfer",
                "SELECT count(*) FROM pg_namespace WHERE lower(nspname) = lower('" + QString(name).replace('\'', "''")
                    + "')")
            .toInt();
    }
    static bool open(const QString& name, bool onServer)
    {
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = onServer;
        env.server = address();
        env.run.databaseName = name;
        return prompter().passes(tournamentData().openDatabase(false));
    }
    // The start number the next participant added to the tournament gets.
    static int nextStartNumber(const QString& name, bool onServer)
    {
        TournamentData& data = tournamentData();
        if (!open(name, onServer) || !Tournament::add(data.table(), "Neu", "Nora"))
            return -1;
        const int number = data.table().value("Startnummer").toInt();
        data.closeDatabase();
        return number;
    }
    static TournamentTransfer transfer(TournamentTransfer::Progress progress = {})
    {
        return TournamentTransfer(tournamentData().session(), programEnvironment(), std::move(progress));
    }
    static QStringList workFolders()
    {
        return QDir(dataFolder()).entryList({"." + TournamentTransfer::workKind() + "-*"}, QDir::Dirs | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_transfer", &error), qPrintable(error));
        m_home = new TournamentHome;
        ScriptedPrompter prompter;
        QVERIFY(Tournament::createAndOpen(m_source));
        TournamentData& data = tournamentData();
        Table& table = data.table();
        QVERIFY(Tournament::add(table, "Müller", "Jürgen",
            {{"Klasse", "4b"}, {"Jahrgang", 2014}, {"Geschlecht", "M"}, {"Schule", "Grundschule Süd"},
                {"Strasse", "Weg 1"}, {"PLZ", "12345"}, {"Ort", "Köln"}, {"Telefon", "0221 1"}, {"A1", 3}, {"A9", 2},
                {"Zahl", 1}, {"Punkte_FKontrolle", 1}, {"Zeit_Min", 1}, {"Zeit_S", 47.25}, {"MFertig", true},
                {"Schulnummer", 17}}));
        QVERIFY(Tournament::add(table, "Öztürk", "Ayşe", {{"Klasse", "3a"}, {"Jahrgang", 2015}}));
        QVERIFY(Tournament::add(table, "Weg", "Wanda", {{"Klasse", "3a"}, {"Jahrgang", 2015}}));
        QVERIFY(table.deleteRecord());
        data.settings().organizer = "Förderverein Straße";
        QVERIFY(data.settings().save());
        data.closeDatabase();
        QCOMPARE(folderRecords(m_source).size(), 2);
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }
    void cleanup() { programEnvironment().run.onServer = false; }

    void pushThenPullGivesBackEveryFieldAndTheSettings()
    {
        ScriptedPrompter prompter;
        QList<int> totals;
        const CommandResult pushed = transfer([&](int, int total) {
            totals.append(total);
            return true;
        }).toServer(m_source, address(), "Sportfest Server");
        QVERIFY2(pushed.succeeded(), qPrintable(pushed.notices.value(0).plainText()));
        QCOMPARE(pushed.notices.value(0).text,
            QStringLiteral("Das Turnier \"Sportfest Süd\" wurde mit 2 Teilnehmern als \"Sportfest Server\" auf den "
                           "Server übertragen."));
        QCOMPARE(totals, QList<int>({2, 2, 2}));
        QCOMPARE(serverRecords("Sportfest Server"), folderRecords(m_source));

        const CommandResult pulled = transfer().fromServer(address(), "Sportfest Server", "Sportfest zurück");
        QVERIFY2(pulled.succeeded(), qPrintable(pulled.notices.value(0).plainText()));
        QCOMPARE(folderRecords("Sportfest zurück"), folderRecords(m_source));
        QVERIFY(workFolders().isEmpty());

        QVERIFY(open("Sportfest zurück", false));
        QCOMPARE(tournamentData().settings().organizer, QStringLiteral("Förderverein Straße"));
        QCOMPARE(tournamentData().settings().date, QDate(2011, 5, 12));
        tournamentData().closeDatabase();
        // Number 3 was given before it was deleted: neither copy gives it again.
        QCOMPARE(nextStartNumber("Sportfest Server", true), 4);
        QCOMPARE(nextStartNumber("Sportfest zurück", false), 4);
    }

    void stoppedPushLeavesNothingOnTheServer_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("before the first") << 0;
        QTest::newRow("halfway") << 1;
        QTest::newRow("after the last") << 2;
    }
    void stoppedPushLeavesNothingOnTheServer()
    {
        QFETCH(int, stopAt);
        ScriptedPrompter prompter;
        const CommandResult result
            = transfer([&](int done, int) { return done < stopAt; }).toServer(m_source, address(), "Abgebrochen");
        QCOMPARE(result.outcome, CommandResult::Outcome::Cancelled);
        QCOMPARE(result.notices.value(0).text, TournamentTransfer::cancelledToServer());
        QCOMPARE(schemas("Abgebrochen"), 0);
    }

    void stoppedPullLeavesNothingInTheDataFolder()
    {
        ScriptedPrompter prompter;
        QVERIFY(transfer().toServer(m_source, address(), "Zum Holen").succeeded());
        const CommandResult result
            = transfer([](int done, int) { return done < 1; }).fromServer(address(), "Zum Holen");
        QCOMPARE(result.outcome, CommandResult::Outcome::Cancelled);
        QCOMPARE(result.notices.value(0).text, TournamentTransfer::cancelledFromServer());
        QVERIFY(!QFileInfo::exists(dataFolder() + "Zum Holen"));
        QVERIFY(workFolders().isEmpty());
    }

    void takenNameIsRefusedAndTheTournamentThereUntouched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same name") << "Belegt";
        QTest::newRow("other case") << "BELEGT";
    }
    void takenNameIsRefusedAndTheTournamentThereUntouched()
    {
        QFETCH(QString, name);
        ScriptedPrompter prompter;
        if (schemas("Belegt") == 0)
            QVERIFY(prompter.passes(tournamentData().createServerDatabase(address(), "Belegt", QDate(2026, 6, 1))));
        QVERIFY(open("Belegt", true));
        QVERIFY(Tournament::add(tournamentData().table(), "Da", "Dora"));
        tournamentData().closeDatabase();
        const QList<QStringList> before = serverRecords("Belegt");

        const CommandResult result = transfer().toServer(m_source, address(), name);
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(result.notices.value(0).text,
            "Auf dem Server gibt es bereits ein Turnier mit dem Namen \"" + name
                + "\". Es wird nicht überschrieben; bitte wählen Sie einen anderen Namen.");
        QCOMPARE(serverRecords("Belegt"), before);
        QVERIFY(open("Belegt", true));
        QCOMPARE(tournamentData().settings().date, QDate(2026, 6, 1));
        tournamentData().closeDatabase();
    }

    void pullIntoAnExistingFolderIsRefused()
    {
        ScriptedPrompter prompter;
        QVERIFY(QDir().mkpath(dataFolder() + "Schon da"));
        QFile mine(dataFolder() + "Schon da/notiz.txt");
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("meins");
        mine.close();
        QVERIFY(transfer().toServer(m_source, address(), "Vom Server").succeeded());

        const CommandResult result = transfer().fromServer(address(), "Vom Server", "Schon da");
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        QVERIFY2(result.notices.value(0).text.contains("wird nicht überschrieben"),
            qPrintable(result.notices.value(0).text));
        QCOMPARE(QDir(dataFolder() + "Schon da").entryList(QDir::Files | QDir::Hidden), QStringList({"notiz.txt"}));
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("meins"));
        QVERIFY(workFolders().isEmpty());

        const CommandResult missing = transfer().fromServer(address(), "Gibt es nicht");
        QCOMPARE(missing.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(missing.notices.value(0).text,
            QStringLiteral("Auf dem Server gibt es kein Turnier mit dem Namen \"Gibt es nicht\"."));
        QVERIFY(!QFileInfo::exists(dataFolder() + "Gibt es nicht"));
    }

    void connectionKilledMidPushLeavesNothingAndSaysSo()
    {
        ScriptedPrompter prompter;
        const CommandResult result = transfer([](int done, int) {
            if (done == 1)
                PostgresServer::shared().execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                 "WHERE datname = 'pedalo_transfer' AND pid <> pg_backend_pid()");
            return true;
        }).toServer(m_source, address(), "Abgerissen");
        QCOMPARE(result.outcome, CommandResult::Outcome::Failed);
        const QString text = result.notices.value(0).text;
        QVERIFY2(text.startsWith("Das Turnier \"Sportfest Süd\" konnte nicht auf den Server übertragen werden. Auf "
                                 "dem Server wurde nichts angelegt."),
            qPrintable(text));
        QVERIFY2(text.contains("Server"), qPrintable(text));
        QCOMPARE(schemas("Abgerissen"), 0);
        // The server itself goes on: the same name can be pushed now.
        QVERIFY(transfer().toServer(m_source, address(), "Abgerissen").succeeded());
        QCOMPARE(serverRecords("Abgerissen"), folderRecords(m_source));
    }

    void badNamesAreRefusedBeforeTheServerIsAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("separator") << "a/b";
        QTest::newRow("program folder") << "_Server";
        QTest::newRow("too long for the server") << QString(40, QChar(0xfc));
    }
    void badNamesAreRefusedBeforeTheServerIsAsked()
    {
        QFETCH(QString, name);
        ScriptedPrompter prompter;
        const CommandResult result = transfer().toServer(m_source, address(), name);
        QCOMPARE(result.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(schemas(name), 0);
    }

    void backupOfAServerTournamentRestoresAsAFolderTournament()
    {
        ScriptedPrompter prompter;
        QVERIFY(transfer().toServer(m_source, address(), "Gesichert").succeeded());
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address();
        const QString archive = QDir(m_home->path()).filePath("gesichert.zip");
        const DatabaseBackup::Result backup
            = DatabaseBackup(tournamentData().session(), env, {}).run("Gesichert", archive);
        QCOMPARE(backup.outcome, BackupArchive::Outcome::Written);
        QVERIFY(!QFileInfo::exists(dataFolder() + "Gesichert"));

        // Restored while the server's tournament is the open one: into the data folder, and said so.
        env.run.databaseName = "Gesichert";
        DatabaseRestore restore(tournamentData().session(), env, {});
        const DatabaseRestore::Result restored = restore.run(archive, DatabaseRestore::given());
        QCOMPARE(restored.outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(restored.report.notices.last().text,
            QStringLiteral("Das Turnier \"Gesichert\" wurde im Datenordner wiederhergestellt. Das geöffnete Turnier "
                           "\"Gesichert\" auf dem Server bleibt, wie es war; mit \"Datei > Auf Server übertragen...\" "
                           "kommt das wiederhergestellte unter einem neuen Namen auf den Server."));
        QCOMPARE(folderRecords("Gesichert"), folderRecords(m_source));
        QCOMPARE(serverRecords("Gesichert"), folderRecords(m_source));
        env.run.onServer = false;
        QVERIFY(open("Gesichert", false));
        QCOMPARE(tournamentData().settings().organizer, QStringLiteral("Förderverein Straße"));
        tournamentData().closeDatabase();
    }
};

QTEST_GUILESS_MAIN(TestTournamentTransfer)
#include "TestTournamentTransfer.moc"
