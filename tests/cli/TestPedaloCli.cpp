#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/TournamentData.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/BackupMarker.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/Tournament.h"
#include "TestConfig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <chrono>
#include <thread>

// pedalo-cli run as a process on temporary data folders.
class TestPedaloCli : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    IsolatedHome* m_home = nullptr;
    // Runs pedalo-cli with a file size limit of that many kilobytes (a nearly full stick).
    int m_fileSizeLimitKb = 0;

    // A copy of pedalo-cli in the home's program folder: the access file beside it belongs to this
    // test alone, not to the build's, which the pedalo-cli runs of other tests read meanwhile.
    QString m_cli;

    QString dataFolder() const { return m_home->path() + "/Daten"; }
    QString accessFile() const { return QFileInfo(m_cli).absolutePath() + "/zugang.ini"; }

    Run cli(QStringList arguments, const QByteArray& input = {}, bool withDataFolder = true,
            const QString& databasePassword = {})
    {
        if (withDataFolder)
            arguments = QStringList{"--data-folder", dataFolder()} + arguments;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("PEDALO_DB_PASSWORD");
        if (!databasePassword.isEmpty())
            environment.insert("PEDALO_DB_PASSWORD", databasePassword);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_home->path());
        if (m_fileSizeLimitKb > 0)
            process.start("/bin/bash", QStringList{"-c", QString("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"")
                                                      .arg(m_fileSizeLimitKb), m_cli} + arguments);
        else
            process.start(m_cli, arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().setDataFolder(dataFolder() + "/");
        m_cli = m_home->path() + "/programm/pedalo-cli";
        QVERIFY(QFile::copy(PEDALO_CLI_PATH, m_cli));
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        delete m_home;
    }
    void cleanup() { QFile::remove(accessFile()); }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{"tanzen"} << 2;
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("print without pdf") << QStringList{"print", "--db", "x", "Auswertung nach Klassen"} << 2;
        QTest::newRow("unknown list") << QStringList{"print", "--db", "x", "Liste", "--pdf", "a.pdf"} << 2;
        QTest::newRow("bad charset") << QStringList{"import", "--db", "x", "a.dbf", "--charset", "utf8"} << 2;
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const Run run = cli(arguments, {}, false);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY((run.out + run.err).contains("pedalo-cli [--data-folder DIR] databases"));
    }

    // Options are read alike as "--opt value" and "--opt=value"; an unknown option or a missing
    // value is refused in German, before anything runs.
    void commandLineForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown option") << QStringList{"--nonsense"} << 2 << "Unbekannte Option: --nonsense";
        QTest::newRow("unknown option of a command")
            << QStringList{"export", "--db", "x", "--csv", "a.csv", "--fast"} << 2 << "Unbekannte Option: --fast";
        QTest::newRow("option of another command")
            << QStringList{"recalc", "--db", "x", "--replace"} << 2 << "Unbekannte Option: --replace";
        QTest::newRow("missing value") << QStringList{"recalc", "--db"} << 2 << "Der Option --db fehlt ein Wert (NAME).";
        QTest::newRow("missing data folder") << QStringList{"--data-folder"} << 2
                                             << "Der Option --data-folder fehlt ein Wert (DIR).";
        QTest::newRow("switch with a value") << QStringList{"passwd", "admin", "--clear=ja"} << 2
                                             << "Die Option --clear nimmt keinen Wert.";
        QTest::newRow("unknown command") << QStringList{"tanzen"} << 2 << "Unbekannter Befehl: tanzen";
        QTest::newRow("help of a command") << QStringList{"help", "export"} << 0
                                           << "Aufruf: pedalo-cli [--data-folder DIR] [--wait SEKUNDEN] export --db NAME --csv DATEI.csv";
        QTest::newRow("help option of a command") << QStringList{"backup", "--help"} << 0
                                                  << "Aufruf: pedalo-cli [--data-folder DIR] [--wait SEKUNDEN] backup --db NAME [--to DATEI.zip]";
        QTest::newRow("help of no command") << QStringList{"help", "tanzen"} << 2 << "Unbekannter Befehl: tanzen";
    }

    void commandLineForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        const Run run = cli(arguments, {}, false);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(text), qPrintable(run.out + run.err));
    }

    void optionsWithEqualsSign()
    {
        const QString folder = m_home->path() + "/Gleich";
        QCOMPARE(cli({"--data-folder=" + folder, "new", "Gleich", "--date=12.05.2026"}, {}, false).exitCode, 0);
        const Run run = cli({"--data-folder=" + folder, "export", "--db=Gleich", "--csv=gleich.csv"}, {}, false);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(m_home->path() + "/gleich.csv"));
    }

    void createImportRecalcPrint()
    {
        Run run = cli({"new", "Sportfest", "--date", "12.05.2026"});
        QCOMPARE(run.exitCode, 0);
        run = cli({"new", "Sportfest"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datenbank \"Sportfest\" existiert bereits."));
        run = cli({"new", "../Daneben"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(m_home->path() + "/Daneben"));
        run = cli({"new", "pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Die Bezeichnung \"pdf\" ist für einen Ordner des Programms reserviert"),
            qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dataFolder() + "/pdf"));
        QCOMPARE(cli({"databases"}).out, QStringLiteral("Sportfest\n"));

        run = cli({"print", "--db", "Sportfest", "Auswertung nach Altersgruppen", "--pdf", "leer.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Es sind keine Ergebnisse vorhanden."));

        run = cli({"import", "--db", "Sportfest", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                   "--charset", "ansi"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("3  Datensätze eingefügt"));

        // A mistyped file name with --replace deletes nothing.
        run = cli({"import", "--db", "Sportfest", "fehlt.dbf", "--replace"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datei \"fehlt.dbf\" nicht gefunden."));
        {
            Session session;
            auto connection = Connection::open(dataFolder() + "/Sportfest/turnierdaten.dat", session, {});
            QCOMPARE(connection->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 3);
        }

        {
            // Another station holds the write lock: the recalculation cannot run and must not say it did.
            Session session;
            auto lock = Connection::open(dataFolder() + "/Sportfest/turnierdaten.dat", session, {});
            lock->exec("BEGIN IMMEDIATE");
            run = cli({"recalc", "--db", "Sportfest", "--wait", "1"});
            lock->exec("ROLLBACK");
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(!run.err.contains("Neuberechnung wurde durchgeführt."), qPrintable(run.err));
        }
        // A date that is none changes nothing.
        run = cli({"recalc", "--db", "Sportfest", "--date", "12.13.2012"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("Ungültiges Datum: 12.13.2012"));
        QCOMPARE(cli({"--data-folder", dataFolder()}, {}, false).exitCode, 2);

        run = cli({"recalc", "--db", "Sportfest", "--date", "2012"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("Neuberechnung wurde durchgeführt."));
        IniFile settings(dataFolder() + "/Sportfest/pedalo.ini");
        QVERIFY(settings.load());
        QCOMPARE(settings.readString("Pedalo", "Wettkampfdatum"), QStringLiteral("01.01.2012"));

        run = cli({"print", "--db", "Sportfest", "Teilnehmerliste nach Namen", "--pdf", "namen.pdf"});
        QCOMPARE(run.exitCode, 0);
        QFile pdf(m_home->path() + "/namen.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5).startsWith("%PDF"));
    }

    // Another station holds the database: the tool waits for it as long as --wait allows, then
    // gives up with the lock message alone.
    void lockIsWaitedForThenGivenUp_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("import") << QStringList{"import", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                                               "--charset", "ansi"};
        QTest::newRow("import replacing") << QStringList{"import", "--replace",
            QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"), "--charset", "ansi"};
        QTest::newRow("recalc") << QStringList{"recalc"};
    }

    void lockIsWaitedForThenGivenUp()
    {
        QFETCH(QStringList, command);
        const QString database = QStringLiteral("Gesperrt%1").arg(QTest::currentDataTag()).remove(' ');
        Tournament::create(database);
        Session session;
        auto lock = Connection::open(dataFolder() + "/" + database + "/turnierdaten.dat", session, {});
        // One rider, so that a recalculation has something to write.
        lock->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang) VALUES ('Berg', 'Mia', 'W', 2015)");
        lock->exec("BEGIN IMMEDIATE");
        const Run run = cli(command + QStringList{"--db", database, "--wait", "1"});
        lock->exec("ROLLBACK");
        QCOMPARE(run.exitCode, 1);
        // Only what the tool says; Qt's own notes about the environment may come before it.
        QStringList said = run.err.split('\n', Qt::SkipEmptyParts);
        said.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        QCOMPARE(said, QStringList({"Die Datenbank ist zur Zeit von einem anderen Arbeitsplatz gesperrt.",
                                    "Nach 1 Sekunde Warten wurde der Befehl abgebrochen. Bitte versuchen Sie es "
                                    "später erneut."}));
        QCOMPARE(lock->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 1);
        QVERIFY(lock->selectValue("SELECT Gruppe FROM turnierdaten").isNull());
    }

    void lockReleasedWhileWaitingLetsTheCommandRun()
    {
        Tournament::create("Kurzgesperrt");
        Session session;
        auto lock = Connection::open(dataFolder() + "/Kurzgesperrt/turnierdaten.dat", session, {});
        lock->exec("BEGIN IMMEDIATE");
        std::thread otherStation([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            lock->exec("ROLLBACK");
        });
        const Run run = cli({"import", "--db", "Kurzgesperrt",
                             QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"), "--charset", "ansi"});
        otherStation.join();
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("3  Datensätze eingefügt") && !run.err.contains("gesperrt"), qPrintable(run.err));
        QCOMPARE(lock->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 3);
    }

    void waitNeedsSeconds_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::newRow("no number") << "bald";
        QTest::newRow("negative") << "-1";
        QTest::newRow("more than an hour") << "3601";
    }

    void waitNeedsSeconds()
    {
        QFETCH(QString, seconds);
        const Run run = cli({"recalc", "--db", "Sportfest", "--wait", seconds});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("--wait SEKUNDEN"));
    }

    void certificatesToPdf()
    {
        QCOMPARE(cli({"new", "Urkunden", "--date", "12.05.2026"}).exitCode, 0);
        QCOMPARE(cli({"import", "--db", "Urkunden", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                      "--charset", "ansi"})
                     .exitCode,
                 0);
        Run run = cli({"certificates", "--db", "Urkunden", "--pdf", "urkunden.pdf"});
        QCOMPARE(run.exitCode, 0);
        QFile pdf(m_home->path() + "/urkunden.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray content = pdf.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QCOMPARE(content.count("/Type /Page\n"), 3);

        run = cli({"certificates", "--db", "Urkunden", "--class", "9z", "--pdf", "keine.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Keine zur Auswahl passenden Daten vorhanden."), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_home->path() + "/keine.pdf"));
        run = cli({"certificates", "--db", "Urkunden", "--template", "Fehlt", "--pdf", "keine.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Das Formular \"Fehlt.fr3\" wurde nicht gefunden."), qPrintable(run.err));
        QCOMPARE(cli({"certificates", "--db", "Urkunden", "--from", "x", "--pdf", "keine.pdf"}).exitCode, 2);
    }

    void recalcWithoutStoredDateFails_data()
    {
        QTest::addColumn<QByteArray>("settings"); // empty: no settings file at all
        QTest::newRow("settings file missing") << QByteArray();
        QTest::newRow("date unreadable") << QByteArray("[Pedalo]\r\nWettkampfdatum=kein Datum\r\n");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\x00\x00Wettkampfdatum", 24);
    }

    // The command line cannot ask for the date: without a stored year it fails and changes nothing.
    void recalcWithoutStoredDateFails()
    {
        QFETCH(QByteArray, settings);
        const QString database = QStringLiteral("OhneJahr%1").arg(QTest::currentDataTag()).remove(' ');
        Tournament::create(database);
        programEnvironment().databaseName = database;
        QVERIFY(tournamentData().openDatabase(false));
        QVERIFY(
            Tournament::add(tournamentData().participants(), "Berg", "Mia", {{"Geschlecht", "W"}, {"Jahrgang", 2002}}));
        tournamentData().closeDatabase();
        const QString iniFile = Tournament::folder(database) + "/pedalo.ini";
        QVERIFY(QFile::remove(iniFile));
        if (!settings.isEmpty()) {
            QFile file(iniFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        const auto group = [&] {
            Session session;
            auto connection = Connection::open(Tournament::folder(database) + "/turnierdaten.dat", session, {});
            return connection->selectValue("SELECT Gruppe FROM turnierdaten").toString();
        };

        Run run = cli({"recalc", "--db", database});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Die Neuberechnung wurde nicht ausgeführt: Für dieses Turnier ist kein gültiges "
                                  "Turnierdatum gespeichert, ohne Turnierjahr können die Altersgruppen nicht "
                                  "bestimmt werden. Bitte geben Sie das Turnierdatum an."),
            qPrintable(run.err));
        QVERIFY2(!run.err.contains("Neuberechnung wurde durchgeführt."), qPrintable(run.err));
        QCOMPARE(group(), QStringLiteral("W 1"));

        run = cli({"recalc", "--db", database, "--date", "2013"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(group(), QStringLiteral("W 2"));
    }

    // Every pupil the import leaves out gets a line on stderr below the summary; the import
    // completed all the same.
    void importListsSkippedPupils()
    {
        QCOMPARE(cli({"new", "Ausgelassen", "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/ausgelassen.dbf";
        QVERIFY(DBaseFixture::write(path, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            {{"Kraus", "Eva", "4a"}, {"", "Eva", "4a"}, {"Lenz", "Tom", "4a Sport"}, {"Mai", "Ina", "4b"}}));
        const Run run = cli({"import", "--db", "Ausgelassen", path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("2  Datensätze eingefügt"), qPrintable(run.err));
        QVERIFY2(!run.err.contains("Datenbank konnte nicht geöffnet werden."), qPrintable(run.err));
        const QStringList lines = {"Datensatz 2 (Eva, Klasse 4a): ohne Name",
            "Datensatz 3 (Lenz, Tom, Klasse 4a Sport): Klasse länger als 6 Zeichen"};
        const QStringList errorLines = run.err.trimmed().split('\n');
        QCOMPARE(errorLines.mid(errorLines.size() - lines.size()), lines);
    }

    // A file whose header does not match its data is refused as a whole, with the reason.
    void refusedFileWritesNothing_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // -1 keeps the size
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut in the third record")
            << 0 << QByteArray() << qint64(129 + 2 * 61 + 10) << "Die dBase-Datei endet vor dem Datensatz 3.";
        QTest::newRow("header one byte longer")
            << 8 << QByteArray("\x82\x00", 2) << qint64(-1)
            << "Kopf und Daten der dBase-Datei passen nicht zusammen: Der Datensatz 1 beginnt nicht an der Stelle, "
               "die der Kopf angibt.";
    }

    void refusedFileWritesNothing()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        const QString database = QStringLiteral("Abgelehnt%1").arg(QTest::currentDataTag()).remove(' ');
        QCOMPARE(cli({"new", database, "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/abgelehnt.dbf";
        QVERIFY(DBaseFixture::write(path, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            {{"Kraus", "Eva", "4a"}, {"Lenz", "Tom", "4a"}, {"Mai", "Ina", "4b"}, {"Berg", "Mia", "4b"}}));
        QVERIFY(DBaseFixture::patch(path, offset, bytes));
        if (size >= 0)
            QVERIFY(DBaseFixture::truncate(path, size));
        const Run run = cli({"import", "--db", database, path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Datenbank konnte nicht geöffnet werden.\n\n" + reason + "\n"), qPrintable(run.err));
        QVERIFY2(run.err.contains("0  Datensätze eingefügt"), qPrintable(run.err));
        Session session;
        auto connection = Connection::open(dataFolder() + "/" + database + "/turnierdaten.dat", session, {});
        QCOMPARE(connection->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 0);
    }

    // A sheet's mapping comes from its header, corrected by --map; what the import will do is
    // shown before it runs.
    void importSheetWithMapping()
    {
        QCOMPARE(cli({"new", "Tabelle", "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/liste.csv";
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Nachname;Spitzname;Vorname;Gruppe\nM\xfcller;Jo;J\xf6rg;4a\nWei\xdf;;\xc4nne;4b\n");
        list.close();

        Run run = cli({"import", "--db", "Tabelle", path, "--map", "Gruppe=Schule"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Unbekanntes Feld in \"Gruppe=Schule\""), qPrintable(run.err));

        run = cli({"import", "--db", "Tabelle", path, "--map", "Vorname=-"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Ordnen Sie dem Feld Vorname eine Spalte zu."), qPrintable(run.err));

        run = cli({"import", "--db", "Tabelle", path, "--map", "Spitzname=Vorname, Gruppe=Klasse", "--class", "4a"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Zuordnung: Nachname=Name, Spitzname=Vorname, Gruppe=Klasse\n1  neue Teilnehmer\n"
                                    "0  vorhandene Teilnehmer werden aktualisiert\n"),
            qPrintable(run.out));
        QVERIFY2(run.err.contains("1  Datensätze eingefügt"), qPrintable(run.err));
        QVERIFY2(run.err.trimmed().endsWith("Zeile 3 (Weiß, Klasse 4b): nicht in der gewählten Klasse"),
            qPrintable(run.err));

        run = cli({"import", "--db", "Tabelle", QStringLiteral(PEDALO_TEST_DATA_DIR "/klassenliste_libreoffice.xlsx"),
            "--sheet", "Gruppe"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("1  Datensätze eingefügt"), qPrintable(run.err));

        Session session;
        auto connection = Connection::open(dataFolder() + "/Tabelle/turnierdaten.dat", session, {});
        QCOMPARE(connection->selectValue("SELECT group_concat(Name || ',' || Vorname || ',' || Klasse, ';') FROM "
                                         "(SELECT * FROM turnierdaten ORDER BY Startnummer)")
                     .toString(),
            QString("Müller,Jo,4a;Groß,Lüdger,3b"));
    }

    void exportAgreesWithTheResultList()
    {
        Tournament::create("Wertung");
        programEnvironment().databaseName = "Wertung";
        QVERIFY(tournamentData().openDatabase(false));
        Table& table = tournamentData().participants();
        QVERIFY(Tournament::add(table, "Ohne", "Ritt", {{"Jahrgang", 2001}}));
        QVERIFY(Tournament::add(table, "Zwei", "Langsam", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 21.5}}));
        QVERIFY(Tournament::add(table, "Zwei", "Schnell", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 18.25}}));
        QVERIFY(Tournament::add(table, "Zwei", "Auch", {{"Jahrgang", 2001}, {"A2", 2}, {"Zeit_S", 18.25}}));
        QVERIFY(Tournament::add(table, "Null", "Fehler", {{"Jahrgang", 2001}, {"Zeit_S", 30.0}}));
        QVERIFY(Tournament::add(table, "Nur", "Punkte", {{"Jahrgang", 2001}, {"A1", 0}, {"A4", 5}}));
        QVERIFY(Tournament::add(table, "Null", "Ohnezeit", {{"Jahrgang", 2001}, {"A1", 0}, {"Punkte_FKontrolle", 0}}));
        tournamentData().closeDatabase();

        const Run run = cli({"export", "--db", "Wertung", "--csv", "wertung.csv"});
        QCOMPARE(run.exitCode, 0);
        QFile csv(m_home->path() + "/wertung.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("Platz;M0;MFertig;MDruck;Schulnummer;Turnierdatum;Startnummer;Gruppe;"));
        QVERIFY(!lines.first().contains("NameVorname"));
        QStringList placesAndNames;
        const QStringList header = lines.first().split(';');
        const int nameColumn = int(header.indexOf("Vorname"));
        const int timeColumn = int(header.indexOf("Zeit_S"));
        for (const QString& line : lines.mid(1))
            placesAndNames << line.section(';', 0, 0) + ' ' + line.section(';', nameColumn, nameColumn) + ' '
                    + line.section(';', timeColumn, timeColumn);
        // A run without penalty points and without a time comes first; equal points and time share
        // a place, their order among themselves is the query's.
        QCOMPARE(placesAndNames.mid(0, 2), QStringList({"1. Ohnezeit ", "2. Fehler 30"}));
        QCOMPARE(QSet<QString>(placesAndNames.begin() + 2, placesAndNames.begin() + 4),
                 QSet<QString>({"3. Schnell 18,25", "3. Auch 18,25"}));
        QCOMPARE(placesAndNames.mid(4), QStringList({"4. Langsam 21,5", "5. Punkte ", " Ritt "}));
    }

    // A list cut short by a full disk is no list: the command fails and says why, and an earlier
    // file of that name stays as it was.
    void outputThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("fileSizeLimitKb");
        QTest::addColumn<QString>("reason");
        const QStringList csv{"export", "--db", "Voll", "--csv"};
        const QStringList pdf{"print", "--db", "Voll", "Teilnehmerliste nach Namen", "--pdf"};
        const QString full = "Auf dem Datenträger ist nicht genug Platz frei.";
        const QString cut = "Der Datenträger hat nicht alle Daten angenommen (er ist voll, oder die Datei ist zu "
                            "groß für ihn).";
        QTest::newRow("csv to a full device") << csv << "/dev/full" << 0 << full;
        QTest::newRow("pdf to a full device") << pdf << "/dev/full" << 0 << full;
        QTest::newRow("csv cut short") << csv << "ausgabe/voll.csv" << 8 << cut;
        QTest::newRow("pdf cut short") << pdf << "ausgabe/voll.pdf" << 8 << cut;
    }

    void outputThatCannotBeWrittenFails()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, target);
        QFETCH(int, fileSizeLimitKb);
        QFETCH(QString, reason);
        if (!QFileInfo::exists("/dev/full") || !QFileInfo::exists("/bin/bash"))
            QSKIP("Needs /dev/full and bash");
        if (!QFileInfo::exists(Tournament::folder("Voll"))) {
            Tournament::create("Voll");
            programEnvironment().databaseName = "Voll";
            QVERIFY(tournamentData().openDatabase(false));
            for (int i = 0; i < 200; ++i)
                QVERIFY(Tournament::add(tournamentData().participants(), "Kraus", QString("Eva %1").arg(i),
                    {{"Jahrgang", 2001}, {"A1", i % 5}, {"Zeit_S", 20.0 + i}}));
            tournamentData().closeDatabase();
        }
        QDir(m_home->path()).mkdir("ausgabe");
        const QString old = m_home->path() + "/ausgabe/" + QFileInfo(target).fileName();
        if (target.startsWith("ausgabe/")) {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alte Liste");
        }
        m_fileSizeLimitKb = fileSizeLimitKb;
        const Run run = cli(command << target);
        m_fileSizeLimitKb = 0;
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split('\n').last(),
                 QString("Die Datei \"%1\" konnte nicht geschrieben werden. %2").arg(target, reason));
        if (target.startsWith("ausgabe/")) {
            QCOMPARE(QDir(m_home->path() + "/ausgabe").entryList(QDir::Files | QDir::Hidden),
                     QStringList{QFileInfo(target).fileName()});
            QFile file(old);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("alte Liste"));
            QVERIFY(file.remove());
        }
    }

    // Output aimed at a file of a tournament folder is refused before anything is written: the
    // table file stays a table file.
    void outputNeverReplacesTheTournamentsOwnFiles_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("file");
        const QStringList csv{"export", "--db", "Wertung", "--csv"};
        const QStringList pdf{"print", "--db", "Wertung", "Teilnehmerliste nach Namen", "--pdf"};
        QTest::newRow("csv over the table") << csv << "turnierdaten.dat";
        QTest::newRow("pdf over the table") << pdf << "turnierdaten.dat";
        QTest::newRow("csv over the settings") << csv << "pedalo.ini";
        QTest::newRow("pdf as the journal") << pdf << "turnierdaten.dat-journal";
    }

    void outputNeverReplacesTheTournamentsOwnFiles()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, file);
        const QString folder = dataFolder() + "/Wertung/";
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QFile table(folder + "turnierdaten.dat");
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QByteArray tableBefore = table.readAll();
        table.close();

        const QString target = "Daten/Wertung/" + file;
        const Run run = cli(command << target);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split('\n').last(),
                 "Die Datei \"" + target + "\" gehört zu den Turnierdaten des Programms und wird nicht überschrieben. "
                 "Bitte wählen Sie einen anderen Dateinamen oder Ordner.");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll(), tableBefore);
    }

    void protectedDatabaseTakesThePasswordFromTheEnvironment()
    {
        Tournament::create("Geschuetzt");
        Tournament::protect("Geschuetzt", "Rad-2026");
        const QStringList exportCommand{"export", "--db", "Geschuetzt", "--csv", "g.csv"};
        Run run = cli(exportCommand, {}, true, "Rad-2026");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("Rad-2026"));
        run = cli(exportCommand, {}, true, "falsch");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QVERIFY(!run.err.contains("falsch"));
        // The dialog's markup becomes line breaks on a terminal.
        QVERIFY2(run.err.contains("Abhilfe:\n\n") && !run.err.contains("<BR>", Qt::CaseInsensitive),
                 qPrintable(run.err));
    }

    void databasePasswordIsSetChangedAndCleared()
    {
        Tournament::create("Kennwort");
        Tournament::insertRow("Kennwort", "A");
        const QStringList exportCommand{"export", "--db", "Kennwort", "--csv", "k.csv"};
        Run run = cli({"password", "--db", "Kennwort"}, "Rad-1\nRad-1\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("Das Datenbank-Kennwort wurde geändert."));
        QVERIFY(!(run.out + run.err).contains("Rad-1"));
        QCOMPARE(cli(exportCommand).exitCode, 1);
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 0);

        run = cli({"password", "--db", "Kennwort"}, "Rad-2\nRad-3\n", true, "Rad-1");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Die Kennwörter sind leer oder stimmen nicht überein."));
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 0);

        // The present password first (here typed on stdin), then the new one twice.
        QCOMPARE(cli({"password", "--db", "Kennwort"}, "Rad-1\nRad-2\nRad-2\n").exitCode, 0);
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 1);
        QCOMPARE(cli({"password", "--db", "Kennwort", "--clear"}, {}, true, "Rad-2").exitCode, 0);
        QCOMPARE(cli(exportCommand).exitCode, 0);
        QCOMPARE(Tournament::countRows(Tournament::folder("Kennwort")), 1);
        QCOMPARE(cli({"password"}).exitCode, 2);
    }

    void repairRunsTheThreeSteps()
    {
        Tournament::create("Reparatur");
        Tournament::insertRow("Reparatur", "A");
        Run run = cli({"repair", "--db", "Reparatur"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("Datenbankreparatur durchgeführt"), qPrintable(run.err));
        QCOMPARE(Tournament::countRows(Tournament::folder("Reparatur")), 1);
        // A folder without a table is told, and the steps count as failed.
        QDir().mkpath(dataFolder() + "/Leer");
        run = cli({"repair", "--db", "Leer"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"));
        QCOMPARE(cli({"repair", "--db", "Fehlt"}).exitCode, 1);
        QCOMPARE(cli({"repair"}).exitCode, 2);
    }

    void backupAndRestoreRoundTrip()
    {
        Tournament::create("Runde");
        Tournament::insertRow("Runde", "A");
        const QString archive = m_home->path() + "/runde.zip";
        Run run = cli({"backup", "--db", "Runde", "--to", archive});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("Datensicherung durchgeführt"));
        QVERIFY(QFileInfo(archive).isFile());
        // Nobody is asked, so nothing is overwritten.
        QCOMPARE(cli({"backup", "--db", "Runde", "--to", archive}).exitCode, 1);

        Tournament::insertRow("Runde", "C");
        run = cli({"restore", archive});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("Die bisherige Datenbank \"Runde\" liegt jetzt unter \"Runde_Alt_"));
        QCOMPARE(Tournament::countRows(Tournament::folder("Runde")), 1);
        const QStringList old = QDir(dataFolder()).entryList({"Runde_Alt_*"}, QDir::Dirs);
        QCOMPARE(old.size(), 1);
        QCOMPARE(Tournament::countRows(dataFolder() + "/" + old.first()), 2);
    }

    void aBackupByTheCommandLineCountsForTheReminder()
    {
        Tournament::create("Marke");
        const QString folder = Tournament::folder("Marke");
        QVERIFY(BackupMarker::changedSinceBackup(folder));
        QCOMPARE(cli({"backup", "--db", "Marke", "--to", m_home->path() + "/marke.zip"}).exitCode, 0);
        QVERIFY(!BackupMarker::changedSinceBackup(folder));
        Tournament::insertRow("Marke", "A");
        QVERIFY(BackupMarker::changedSinceBackup(folder));
    }

    void backupAndRestoreRefuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("backup without database") << QStringList{"backup"} << 2 << "Aufruf:";
        QTest::newRow("backup of a missing database") << QStringList{"backup", "--db", "Fehlt"} << 1
                                                      << "Datenbank \"Fehlt\" nicht gefunden.";
        QTest::newRow("restore of another file type") << QStringList{"restore", "liste.txt"} << 2 << "Aufruf:";
        QTest::newRow("restore of a missing file") << QStringList{"restore", "fehlt.zip"} << 1
                                                   << "Datei \"fehlt.zip\" nicht gefunden.";
        QTest::newRow("restore of a foreign archive") << QStringList{"restore", "fremd.kwz"} << 1
                                                      << "Zurückholen nicht möglich";
    }
    void backupAndRestoreRefuse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        if (!QFileInfo::exists(Tournament::folder("Fremd")))
            Tournament::create("Fremd");
        Session session;
        QCOMPARE(BackupArchive::write(m_home->path() + "/fremd.kwz", dataFolder() + "/", "Fremd", "KWAndere", session, {})
                     .outcome,
            BackupArchive::Outcome::Written);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

    void backupAsksForTheAdministratorPassword()
    {
        Tournament::create("Geschlossen");
        IniFile access(accessFile());
        access.writeString("Zugang", "PWAdmin", PasswordHash::hash("Geheim-2"));
        QVERIFY(access.save());
        const QString archive = m_home->path() + "/geschlossen.zip";
        QCOMPARE(cli({"backup", "--db", "Geschlossen", "--to", archive}, "falsch\n").exitCode, 1);
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(cli({"backup", "--db", "Geschlossen", "--to", archive}, "Geheim-2\n").exitCode, 0);
    }

    void passwordsAreHashedAndGuard()
    {
        Run run = cli({"passwd", "admin"}, "Geheim-1\nGeheim-1\n", false);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("Geheim-1"));
        IniFile access(accessFile());
        QVERIFY(access.load());
        const QString stored = access.readString("Zugang", "PWAdmin");
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, "Geheim-1"));

        run = cli({"recalc", "--db", "Sportfest"}, "falsch\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Sie haben ein ungültiges Administratorkennwort eingegeben"));
        QVERIFY(!run.err.contains("falsch"));
        QCOMPARE(cli({"recalc", "--db", "Sportfest"}, "Geheim-1\n").exitCode, 0);

        run = cli({"passwd", "program"}, "eins\nzwei\n", false);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!(run.out + run.err).contains("eins"));

        QCOMPARE(cli({"passwd", "admin", "--clear"}, "Geheim-1\n", false).exitCode, 0);
        QVERIFY(access.load());
        QVERIFY(!access.hasKey("Zugang", "PWAdmin"));
    }

    // The command line shares the program's check: a damaged entry is named with the way out,
    // never taken for a wrong password, and nothing runs, not even clearing the entry.
    void damagedAccessEntryIsNamed_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("administrator") << "PWAdmin" << QStringList{"recalc", "--db", "Sportfest"};
        QTest::newRow("administrator, clearing it") << "PWAdmin" << QStringList{"passwd", "admin", "--clear"};
        QTest::newRow("program") << "PWProg" << QStringList{"databases"};
    }

    void damagedAccessEntryIsNamed()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, arguments);
        const QString damaged = PasswordHash::hash("Geheim-3").left(40);
        IniFile access(accessFile());
        access.writeString("Zugang", key, damaged);
        QVERIFY(access.save());
        const Run run = cli(arguments, "Geheim-3\n");
        QCOMPARE(run.exitCode, 1);
        const QString what = key == "PWAdmin" ? "Administratorkennwort" : "Programmkennwort";
        QVERIFY2(run.err.contains("Das " + what + " in der Zugangsdatei \"" + QDir::toNativeSeparators(accessFile())
                                  + "\" ist beschädigt; kein Kennwort wird angenommen."),
                 qPrintable(run.err));
        QVERIFY(run.err.contains("entfernt ein Administrator den Eintrag \"" + key + "\" aus dieser Datei"));
        QVERIFY(!run.err.contains("ungültig"));
        QVERIFY(access.load());
        QCOMPARE(access.readString("Zugang", key), damaged);
    }
};

QTEST_MAIN(TestPedaloCli)
#include "TestPedaloCli.moc"
