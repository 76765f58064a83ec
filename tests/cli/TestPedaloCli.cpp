#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/engine/TableMaintenance.h"
#include "data/TournamentData.h"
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

    QString dataFolder() const { return m_home->path() + "/Daten"; }
    static QString accessFile() { return QFileInfo(PEDALO_CLI_PATH).absolutePath() + "/zugang.ini"; }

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
        process.start(PEDALO_CLI_PATH, arguments);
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
        QFile::remove(accessFile());
    }
    void cleanupTestCase()
    {
        tournamentData().closeDatabase();
        QFile::remove(accessFile());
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
            run = cli({"recalc", "--db", "Sportfest"});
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

    // Every pupil the import leaves out gets a line on stderr below the summary; the import
    // completed all the same.
    void importListsSkippedPupils_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("whole file") << qint64(-1) << "2  Datensätze eingefügt"
                                    << QStringList {"Datensatz 2 (Eva, Klasse 4a): ohne Name",
                                           "Datensatz 3 (Lenz, Tom, Klasse 4a Sport): Klasse länger als 6 Zeichen"};
        QTest::newRow("cut in the third record")
            << qint64(129 + 2 * 61 + 10) << "1  Datensätze eingefügt"
            << QStringList {"Datensatz 2 (Eva, Klasse 4a): ohne Name",
                   "Datensätze 3 bis 4: Datensätze nicht lesbar, die Datei endet vorher"};
    }

    void importListsSkippedPupils()
    {
        QFETCH(qint64, size);
        QFETCH(QString, summary);
        QFETCH(QStringList, lines);
        const QString database = QStringLiteral("Ausgelassen%1").arg(QTest::currentDataTag()).remove(' ');
        QCOMPARE(cli({"new", database, "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/ausgelassen.dbf";
        QVERIFY(DBaseFixture::write(path, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            {{"Kraus", "Eva", "4a"}, {"", "Eva", "4a"}, {"Lenz", "Tom", "4a Sport"}, {"Mai", "Ina", "4b"}}));
        if (size >= 0) {
            // The header keeps its four records.
            QVERIFY(DBaseFixture::truncate(path, size));
        }
        const Run run = cli({"import", "--db", database, path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(summary), qPrintable(run.err));
        QVERIFY2(!run.err.contains("Datenbank konnte nicht geöffnet werden."), qPrintable(run.err));
        const QStringList errorLines = run.err.trimmed().split('\n');
        QCOMPARE(errorLines.mid(errorLines.size() - lines.size()), lines);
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

    void protectedDatabaseTakesThePasswordFromTheEnvironment()
    {
        Tournament::create("Geschuetzt");
        {
            Session session;
            TableMaintenance maintenance(session, Tournament::folder("Geschuetzt"), "turnierdaten");
            TableMaintenance::Properties properties = maintenance.properties();
            properties.encrypted = true;
            properties.password = "Rad-2026";
            maintenance.restructure(properties);
        }
        const QStringList exportCommand{"export", "--db", "Geschuetzt", "--csv", "g.csv"};
        Run run = cli(exportCommand, {}, true, "Rad-2026");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("Rad-2026"));
        run = cli(exportCommand, {}, true, "falsch");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QVERIFY(!run.err.contains("falsch"));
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
};

QTEST_MAIN(TestPedaloCli)
#include "TestPedaloCli.moc"
