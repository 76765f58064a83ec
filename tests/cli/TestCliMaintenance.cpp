#include "CliRunner.h"
#include "data/ManagedFiles.h"
#include "data/ParticipantCommands.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/BackupMarker.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "support/EnvironmentFixture.h"
#include "support/Tournament.h"

#include <QDir>

// pedalo-cli run as a process on temporary data folders: database passwords, repair, backup and restore.
class TestCliMaintenance : public QObject, public CliRunner
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCli(); }
    void cleanupTestCase() { tearDownCli(); }
    // Runs after every test function and every data row, so an administrator password stored by
    // one test cannot make the commands of the next one ask for it.
    void cleanup() { QFile::remove(accessFile()); }

    void protectedDatabaseTakesThePasswordFromTheEnvironment()
    {
        Tournament::create("Geschuetzt");
        Tournament::protect("Geschuetzt", "Rad-2026");
        const QStringList exportCommand{"export", "--db", "Geschuetzt", "--csv", "g.csv"};
        Run run = cli(exportCommand, {}, true, "Rad-2026");
        QCOMPARE(run.exitCode, 0);
        // Both streams are searched, as a password could slip into a normal message as well as
        // into an error.
        QVERIFY(!(run.out + run.err).contains("Rad-2026"));
        run = cli(exportCommand, {}, true, "falsch");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
        QVERIFY(!run.err.contains("falsch"));
        // The dialog's markup becomes line breaks on a terminal.
        QVERIFY2(run.err.contains("Abhilfe:\n\n") && !run.err.contains("<BR>", Qt::CaseInsensitive),
                 qPrintable(run.err));
    }

    // The password goes from none to Rad-1, survives a failed change, becomes Rad-2 and is
    // cleared. After the steps an export acts as the probe: it exits with 0 only if the password
    // it was given opens the table.
    void databasePasswordIsSetChangedAndCleared()
    {
        Tournament::create("Kennwort");
        Tournament::insertRow("Kennwort", "A");
        const QStringList exportCommand{"export", "--db", "Kennwort", "--csv", "k.csv"};
        // The table has no password yet, so stdin holds just the new one and its repetition.
        Run run = cli({"password", "--db", "Kennwort"}, "Rad-1\nRad-1\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains("Das Datenbank-Kennwort wurde geändert."));
        QVERIFY(!(run.out + run.err).contains("Rad-1"));
        QCOMPARE(cli(exportCommand).exitCode, 1);
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 0);

        // The present password comes from the environment here, so the two typed lines are the new
        // pair, and they differ on purpose.
        run = cli({"password", "--db", "Kennwort"}, "Rad-2\nRad-3\n", true, "Rad-1");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Die Kennwörter sind leer oder stimmen nicht überein."));
        // A refused change must leave the old password in force.
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 0);

        // The present password first (here typed on stdin), then the new one twice.
        QCOMPARE(cli({"password", "--db", "Kennwort"}, "Rad-1\nRad-2\nRad-2\n").exitCode, 0);
        QCOMPARE(cli(exportCommand, {}, true, "Rad-1").exitCode, 1);
        QCOMPARE(cli({"password", "--db", "Kennwort", "--clear"}, {}, true, "Rad-2").exitCode, 0);
        QCOMPARE(cli(exportCommand).exitCode, 0);
        // The row inserted at the start must have come through setting, changing and clearing the
        // password.
        QCOMPARE(Tournament::countRows(Tournament::folder("Kennwort")), 1);
        QCOMPARE(cli({"password"}).exitCode, 2);
    }

    // A recalculation cut short by a nearly full stick keeps the old date and marks itself
    // unfinished: later commands say so, and recalc without a date finishes it with the date it
    // was begun for.
    void recalculationCutShortKeepsTheOldDate()
    {
        if (!QFileInfo::exists("/bin/bash"))
            QSKIP("Needs bash");
        Tournament::create("Halb", "12.05.2011");
        const QString table = Tournament::folder("Halb") + "/turnierdaten.dat";
        {
            Session session;
            auto connection = Connection::open(table, session, {});
            connection->begin();
            for (int rider = 0; rider < 4000; ++rider)
                connection->exec(
                    "INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang) VALUES (?, 'Kim', 'M', 2003)",
                    {QString("Fahrer%1").arg(rider, 5, 10, QChar('0'))});
            connection->commit();
        }
        QCOMPARE(cli({"recalc", "--db", "Halb"}).exitCode, 0);
        const auto groups = [&table] {
            Session session;
            auto connection = Connection::open(table, session, {});
            QStringList found;
            for (const QVariantList& row : connection->select("SELECT DISTINCT Gruppe FROM turnierdaten ORDER BY 1"))
                found << row.first().toString();
            return found;
        };
        QCOMPARE(groups(), QStringList {"M 1"});
        const auto stored = [](const QString& key) {
            IniFile ini(Tournament::folder("Halb") + "/pedalo.ini");
            ini.load();
            return ini.hasKey("Pedalo", key) ? ini.readString("Pedalo", key) : QString("(fehlt)");
        };

        m_fileSizeLimitKb = int(QFileInfo(table).size() / 1024 / 2);
        Run run = cli({"recalc", "--db", "Halb", "--date", "12.05.2014"});
        m_fileSizeLimitKb = 0;
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(!run.err.contains("Neuberechnung wurde durchgeführt."), qPrintable(run.err));
        QCOMPARE(stored("Wettkampfdatum"), QString("12.05.2011"));
        QCOMPARE(stored("NeuberechnungBegonnen"), QString("12.05.2014"));

        const QString unfinished = ParticipantCommands::unfinishedMessage(QDate(2014, 5, 12));
        run = cli({"export", "--db", "Halb", "--csv", m_home->path() + "/halb.csv"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(
            run.err.contains(unfinished + " Abschließen mit: pedalo-cli recalc --db \"Halb\""), qPrintable(run.err));

        run = cli({"recalc", "--db", "Halb"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(unfinished + " Sie wird jetzt abgeschlossen."), qPrintable(run.err));
        QVERIFY(run.err.contains("Neuberechnung wurde durchgeführt."));
        QCOMPARE(stored("Wettkampfdatum"), QString("12.05.2014"));
        QCOMPARE(stored("NeuberechnungBegonnen"), QString("(fehlt)"));
        QCOMPARE(groups(), QStringList {"M 2"});
        run = cli({"export", "--db", "Halb", "--csv", m_home->path() + "/halb.csv"});
        QVERIFY(!run.err.contains(unfinished));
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
        // Unlike "Leer", this database has no folder at all; both end with 1, while leaving out
        // --db is a wrong call and ends with 2.
        QCOMPARE(cli({"repair", "--db", "Fehlt"}).exitCode, 1);
        QCOMPARE(cli({"repair"}).exitCode, 2);
    }

    // On a stick too full for the rebuilt table the repair fails, says why, and claims nothing.
    void repairOnAFullStickSaysWhy()
    {
        if (!QFileInfo::exists("/bin/bash"))
            QSKIP("Needs bash");
        Tournament::create("Voll");
        Tournament::insertRow("Voll", "A");
        m_fileSizeLimitKb = 1;
        const Run run = cli({"repair", "--db", "Voll"});
        m_fileSizeLimitKb = 0;
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(!run.err.contains("Datenbankreparatur durchgeführt"), qPrintable(run.err));
        QVERIFY2(!run.err.contains("Soweit möglich"), qPrintable(run.err));
        QVERIFY2(run.err.contains("Datenbankreparatur fehlgeschlagen\nDie Datenbank Voll konnte nicht repariert "
                                  "werden.\n\nDie Datenbankdatei konnte nicht gelesen oder geschrieben werden"),
            qPrintable(run.err));
        QCOMPARE(Tournament::countRows(Tournament::folder("Voll")), 1);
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

        // Makes the live table differ from the archive: the archive holds one row, the table now
        // two. The counts below can therefore tell the restored database (1) from the one moved
        // aside (2).
        Tournament::insertRow("Runde", "C");
        run = cli({"restore", archive});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("Die bisherige Datenbank \"Runde\" liegt jetzt unter \"Runde_Alt_"));
        QCOMPARE(Tournament::countRows(Tournament::folder("Runde")), 1);
        // The end of the new folder name is not fixed, hence the wildcard; exactly one match shows
        // that the old database was moved aside once.
        const QStringList old = QDir(dataFolder()).entryList({"Runde_Alt_*"}, QDir::Dirs);
        QCOMPARE(old.size(), 1);
        QCOMPARE(Tournament::countRows(dataFolder() + "/" + old.first()), 2);
    }

    // Nobody at a terminal to ask: the refusal names the tournament and how to hand its password in.
    void aProtectedBackupIsRestoredWithThePasswordFromTheEnvironment()
    {
        Tournament::create("Verschlossen");
        Tournament::insertRow("Verschlossen", "A");
        Tournament::protect("Verschlossen", "Rad-2026");
        const QString archive = m_home->path() + "/verschlossen.zip";
        QCOMPARE(cli({"backup", "--db", "Verschlossen", "--to", archive}, {}, true, "Rad-2026").exitCode, 0);
        const QStringList before = QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);

        Run run = cli({"restore", archive});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Die Datenbank \"Verschlossen\" ist durch ein Kennwort geschützt.")
                && run.err.contains("PEDALO_DB_PASSWORD"),
            qPrintable(run.err));
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), before);

        run = cli({"restore", archive}, {}, true, "Rad-2026");
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!(run.out + run.err).contains("Rad-2026"));
        QCOMPARE(QDir(dataFolder()).entryList({"Verschlossen_Alt_*"}, QDir::Dirs).size(), 1);
    }

    void aBackupByTheCommandLineCountsForTheReminder()
    {
        Tournament::create("Marke");
        const QString folder = Tournament::folder("Marke");
        // A database that was never backed up counts as changed. The backup then runs in another
        // process, so its mark must reach this one through what is stored, and a later insert must
        // make it outdated again.
        QVERIFY(BackupMarker::changedSinceBackup(programEnvironment(), folder));
        QCOMPARE(cli({"backup", "--db", "Marke", "--to", m_home->path() + "/marke.zip"}).exitCode, 0);
        QVERIFY(!BackupMarker::changedSinceBackup(programEnvironment(), folder));
        Tournament::insertRow("Marke", "A");
        QVERIFY(BackupMarker::changedSinceBackup(programEnvironment(), folder));
    }

    void backupAndRestoreRefuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("backup without database") << QStringList{"backup"} << 2 << "Aufruf:";
        QTest::newRow("backup of a missing database") << QStringList{"backup", "--db", "Fehlt"} << 1
                                                      << "Datenbank \"Fehlt\" nicht gefunden.";
        // A wrong file type is a wrong call (2), whereas a missing file of the right type is a
        // failure (1).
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
        // The archive must really be written, so that the last row is refused for what the archive
        // holds and not because the file is missing.
        QCOMPARE(BackupArchive::write(m_home->path() + "/fremd.kwz", dataFolder() + "/", "Fremd", "KWAndere", session, {})
                     .outcome,
            BackupArchive::Outcome::Written);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }

    void backupIsNotWrittenOverTheTournamentsFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("journal of the table") << "Daten/Fremd/turnierdaten.dat-journal" << true;
        QTest::newRow("journal of another tournament") << "Daten/Anderes/turnierdaten.dat-journal" << true;
        QTest::newRow("table file name in upper case") << "Daten/Anderes/TURNIERDATEN.DAT-JOURNAL" << true;
        QTest::newRow("engine backup in the tournament") << "Daten/Fremd/turnierdaten.bkp" << true;
        QTest::newRow("settings of a tournament without table") << "Daten/Leer/pedalo.ini" << true;
        QTest::newRow("the backup folder") << "Daten/Backup/Fremd-neu.zip" << false;
        QTest::newRow("a folder of the user's") << "Sicherungen/Fremd.zip" << false;
    }

    // The next open would take an archive beside the table for its journal and delete it: such a
    // target is refused as an export is, and nothing is written.
    void backupIsNotWrittenOverTheTournamentsFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        for (const char* name : {"Fremd", "Anderes"}) {
            if (!QFileInfo::exists(Tournament::folder(name)))
                Tournament::create(name);
        }
        QDir().mkpath(dataFolder() + "/Leer");
        QDir().mkpath(dataFolder() + "/Backup");
        QDir().mkpath(m_home->path() + "/Sicherungen");
        const QString path = m_home->path() + "/" + target;
        QFile::remove(path);
        const Run run = cli({"backup", "--db", "Fremd", "--to", path});
        QCOMPARE(run.exitCode, refused ? 1 : 0);
        if (refused)
            QVERIFY2(run.err.contains(ManagedFiles::outputRefusal(path, dataFolder())), qPrintable(run.err));
        QCOMPARE(run.err.contains("gehört zu den Turnierdaten"), refused);
        QCOMPARE(QFileInfo::exists(path), !refused);
        QFile::remove(path);
    }

    // Every folder the list shows is found by the commands that take a database, and the name
    // check that refuses a new database refuses exactly the folders the list leaves out.
    void databaseListAgreesWithTheNameCheck_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("listed");
        QTest::newRow("tournament") << "Sportfest 2026" << true;
        QTest::newRow("forms folder") << "Formulare" << false;
        QTest::newRow("forms folder in capitals") << "FORMULARE" << false;
        QTest::newRow("backup folder") << "Backup" << false;
        QTest::newRow("backup folder in small letters") << "backup" << false;
        QTest::newRow("pdf folder") << "Pdf" << false;
        QTest::newRow("pdf folder in capitals") << "PDF" << false;
        QTest::newRow("pdf folder in small letters") << "pdf" << false;
        QTest::newRow("longer than a program folder") << "PDF-Listen" << true;
        QTest::newRow("underscore") << "_Backup" << false;
        QTest::newRow("underscore before another name") << "_Alt" << false;
        QTest::newRow("old copy of a restored database") << "Turnier_Alt_20240510_1432" << true;
        QTest::newRow("hidden") << ".versteckt" << false;
        QTest::newRow("trailing dot") << "Turnier." << false;
    }

    void databaseListAgreesWithTheNameCheck()
    {
        QFETCH(QString, folder);
        QFETCH(bool, listed);
        const QString data = m_home->path() + "/Ordnerliste";
        // Removes the folder of the previous row, since the list is compared as a whole and must
        // hold at most this one name.
        QDir(data).removeRecursively();
        // The folder stays empty, so whether it is listed depends on its name and not on a table
        // in it.
        QVERIFY(QDir().mkpath(data + "/" + folder));
        Run run = cli({"--data-folder", data, "databases"}, {}, false);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, listed ? folder + "\n" : QString());
        QCOMPARE(ProgramEnvironment::databaseNameProblem(folder).isEmpty(), listed);
        run = cli({"--data-folder", data, "backup", "--db", folder, "--to", m_home->path() + "/ordner.zip"}, {}, false);
        // The message must appear exactly when the folder is not listed: for "Pdf" it is found,
        // true != false, which passes; for "PDF-Listen" it must be absent. The exit code is left
        // unchecked, because a listed folder here has no table to back up.
        QVERIFY2(run.err.contains("Datenbank \"" + folder + "\" nicht gefunden.") != listed, qPrintable(run.err));
    }

    void backupAsksForTheAdministratorPassword()
    {
        Tournament::create("Geschlossen");
        IniFile access(accessFile());
        access.writeString("Zugang", "PWAdmin", PasswordHash::hash("Geheim-2"));
        QVERIFY(access.save());
        const QString archive = m_home->path() + "/geschlossen.zip";
        QCOMPARE(cli({"backup", "--db", "Geschlossen", "--to", archive}, "falsch\n").exitCode, 1);
        // A wrong password must stop the run before an archive exists. The next call relies on
        // this too, as backup refuses to overwrite a file and would exit with 1 despite the right
        // password.
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(cli({"backup", "--db", "Geschlossen", "--to", archive}, "Geheim-2\n").exitCode, 0);
    }
};

QTEST_MAIN(TestCliMaintenance)
#include "TestCliMaintenance.moc"
