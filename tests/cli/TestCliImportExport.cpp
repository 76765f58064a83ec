#include "CliRunner.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QSet>

// pedalo-cli run as a process on temporary data folders: pupils read in; certificates, lists and
// exports written out.
class TestCliImportExport : public QObject, public CliRunner
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCli(); }
    void cleanupTestCase() { tearDownCli(); }
    void cleanup() { QFile::remove(accessFile()); }

    void certificatesToPdf()
    {
        QCOMPARE(cli({"new", "Urkunden", "--date", "12.05.2026"}).exitCode, 0);
        QCOMPARE(cli({"import", "--db", "Urkunden", QStringLiteral(PEDALO_TEST_DATA_DIR "/schueler_namen_ansi.dbf"),
                      "--charset", "ansi"})
                     .exitCode,
                 0);
        const auto pagesOf = [this](const QString& fileName) {
            QFile pdf(m_home->path() + "/" + fileName);
            if (!pdf.open(QIODevice::ReadOnly))
                return -1;
            const QByteArray content = pdf.readAll();
            return content.startsWith("%PDF") ? int(content.count("/Type /Page\n")) : -1;
        };
        // Nobody has ridden yet: certificates for them only when asked for.
        Run run = cli({"certificates", "--db", "Urkunden", "--pdf", "niemand.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Keine zur Auswahl passenden Daten vorhanden."), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_home->path() + "/niemand.pdf"));
        run = cli({"certificates", "--db", "Urkunden", "--also-without-result", "--pdf", "urkunden.pdf"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pagesOf("urkunden.pdf"), 3);
        programEnvironment().run.databaseName = "Urkunden";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QCOMPARE(tournamentData().query().exec("UPDATE turnierdaten SET Zeit_S = 61 "
                                               "WHERE Startnummer = (SELECT MIN(Startnummer) FROM turnierdaten)"),
            1);
        tournamentData().closeDatabase();
        run = cli({"certificates", "--db", "Urkunden", "--pdf", "gefahren.pdf"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(pagesOf("gefahren.pdf"), 1);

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
        // The length is given because the literal contains zero bytes: 8 bytes before them, 2
        // zeros and the 14 letters of the key make 24. Without it the array would end after 8
        // bytes.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\x00\x00Wettkampfdatum", 24);
    }

    // The command line cannot ask for the date: without a stored year it fails and changes nothing.
    void recalcWithoutStoredDateFails()
    {
        QFETCH(QByteArray, settings);
        // The row's tag makes the name unique, so no row meets the tournament of another: "date
        // unreadable" gives "OhneJahrdateunreadable".
        const QString database = QStringLiteral("OhneJahr%1").arg(QTest::currentDataTag()).remove(' ');
        Tournament::create(database);
        programEnvironment().run.databaseName = database;
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QVERIFY(
            Tournament::add(tournamentData().table(), "Berg", "Mia", {{"Geschlecht", "W"}, {"Jahrgang", 2002}}));
        // Closed before pedalo-cli opens the same table file from its own process.
        tournamentData().closeDatabase();
        const QString iniFile = Tournament::folder(database) + "/pedalo.ini";
        // The settings file is removed for each row. A row with content then writes its own; with
        // an empty value there is none.
        QVERIFY(QFile::remove(iniFile));
        if (!settings.isEmpty()) {
            QFile file(iniFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings);
        }
        // Reads the group of the single pupil in the table. Each call opens a new connection that
        // ends on return, so it sees what the process stored and holds nothing open during the
        // next run.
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
        // Still the group from before the run, so the failed command changed nothing.
        QCOMPARE(group(), QStringLiteral("W 1"));

        // A year alone is accepted as the date. In 2013 a pupil born in 2002 reaches the age of
        // 11, and the group moves from "W 1" to "W 2".
        run = cli({"recalc", "--db", database, "--date", "2013"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(group(), QStringLiteral("W 2"));
    }

    // Every pupil the import leaves out or cuts gets a line on stderr below the summary; the
    // import completed all the same.
    void importListsSkippedPupils()
    {
        QCOMPARE(cli({"new", "Ausgelassen", "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/ausgelassen.dbf";
        QVERIFY(DBaseFixture::write(path, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            {{"Kraus", "Eva", "4a"}, {"", "Eva", "4a"}, {"Lenz", "Tom", "4a Sport"}, {"Mai", "Ina", "4b"}}));
        const Run run = cli({"import", "--db", "Ausgelassen", path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("3  Datensätze eingefügt"), qPrintable(run.err));
        QVERIFY2(!run.err.contains("Datenbank konnte nicht geöffnet werden."), qPrintable(run.err));
        const QStringList lines = {"Datensatz 2 (Eva, Klasse 4a): ohne Name",
            "Datensatz 3 (Lenz, Tom, Klasse 4a Spo): Klasse auf 6 Zeichen gekürzt (eingelesen)"};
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
        // The header takes 32 bytes, 32 for each of the 3 fields and 1 end mark, 129 in all. A
        // record is 1 deletion mark and 3 times 20 characters, 61 bytes. The file thus ends at
        // byte 261, ten bytes into the third record. The empty patch leaves the content alone.
        QTest::newRow("cut in the third record")
            << 0 << QByteArray() << qint64(129 + 2 * 61 + 10) << "Die dBase-Datei endet vor dem Datensatz 3.";
        // Bytes 8 and 9 of a dBase header hold its length, low byte first. 0x82 is 130, one more
        // than the true 129, so the first record seems to start one byte late.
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
        // Read from the table itself: even the complete records in front of the damage must not
        // have been stored.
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
        // The umlauts are single bytes in the Windows ANSI code page and not valid UTF-8, so the
        // names expected below also show that the encoding was recognised.
        list.write("Nachname;Spitzname;Vorname;Gruppe\nM\xfcller;Jo;J\xf6rg;4a\nWei\xdf;;\xc4nne;4b\n");
        list.close();

        // "Schule" is not a field of the import, so the mapping is rejected as a wrong argument
        // with exit code 2.
        Run run = cli({"import", "--db", "Tabelle", path, "--map", "Gruppe=Schule"});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Unbekanntes Feld in \"Gruppe=Schule\""), qPrintable(run.err));

        // The minus sign takes the column out of the mapping. The required first name then has no
        // column, and the import fails with 1.
        run = cli({"import", "--db", "Tabelle", path, "--map", "Vorname=-"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Ordnen Sie dem Feld Vorname eine Spalte zu."), qPrintable(run.err));

        // Giving the first name to the column Spitzname displaces the column Vorname, which is
        // missing from the printed mapping; the pupil is stored as Jo, not Jörg. The class filter
        // keeps Müller in 4a and leaves out Weiß in 4b.
        run = cli({"import", "--db", "Tabelle", path, "--map", "Spitzname=Vorname, Gruppe=Klasse", "--class", "4a"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Zuordnung: Nachname=Name, Spitzname=Vorname, Gruppe=Klasse\n1  neuer Teilnehmer\n"
                                    "0  vorhandene Teilnehmer werden aktualisiert\n"),
            qPrintable(run.out));
        QVERIFY2(run.err.contains("1  Datensatz eingefügt"), qPrintable(run.err));
        QVERIFY2(run.err.trimmed().endsWith("Zeile 3 (Weiß, Klasse 4b): nicht in der gewählten Klasse"),
            qPrintable(run.err));

        // The same tournament receives one more pupil from a named sheet of a workbook, this time
        // without any --map.
        run = cli({"import", "--db", "Tabelle", QStringLiteral(PEDALO_TEST_DATA_DIR "/klassenliste_libreoffice.xlsx"),
            "--sheet", "Gruppe"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("1  Datensatz eingefügt"), qPrintable(run.err));

        Session session;
        auto connection = Connection::open(dataFolder() + "/Tabelle/turnierdaten.dat", session, {});
        // The inner query sorts by start number before the names are joined, so the pupils are
        // expected in the order of the two imports.
        QCOMPARE(connection->selectValue("SELECT group_concat(Name || ',' || Vorname || ',' || Klasse, ';') FROM "
                                         "(SELECT * FROM turnierdaten ORDER BY Startnummer)")
                     .toString(),
            QString("Müller,Jo,4a;Groß,Lüdger,3b"));
    }

    // Pupils whose list gives no sex, or "d", are imported without one and named below the
    // summary; --sex gives them one. A sex that is neither is a wrong call.
    void importGivesNoSexOrTheOneAsked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stored"); // Geschlecht|Gruppe of each pupil, "null" for none
        QTest::newRow("none asked") << QStringList() << 0 << "null|null;null|null;W|W 1";
        QTest::newRow("--sex w") << QStringList {"--sex", "w"} << 0 << "W|W 1;W|W 1;W|W 1";
        QTest::newRow("--sex M") << QStringList {"--sex=M"} << 0 << "M|M 1;M|M 1;W|W 1";
        QTest::newRow("--sex d") << QStringList {"--sex", "d"} << 2 << "";
    }

    void importGivesNoSexOrTheOneAsked()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, stored);
        const QString database = QStringLiteral("Divers%1").arg(QTest::currentDataTag()).remove(' ').remove('-');
        QCOMPARE(cli({"new", database, "--date", "12.05.2026"}).exitCode, 0);
        const QString path = m_home->path() + "/divers.csv";
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Name;Vorname;m/w/d;Geburtsdatum\nAbel;Kim;d;2017\nBode;Sam;;2017\nCorn;Ida;w;2017\n");
        list.close();
        const Run run = cli(QStringList {"import", "--db", database, path} + options);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode != 0)
            return;
        if (options.isEmpty()) {
            QVERIFY2(run.out.contains("2  Teilnehmer ohne Geschlecht"), qPrintable(run.out));
            QVERIFY2(run.err.trimmed().endsWith("Zeile 2 (Abel, Kim): Geschlecht \"d\" nicht lesbar (eingelesen)\n"
                                                "Zeile 3 (Bode, Sam): ohne Geschlecht (eingelesen)"),
                qPrintable(run.err));
        }
        Session session;
        auto connection = Connection::open(dataFolder() + "/" + database + "/turnierdaten.dat", session, {});
        QCOMPARE(connection->selectValue("SELECT group_concat(ifnull(Geschlecht, 'null') || '|' || ifnull(Gruppe, 'null'), ';') FROM "
                                         "(SELECT * FROM turnierdaten ORDER BY Startnummer)")
                     .toString(),
            stored);
    }

    void exportAgreesWithTheResultList()
    {
        Tournament::create("Wertung");
        programEnvironment().run.databaseName = "Wertung";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        // Neither points nor a time: this pupil is exported last and with an empty place.
        QVERIFY(Tournament::add(table, "Ohne", "Ritt", {{"Jahrgang", 2001}}));
        QVERIFY(Tournament::add(table, "Zwei", "Langsam", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 21.5}}));
        QVERIFY(Tournament::add(table, "Zwei", "Schnell", {{"Jahrgang", 2001}, {"A1", 2}, {"Zeit_S", 18.25}}));
        QVERIFY(Tournament::add(table, "Zwei", "Auch", {{"Jahrgang", 2001}, {"A2", 2}, {"Zeit_S", 18.25}}));
        // A time without any points entered counts as zero points, which puts this pupil first.
        QVERIFY(Tournament::add(table, "Null", "Fehler", {{"Jahrgang", 2001}, {"Zeit_S", 30.0}}));
        QVERIFY(Tournament::add(table, "Nur", "Punkte", {{"Jahrgang", 2001}, {"A1", 0}, {"A4", 5}}));
        // Zero points as well but no time, so second place behind the pupil above in spite of that
        // one's slow 30 seconds.
        QVERIFY(Tournament::add(table, "Null", "Ohnezeit", {{"Jahrgang", 2001}, {"A1", 0}, {"Punkte_FKontrolle", 0}}));
        QVERIFY(Tournament::add(table, "Auch", "Zweit", {{"Jahrgang", 2001}, {"A2", 5}}));
        tournamentData().closeDatabase();

        const Run run = cli({"export", "--db", "Wertung", "--csv", "wertung.csv"});
        QCOMPARE(run.exitCode, 0);
        QFile csv(m_home->path() + "/wertung.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The file starts with the UTF-8 byte order mark. Its three bytes are skipped below, or
        // the first column name would not compare equal.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("Platz;M0;MFertig;MDruck;Schulnummer;Turnierdatum;Startnummer;Gruppe;"));
        QVERIFY(!lines.first().contains("NameVorname"));
        QStringList placesAndNames;
        const QStringList header = lines.first().split(';');
        // Columns are found by their header, so the comparison does not depend on where they stand
        // in the file.
        const int nameColumn = int(header.indexOf("Vorname"));
        const int timeColumn = int(header.indexOf("Zeit_S"));
        // Each entry becomes place, first name and time, such as "3. Schnell 18,25" with a decimal
        // comma. Where the time is empty, the blank before it stays, as in "2. Ohnezeit ".
        for (const QString& line : lines.mid(1))
            placesAndNames << line.section(';', 0, 0) + ' ' + line.section(';', nameColumn, nameColumn) + ' '
                    + line.section(';', timeColumn, timeColumn);
        // At equal points a time taken ranks before none; equal points and time share a place, as
        // do equal points without a time; their order among themselves is the query's.
        QCOMPARE(placesAndNames.mid(0, 2), QStringList({"1. Fehler 30", "2. Ohnezeit "}));
        QCOMPARE(QSet<QString>(placesAndNames.begin() + 2, placesAndNames.begin() + 4),
                 QSet<QString>({"3. Schnell 18,25", "3. Auch 18,25"}));
        // Places go on without a gap after a tie: two pupils share place 3 and the next one is 4,
        // not 5.
        QCOMPARE(placesAndNames.at(4), QStringLiteral("4. Langsam 21,5"));
        QCOMPARE(QSet<QString>(placesAndNames.begin() + 5, placesAndNames.begin() + 7),
            QSet<QString>({"5. Punkte ", "5. Zweit "}));
        QCOMPARE(placesAndNames.mid(7), QStringList({" Ritt "}));
    }

    // The task statistics as a file and as a printed page, from the same figures; a tournament in
    // which nobody has ridden has none.
    void statisticsAsFileAndPage()
    {
        Tournament::create("Aufgaben");
        programEnvironment().run.databaseName = "Aufgaben";
        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        Table& table = tournamentData().table();
        QVERIFY(Tournament::add(table, "Noch", "Nicht", {{"Jahrgang", 2001}}));
        tournamentData().closeDatabase();
        Run run = cli({"statistics", "--db", "Aufgaben", "--csv", "leer.csv"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Es sind keine Ergebnisse vorhanden."), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_home->path() + "/leer.csv"));

        QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
        QVERIFY(Tournament::add(table, "Eins", "Kim", {{"Jahrgang", 2001}, {"A4", 2}, {"Zeit_S", 18.5}}));
        QVERIFY(Tournament::add(table, "Zwei", "Kim", {{"Jahrgang", 2001}, {"A4", 4}, {"Zeit_S", 20.0}}));
        QVERIFY(Tournament::add(table, "Drei", "Kim", {{"Jahrgang", 2001}, {"A4", 0}}));
        tournamentData().closeDatabase();
        run = cli({"statistics", "--db", "Aufgaben", "--csv", "aufgaben.csv"});
        QCOMPARE(run.exitCode, 0);
        QFile csv(m_home->path() + "/aufgaben.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QVERIFY(lines.first().startsWith("Altersgruppe;Aufgabe;Fahrer;"));
        QVERIFY2(lines.contains("M 2;4.  S-Gasse;3;2;2;66,7;4;;"), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("M 2;Fahrzeit;2;;;;;19,25;18,5"));

        run = cli({"print", "--db", "Aufgaben", "Aufgabenauswertung", "--pdf", "aufgaben.pdf"});
        QCOMPARE(run.exitCode, 0);
        QFile pdf(m_home->path() + "/aufgaben.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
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
        // Writes to /dev/full fail with "no space left", so no limit is needed; 0 starts the
        // process without one.
        QTest::newRow("csv to a full device") << csv << "/dev/full" << 0 << full;
        QTest::newRow("pdf to a full device") << pdf << "/dev/full" << 0 << full;
        // With a limit of 8 KB the first part of the list is accepted and a later write fails,
        // which gives a different reason from the full device.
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
        // The first row that runs creates the tournament and the others reuse it. The 200 pupils
        // make the output larger than the 8 KB limit.
        if (!QFileInfo::exists(Tournament::folder("Voll"))) {
            Tournament::create("Voll");
            programEnvironment().run.databaseName = "Voll";
            QVERIFY(prompter().passes(tournamentData().openDatabase(false)));
            for (int i = 0; i < 200; ++i)
                QVERIFY(Tournament::add(tournamentData().table(), "Kraus", QString("Eva %1").arg(i),
                    {{"Jahrgang", 2001}, {"A1", i % 5}, {"Zeit_S", 20.0 + i}}));
            tournamentData().closeDatabase();
        }
        QDir(m_home->path()).mkdir("ausgabe");
        const QString old = m_home->path() + "/ausgabe/" + QFileInfo(target).fileName();
        // An older file under the target's name is put in place first, so that a damaged or
        // replaced one can be detected afterwards.
        if (target.startsWith("ausgabe/")) {
            QFile file(old);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("alte Liste");
        }
        m_fileSizeLimitKb = fileSizeLimitKb;
        const Run run = cli(command << target);
        // Reset before the checks, because a failed comparison leaves the function at once and the
        // limit would carry over to later runs.
        m_fileSizeLimitKb = 0;
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split('\n').last(),
                 QString("Die Datei \"%1\" konnte nicht geschrieben werden. %2").arg(target, reason));
        if (target.startsWith("ausgabe/")) {
            // Hidden files are listed too, so a temporary file left beside the target would be
            // noticed.
            QCOMPARE(QDir(m_home->path() + "/ausgabe").entryList(QDir::Files | QDir::Hidden),
                     QStringList{QFileInfo(target).fileName()});
            QFile file(old);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("alte Liste"));
            // Removed because the next row expects its own file alone in the folder; a leftover
            // voll.csv would fail the listing of voll.pdf.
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
        // The listing taken before and after the run would show a PDF created under the journal's
        // name.
        QTest::newRow("pdf as the journal") << pdf << "turnierdaten.dat-journal";
    }

    // Needs the tournament "Wertung" that exportAgreesWithTheResultList creates. Test functions
    // run in the order of declaration, so that one has to stay above; run alone, this case fails
    // when it opens the table.
    void outputNeverReplacesTheTournamentsOwnFiles()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, file);
        const QString folder = dataFolder() + "/Wertung/";
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QFile table(folder + "turnierdaten.dat");
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QByteArray tableBefore = table.readAll();
        // Closed so that the file is not held open during the run; opening it again below also
        // starts reading from the beginning.
        table.close();

        // Relative to the home, where the process runs, so it names the same folder as the
        // absolute path above. The refusal must recognise the tournament's files in this form as
        // well.
        const QString target = "Daten/Wertung/" + file;
        const Run run = cli(command << target);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.trimmed().split('\n').last(),
                 "Die Datei \"" + target + "\" gehört zu den Turnierdaten des Programms und wird nicht überschrieben. "
                 "Bitte wählen Sie einen anderen Dateinamen oder Ordner.");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(table.open(QIODevice::ReadOnly));
        // Compares the bytes, since the listing alone would not reveal a table overwritten under
        // its own name.
        QCOMPARE(table.readAll(), tableBefore);
    }
};

QTEST_MAIN(TestCliImportExport)
#include "TestCliImportExport.moc"
