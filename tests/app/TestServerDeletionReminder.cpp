#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QTest>

// A tournament on the server past its deletion date is named at start when a station works with
// it; anonymising, a new date and deleting act on the server for every station, never on a
// folder tournament of the same name.
class TestServerDeletionReminder : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;

    static QString serverDatabase() { return QStringLiteral("pedalo_erinnerung"); }
    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), serverDatabase(), server.superuser()};
    }
    static QString onServer(const QString& sql)
    {
        QString error;
        const QString value = PostgresServer::shared().selectValue(serverDatabase(), sql, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return value;
    }
    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    static QList<QVariantList> folderRows(const QString& database)
    {
        Session session;
        auto db = Connection::open(tableFile(database), session, {});
        return db->select("SELECT Name, Vorname, Jahrgang, Gruppe, A1 FROM turnierdaten ORDER BY Startnummer");
    }
    static bool schemaExists(const QString& schema)
    {
        return onServer("SELECT count(*) FROM pg_namespace WHERE nspname = '" + schema + "'") == "1";
    }
    // The settings as another station reads them: from the server, without this station's copy.
    static TournamentSettings sharedSettings(const QString& name)
    {
        TournamentData station(programEnvironment());
        QDir(station.stationFolder(address(), name)).removeRecursively();
        CommandResult read;
        const TournamentSettings settings = station.serverSettings(address(), name, &read);
        if (!read.succeeded())
            qWarning("%s", qPrintable(read.text()));
        return settings;
    }

    static QByteArray archiveEntry(const QString& archive, const QString& name)
    {
        ZipReader zip(archive);
        QByteArray bytes;
        for (int i = 0; zip.isOpen() && i < zip.count(); ++i) {
            if (zip.entry(i).name == name)
                zip.read(i, [&bytes](QByteArrayView piece) {
                    bytes += piece.toByteArray();
                    return true;
                });
        }
        return bytes;
    }

    static QList<ScriptedPrompter::Shown> reminders(const ScriptedPrompter& prompter)
    {
        QList<ScriptedPrompter::Shown> result;
        for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
            if (shown.kind == "task" && shown.instruction == DataProtection::overdueInstruction())
                result << shown;
        }
        return result;
    }

    // On the server "Sommerfest" (12.05.2026, due 12.08.2026) is past its date on 1 September
    // 2026 and "Herbstfest" is not; the station last worked with the server's "Sommerfest". The
    // data folder has a "Sommerfest" of its own, not yet due, with the same pupil.
    static void prepare()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(prompter.passes(data.createServerDatabase(address(), "Sommerfest", QDate(2026, 5, 12))));
        QVERIFY(prompter.passes(data.createServerDatabase(address(), "Herbstfest", QDate(2026, 9, 1))));
        for (const QString& schema : {QString("Sommerfest"), QString("Herbstfest")})
            QCOMPARE(onServer("INSERT INTO \"" + schema
                         + "\".turnierdaten (name, vorname, geschlecht, jahrgang, gruppe, a1) VALUES "
                           "('Kowalski', 'Jana', 'W', 2016, 'W 1', 3)"),
                QString(""));
        Tournament::create("Sommerfest", "01.09.2026");
        Session session;
        auto db = Connection::open(tableFile("Sommerfest"), session, {});
        db->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, Gruppe, A1) VALUES "
                 "('Kowalski', 'Jana', 'W', 2016, 'W 1', 3)");
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address();
        env.run.databaseName = "Sommerfest";
        QVERIFY(ProgramSettings(env).save());
    }

    // The folder tournament of the same name, whatever was done on the server.
    static void folderUntouched()
    {
        QCOMPARE(folderRows("Sommerfest"), QList<QVariantList>({{"Kowalski", "Jana", 2016, "W 1", 3}}));
        const TournamentSettings folder = DataProtection::settingsOf(Tournament::folder("Sommerfest"));
        QCOMPARE(folder.deletionDate, QDate());
        QCOMPARE(folder.anonymisedOn, QDate());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE " + serverDatabase(), &error), qPrintable(error));
        m_home = new IsolatedHome;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        programEnvironment() = ProgramEnvironment(m_home->executable());
        programEnvironment().build();
        Clock::setFixed(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
    }
    void cleanupTestCase()
    {
        Clock::setFixed({});
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }
    void init() { prepare(); }
    void cleanup()
    {
        tournamentData().closeDatabase();
        onServer("DROP SCHEMA IF EXISTS \"Sommerfest\" CASCADE; DROP SCHEMA IF EXISTS \"Herbstfest\" CASCADE; "
                 "DROP SCHEMA IF EXISTS \"Neu\" CASCADE");
        const QString dataFolder = programEnvironment().dataFolder();
        QDir(dataFolder).removeRecursively();
        QDir().mkpath(dataFolder);
    }

    void startNamesTheOpenServerTournament()
    {
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        const QList<ScriptedPrompter::Shown> shown = reminders(prompter);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains("• <b>Sommerfest</b> auf dem Server " + address().host + ":"
                     + QString::number(address().port) + "/pedalo_erinnerung (Löschdatum 12.08.2026)<br>"),
            qPrintable(shown.first().text));
        QCOMPARE(shown.first().buttons,
            QStringList({"Anonymisieren", "Turnier löschen", "Neues Löschdatum festlegen", "Später"}));
        QVERIFY(tournamentData().isOpen());
        QCOMPARE(onServer("SELECT name FROM \"Sommerfest\".turnierdaten"), QString("Kowalski"));
        folderUntouched();
    }

    void eachChoiceActsOnTheServer_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("name"); // on the server; empty when the tournament is gone
        QTest::addColumn<QDate>("deletionDate");
        QTest::addColumn<QDate>("anonymisedOn");
        QTest::addColumn<bool>("remindedAgain");
        // The notice, then: the backup question ("Ohne Sicherung anonymisieren").
        QTest::newRow("anonymise") << QVariantList {100, 101} << "Teilnehmer" << QDate(2026, 8, 12) << QDate(2026, 9, 1)
                                   << false;
        QTest::newRow("anonymise, cancelled")
            << QVariantList {100, 102} << "Kowalski" << QDate(2026, 8, 12) << QDate() << true;
        // The question before deleting, answered "Datenbank löschen".
        QTest::newRow("delete") << QVariantList {101, 100} << QString() << QDate() << QDate() << false;
        QTest::newRow("delete, cancelled")
            << QVariantList {101, 101} << "Kowalski" << QDate(2026, 8, 12) << QDate() << true;
        QTest::newRow("new date") << QVariantList {102, "31.12.2026"} << "Kowalski" << QDate(2026, 12, 31) << QDate()
                                  << false;
        QTest::newRow("later") << QVariantList {103} << "Kowalski" << QDate(2026, 8, 12) << QDate() << true;
    }

    void eachChoiceActsOnTheServer()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QString, name);
        QFETCH(QDate, deletionDate);
        QFETCH(QDate, anonymisedOn);
        QFETCH(bool, remindedAgain);
        {
            ScriptedPrompter prompter;
            for (const QVariant& answer : answers)
                prompter.answer(answer);
            MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
            QVERIFY(window.start());
            QVERIFY2(prompter.pendingAnswers() == 0, qPrintable(prompter.texts().join("\n")));
            QCOMPARE(schemaExists("Sommerfest"), !name.isEmpty());
            if (!name.isEmpty()) {
                QCOMPARE(onServer("SELECT name || ',' || coalesce(jahrgang::text, '-') || ',' || gruppe || ',' || a1 "
                                  "FROM \"Sommerfest\".turnierdaten"),
                    name + (name == "Teilnehmer" ? ",-" : ",2016") + ",W 1,3");
                const TournamentSettings shared = sharedSettings("Sommerfest");
                QCOMPARE(shared.effectiveDeletionDate(), deletionDate);
                QCOMPARE(shared.anonymisedOn, anonymisedOn);
                // The station works on with the tournament it had open.
                QVERIFY(tournamentData().isOpen());
                QCOMPARE(programEnvironment().run.databaseName, QString("Sommerfest"));
                QVERIFY(programEnvironment().run.onServer);
            } else {
                QVERIFY(!tournamentData().isOpen());
                QCOMPARE(programEnvironment().run.databaseName, QString());
                // The prompter saw no "Fehler 200": nothing was opened in the deleted one's place.
                for (const ScriptedPrompter::Shown& shown : prompter.shown())
                    QVERIFY2(!shown.instruction.contains("Fehler 200"), qPrintable(shown.instruction));
            }
            QCOMPARE(onServer("SELECT name FROM \"Herbstfest\".turnierdaten"), QString("Kowalski"));
            folderUntouched();
            window.close();
        }
        ScriptedPrompter prompter;
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        QCOMPARE(reminders(prompter).size(), remindedAgain ? 1 : 0);
    }

    // The backup offered before anonymising is of the tournament reminded of: the server's, or at
    // start the folder's of the same name while the server's is open.
    void theBackupFirstIsOfTheTournamentRemindedOf_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QByteArray>("archivedDate");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("folderName");
        const QString archive = QDir::tempPath() + "/pedalo-erinnerung-sicherung.zip";
        // "Anonymisieren", "Sicherungsdatei anlegen und anonymisieren", the archive's name.
        QTest::newRow("server tournament")
            << QVariantList {100, 100, archive} << QByteArray("12.05.2026") << "Teilnehmer"
            << "Kowalski";
        // The folder's first, then "Später" for the server's.
        QTest::newRow("folder of the same name")
            << QVariantList {100, 100, archive, 103} << QByteArray("12.05.2025") << "Kowalski"
            << "Teilnehmer";
    }

    void theBackupFirstIsOfTheTournamentRemindedOf()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QByteArray, archivedDate);
        QFETCH(QString, serverName);
        QFETCH(QString, folderName);
        const QString archive = answers.at(2).toString();
        QFile::remove(archive);
        if (folderName == "Teilnehmer") {
            IniFile folderSettings(Tournament::folder("Sommerfest") + "/pedalo.ini");
            QVERIFY(folderSettings.load());
            folderSettings.writeString("Pedalo", "Wettkampfdatum", "12.05.2025");
            QVERIFY(folderSettings.save());
        }
        {
            ScriptedPrompter prompter;
            for (const QVariant& answer : answers)
                prompter.answer(answer);
            MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
            QVERIFY(window.start());
            QVERIFY2(prompter.pendingAnswers() == 0, qPrintable(prompter.texts().join("\n")));
            QVERIFY(programEnvironment().run.onServer);
            QVERIFY(tournamentData().isOpen());
            window.close();
        }
        const QByteArray settings = archiveEntry(archive, "Sommerfest/pedalo.ini");
        QVERIFY2(settings.contains("Wettkampfdatum=" + archivedDate), settings.constData());
        QFile::remove(archive);
        QCOMPARE(onServer("SELECT name FROM \"Sommerfest\".turnierdaten"), serverName);
        QCOMPARE(folderRows("Sommerfest").first().first().toString(), folderName);
    }

    // A tournament made while an anonymised one with a date of its own was open takes neither: it
    // holds names until three months after its own date, and is reminded of then.
    void aNewTournamentHoldsNamesUntilItsOwnDate_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("in the data folder") << false;
        QTest::newRow("on the server") << true;
    }

    void aNewTournamentHoldsNamesUntilItsOwnDate()
    {
        QFETCH(bool, server);
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(prompter.passes(data.openDatabase(false)));
        data.settings().deletionDate = QDate(2026, 12, 31);
        data.settings().anonymisedOn = QDate(2026, 9, 1);
        QVERIFY(data.settings().save());
        const QDate date(2026, 6, 1);
        QVERIFY(prompter.passes(
            server ? data.createServerDatabase(address(), "Neu", date) : data.createDatabase("Neu", date)));
        const TournamentSettings made
            = server ? sharedSettings("Neu") : DataProtection::settingsOf(Tournament::folder("Neu"));
        QCOMPARE(made.date, date);
        QCOMPARE(made.anonymisedOn, QDate());
        QCOMPARE(made.effectiveDeletionDate(), QDate(2026, 9, 1));
        QVERIFY(made.isOverdue(QDate(2026, 9, 2)));
    }

    // The question at the end about a backup looked at the data folder's tournament of the same
    // name; for a server tournament it is not asked.
    void endOfProgramAsksNoBackupForAFolderOfTheSameName()
    {
        ScriptedPrompter prompter;
        prompter.answer(103);
        MainWindow window(tournamentData(), programEnvironment(), currentScriptedPrompter());
        QVERIFY(window.start());
        prompter.clear();
        window.close();
        for (const ScriptedPrompter::Shown& shown : prompter.shown())
            QVERIFY2(!shown.text.contains("seit der letzten Datensicherung"), qPrintable(shown.text));
    }

    // A server tournament that does not open gets advice about the server, naming it.
    void failedOpenGivesServerAdvice()
    {
        ScriptedPrompter prompter;
        ProgramEnvironment& env = programEnvironment();
        env.run.databaseName = "Fehlt";
        const CommandResult result = tournamentData().openDatabase(false);
        QVERIFY(!result.succeeded());
        prompter.show(result);
        const ScriptedPrompter::Shown shown = prompter.last();
        QCOMPARE(shown.instruction, QString("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QVERIFY2(shown.text.contains("Das Turnier <b>Fehlt</b> ist auf dem Server <b>" + address().shownAddress()),
            qPrintable(shown.text));
        for (const char* advice :
            {"Turnier, das auf dem Server vorhanden ist", "Datenbank auf dem Server", "Übertragen Sie das Turnier"})
            QVERIFY2(shown.text.contains(advice), qPrintable(advice));
        QVERIFY2(!shown.text.contains("Datenordner"), qPrintable(shown.text));
    }
};

QTEST_MAIN(TestServerDeletionReminder)
#include "TestServerDeletionReminder.moc"
