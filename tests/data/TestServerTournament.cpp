#include "data/OtherStations.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"
#include "support/TournamentHome.h"

#include <QDir>
#include <QTest>

// A tournament that lives on the server several stations share: created, listed, opened, its
// settings the same for every station, and each station's saves seen by the others.
class TestServerTournament : public QObject
{
    Q_OBJECT

private:
    TournamentHome* m_home = nullptr;

    static ServerAddress address()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_stationen", server.superuser()};
    }

    static bool openOnServer(TournamentData& data, const QString& name)
    {
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address();
        env.run.databaseName = name;
        return prompter().passes(data.openDatabase(false));
    }

    static bool save(Table& table, const QString& name, const QString& field, int value)
    {
        return table.locate("Name", {name}) && table.edit() && table.setValue(field, value) && table.post();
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
        tournamentData().closeDatabase();
        programEnvironment().run.onServer = false;
        delete m_home;
    }

    void createdTournamentIsListedAndNeverOverwritten()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(prompter.passes(data.createServerDatabase(address(), "Sportfest 2026", QDate(2026, 6, 12))));
        QVERIFY(prompter.passes(data.createServerDatabase(address(), "Zeltlager", QDate(2026, 7, 1))));
        const TournamentData::TournamentNames listing = data.serverTournaments(address());
        QVERIFY(listing.result.succeeded());
        QCOMPARE(listing.names, QStringList({"Sportfest 2026", "Zeltlager"}));

        QVERIFY(openOnServer(data, "Sportfest 2026"));
        QVERIFY(
            Tournament::add(data.table(), "Kurz", "Kim", {{"Klasse", "3a"}, {"Jahrgang", 2016}, {"Geschlecht", "W"}}));
        data.closeDatabase();
        QVERIFY(!data.createServerDatabase(address(), "Sportfest 2026", QDate(2027, 1, 1)).succeeded());
        QVERIFY(openOnServer(data, "Sportfest 2026"));
        QCOMPARE(data.table().recordCount(), 1);
        QCOMPARE(data.settings().date, QDate(2026, 6, 12));

        // This station's files of the server's tournaments are in no list of folder tournaments.
        QVERIFY(QFileInfo(data.databaseFolder()).isDir());
        QVERIFY(!ProgramEnvironment::databaseFolders(programEnvironment().dataFolder()).contains("_Server"));
    }

    void settingsAreTheSameForEveryStation()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(openOnServer(data, "Sportfest 2026"));
        data.settings().organizer = "Grundschule am Park";
        data.settings().setDate(QDate(2026, 6, 19));
        QString error;
        QVERIFY2(data.settings().save(&error), qPrintable(error));

        // Another station, with its own data folder and so without this station's copy.
        TournamentData other(programEnvironment());
        QDir(data.databaseFolder()).removeRecursively();
        QVERIFY(openOnServer(other, "Sportfest 2026"));
        QCOMPARE(other.settings().organizer, QStringLiteral("Grundschule am Park"));
        QCOMPARE(other.settings().date, QDate(2026, 6, 19));
        other.closeDatabase();
    }

    void settingsWithUmlautsReachEveryStation()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(openOnServer(data, "Sportfest 2026"));
        data.settings().organizer = "Grundschule Süd, Straße der Einheit";
        QString error;
        QVERIFY2(data.settings().save(&error), qPrintable(error));

        TournamentData other(programEnvironment());
        QDir(data.databaseFolder()).removeRecursively();
        QVERIFY(openOnServer(other, "Sportfest 2026"));
        QCOMPARE(other.settings().organizer, QStringLiteral("Grundschule Süd, Straße der Einheit"));
        other.closeDatabase();
    }

    void otherStationsSavesAreSeen()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(openOnServer(data, "Sportfest 2026"));
        TournamentData other(programEnvironment());
        QVERIFY(openOnServer(other, "Sportfest 2026"));
        OtherStations& watch = data.otherStations();
        QVERIFY(data.table().locate("Name", {"Kurz"}));
        watch.look();

        QVERIFY(save(other.table(), "Kurz", "A1", 4));
        QTRY_VERIFY_WITH_TIMEOUT(data.participants().value("A1").toInt() == 4, 2500);
        QVERIFY(save(data.table(), "Kurz", "A2", 2));
        QVERIFY(!watch.look());
        other.closeDatabase();
    }

    // Another station moves the tournament date: this one reads the settings again with that
    // station's next change and derives the age groups from the new date, not from the old one.
    void settingsChangedElsewhereAreReadAgain()
    {
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        QVERIFY(openOnServer(data, "Sportfest 2026"));
        data.settings().setDate(QDate(2026, 6, 12));
        QVERIFY(data.settings().save());
        TournamentData other(programEnvironment());
        QVERIFY(openOnServer(other, "Sportfest 2026"));
        data.otherStations().look();

        // Kim, born 2016, is 8 in 2024: group 1, not group 2 of her age in 2026.
        other.settings().setDate(QDate(2024, 6, 14));
        QString error;
        QVERIFY2(other.settings().save(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(data.settings().date, QDate(2024, 6, 14), 2500);
        QCOMPARE(data.settings().year, 2024);
        QVERIFY(save(data.table(), "Kurz", "A3", 1));
        QCOMPARE(data.table().value("Gruppe").toString(), QStringLiteral("W 1"));

        // A participant in edit meanwhile is saved with the date moved while it was typed.
        QVERIFY(data.table().locate("Name", {"Kurz"}) && data.table().edit() && data.table().setValue("A3", 2));
        other.settings().setDate(QDate(2026, 6, 12));
        QVERIFY2(other.settings().save(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(data.settings().date, QDate(2026, 6, 12), 2500);
        QCOMPARE(data.table().state(), Table::State::Edit);
        QCOMPARE(data.table().value("A3").toInt(), 2);
        QVERIFY(data.table().post());
        QCOMPARE(data.table().value("Gruppe").toString(), QStringLiteral("W 2"));
        // The station's own copy follows, for what reads the settings file.
        TournamentSettings copy;
        copy.iniFileName = data.settings().iniFileName;
        copy.load();
        QCOMPARE(copy.date, QDate(2026, 6, 12));
        other.closeDatabase();
    }

    // A server tournament that does not open, with the server there: the notice says why and
    // what to do about that, and nothing about a data folder.
    void openFailureSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("tournament");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QStringList>("told");
        // %1 stands for the server.
        const QStringList missing {"Das Turnier <b>Fehlt</b> ist auf dem Server <b>%1</b> nicht vorhanden.",
            "(<i>Datei>Turnier auswählen</i>, \"auf dem Server\")", "(<i>Datei>Auf Server übertragen</i>)"};
        const QStringList noRights {
            "Der Benutzer <b>gast</b> darf das Turnier <b>Geschlossen</b> auf dem Server <b>%1</b> nicht lesen.",
            "vom Verwalter des Servers die Rechte für das Turnier", "Melden Sie sich als ein Benutzer an"};
        const QStringList refused {"Der Server <b>%1</b> hat den Benutzer <b>kassierer</b> nicht angemeldet: das "
                                   "Kennwort fehlt oder ist falsch.",
            "geben Sie das Kennwort des Benutzers auf dem Server ein", "~/.pgpass"};
        QTest::newRow("no such tournament") << "Fehlt"
                                            << "" << QStringList {} << missing;
        QTest::newRow("no rights") << "Geschlossen"
                                   << "gast" << QStringList {} << noRights;
        QTest::newRow("wrong password") << "Geschlossen"
                                        << "kassierer" << QStringList {"falsch", ""} << refused;
        QTest::newRow("no password") << "Geschlossen"
                                     << "kassierer" << QStringList {""} << refused;
    }

    void openFailureSaysWhatToDo()
    {
        QFETCH(QString, tournament);
        QFETCH(QString, user);
        QFETCH(QStringList, passwords);
        QFETCH(QStringList, told);
        ScriptedPrompter prompter;
        TournamentData& data = tournamentData();
        if (data.serverTournaments(address()).names.indexOf("Geschlossen") < 0) {
            QVERIFY(prompter.passes(data.createServerDatabase(address(), "Geschlossen", QDate(2026, 6, 12))));
            QString error;
            QVERIFY2(PostgresServer::shared().execute(
                         "CREATE ROLE gast LOGIN; CREATE ROLE kassierer LOGIN PASSWORD 'richtig'", &error),
                qPrintable(error));
            // Password logins for the cashier, before the trust every other user has.
            QFile hba(PostgresServer::shared().dataFolder() + "/pg_hba.conf");
            QVERIFY(hba.open(QIODevice::ReadOnly));
            const QByteArray rest = hba.readAll();
            hba.close();
            QVERIFY(hba.open(QIODevice::WriteOnly | QIODevice::Truncate));
            hba.write("local all kassierer scram-sha-256\n" + rest);
            hba.close();
            QVERIFY2(PostgresServer::shared().execute("SELECT pg_reload_conf()", &error), qPrintable(error));
        }
        for (const QString& password : passwords)
            prompter.answerPassword(password);
        ProgramEnvironment& env = programEnvironment();
        env.run.onServer = true;
        env.server = address();
        if (!user.isEmpty())
            env.server.user = user;
        env.run.databaseName = tournament;
        const CommandResult result = data.openDatabase(false);
        QVERIFY(!result.succeeded());
        prompter.show(result);
        const ScriptedPrompter::Shown shown = prompter.last();
        QCOMPARE(shown.instruction, QString("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        for (const QString& advice : told)
            QVERIFY2(shown.text.contains(advice.arg(address().shownAddress())), qPrintable(shown.text));
        // The server answered: no advice to look for it, none about a folder.
        for (const char* wrong : {"ob der Server läuft", "Datenordner", "Reparatur"})
            QVERIFY2(!shown.text.contains(wrong), qPrintable(shown.text));
        QVERIFY(shown.text.endsWith("Server:<BR><BR>" + address().shownAddress()));
    }

    void unreachableServerIsToldInGerman()
    {
        ScriptedPrompter prompter;
        ServerAddress nowhere = address();
        nowhere.host = QDir::tempPath() + "/kein-server-hier";
        const TournamentData::TournamentNames listing = tournamentData().serverTournaments(nowhere);
        QVERIFY(!listing.result.succeeded());
        QVERIFY(listing.names.isEmpty());
        prompter.show(listing.result);
        QVERIFY(!prompter.shown().isEmpty());
        QVERIFY2(prompter.last().text.contains("Server"), qPrintable(prompter.last().text));
    }
};

QTEST_GUILESS_MAIN(TestServerTournament)
#include "TestServerTournament.moc"
