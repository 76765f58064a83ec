/*
 * Writes real zip archives from database folders in an isolated home and examines them through
 * ZipReader, through raw header bytes and, where installed, through unzip and 7z. Most tests reach
 * BackupArchive::write by way of backup(), which opens a Session of its own; the last two run
 * DatabaseBackup and check the report it returns. Progress and cancelling travel through the
 * callbacks in ArchiveProgress. One environment is built for the whole run and shared by the
 * tests, and cleanup() clears the data and archive folders after each of them, so files of one
 * test do not reach the next.
 */
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseBackup.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

// Backup archives: what goes in and in which order, how names are stored, the comment, the test
// after writing, cancelling, and a table another station holds.
class TestBackupArchive : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;

    // Tests append names directly, as in dataFolder() + "lose.txt", so this path has to end with a
    // separator, just as archiveFolder() does.
    static QString dataFolder() { return programEnvironment().dataFolder(); }
    QString archiveFolder() const { return m_home->path() + "/Sicherung/"; }

    // Creates missing parent folders first, so tests can name a file in a folder that does not
    // exist yet. A failed QVERIFY marks the test as failed but returns from this helper alone; the
    // calling test runs on.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The fixed seed gives the same bytes on every run, and random data hardly compresses, so
    // archives stay about as large as their input. Filling works in 4-byte words: 256 * 1024 bytes
    // are 65536 words. Pass a multiple of 4, or the last bytes stay uninitialized.
    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        return bytes;
    }

    static QStringList entryNames(const QString& archive)
    {
        ZipReader reader(archive);
        QStringList names;
        for (int i = 0; i < reader.count(); ++i)
            names << reader.entry(i).name;
        return names;
    }

    // The Session is new for each call, so in the locking tests the backup meets the other
    // station's lock as a separate user of the table.
    BackupArchive::Result backup(const QString& database, const QString& archive, const ArchiveProgress& progress = {})
    {
        Session session;
        return BackupArchive::write(archive, dataFolder(), database, "KWPedalo", session, progress);
    }

    QStringList archiveFolderFiles() const
    {
        // Hidden files are listed too, so a leftover temporary file with a leading dot would also
        // be noticed.
        return QDir(archiveFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    // Runs an external tool on the archive when it is installed; false when it refused it.
    static bool toolAccepts(const QString& tool, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        // The home must exist first: archiveFolder() reads its path through m_home, and the
        // environment is built inside it.
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().programId = "KWPedalo";
        QDir().mkpath(archiveFolder());
    }
    void cleanupTestCase() { delete m_home; }
    // Runs after every test function and every data row, even a failed one. The data folder is not
    // recreated here; writeFile() makes the folders it needs.
    void cleanup()
    {
        QDir(dataFolder()).removeRecursively();
        QDir(archiveFolder()).removeRecursively();
        QDir().mkpath(archiveFolder());
    }

    // The time is cut to the minute, not rounded: 14:32:59 becomes 1432. Two backups of a database
    // within one minute therefore get the same suggestion.
    void suggestedNameHasDatabaseAndMinute()
    {
        QCOMPARE(BackupArchive::suggestedFileName("Turnier 2024", QDateTime(QDate(2024, 5, 10), QTime(14, 32, 59))),
            QString("PD_Turnier 2024_20240510_1432.zip"));
    }

    void storesTheDatabaseFolderByExtensionWithTheComment()
    {
        Tournament::create("Turnier 2024");
        Tournament::insertRow("Turnier 2024", "Adler");
        writeFile(Tournament::folder("Turnier 2024") + "/PDF/a.pdf", "%PDF-1.4");
        writeFile(Tournament::folder("Turnier 2024") + "/notes.odt", "odt");
        writeFile(Tournament::folder("Turnier 2024") + "/Liste.txt", "Liste");
        writeFile(Tournament::folder("Turnier 2024") + "/.versteckt.txt", "versteckt");
        writeFile(Tournament::folder("Turnier 2024") + "/Bild.JPG", "jpg");
        Tournament::create("Anderes");
        writeFile(dataFolder() + "lose.txt", "nicht dabei");

        const QString archive = archiveFolder() + "PD_Turnier 2024.zip";
        const BackupArchive::Result result = backup("Turnier 2024", archive);
        QCOMPARE(result.outcome, BackupArchive::Outcome::Written);
        QCOMPARE(result.storedFiles, 6);
        // Files are grouped by extension, not sorted by name: dat, ini, jpg, txt, pdf. The
        // extension matches in either case, hidden files count, and subfolders keep their path.
        // Left out are the odt file, the other database and the loose file in the data folder. The
        // table comes first, which the uncommitted-change test relies on when it reads entry 0.
        QCOMPARE(entryNames(archive),
            QStringList({"Turnier 2024/turnierdaten.dat", "Turnier 2024/pedalo.ini", "Turnier 2024/Bild.JPG",
                         "Turnier 2024/.versteckt.txt", "Turnier 2024/Liste.txt", "Turnier 2024/PDF/a.pdf"}));
        QCOMPARE(ZipReader(archive).comment(), QString("KWPedalo"));
        QString error;
        QVERIFY2(BackupArchive::test(archive, &error), qPrintable(error));
        // No temporary name is left beside the archive.
        QCOMPARE(archiveFolderFiles(), QStringList{"PD_Turnier 2024.zip"});

        // Independent tools confirm that the archive is readable by more than the project's own
        // reader. They are optional, so a machine without them skips this part.
        const QString unzip = QStandardPaths::findExecutable("unzip");
        if (!unzip.isEmpty()) {
            QVERIFY(toolAccepts(unzip, {"-t", archive}));
            QString listing;
            QVERIFY(toolAccepts(unzip, {"-l", archive}, &listing));
            QVERIFY(listing.contains("Turnier 2024/PDF/a.pdf"));
            QVERIFY(!listing.contains("notes.odt"));
            QVERIFY(listing.startsWith("Archive:") && listing.contains("KWPedalo"));
        }
        const QString sevenZip = QStandardPaths::findExecutable("7z");
        if (!sevenZip.isEmpty())
            QVERIFY(toolAccepts(sevenZip, {"t", archive}));
    }

    void entryNamesUseTheDosPageWhenEveryCharacterFits_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("storedName");
        // In the DOS page ü, ß and Ä take one byte each. A hex escape swallows all hex digits that
        // follow it; here the letters i and r end it, but a name going on with a to f would need a
        // split literal.
        QTest::newRow("umlauts") << "Müßig Ärger" << false << QByteArray("M\x81\xE1ig \x8Erger/Notiz.txt");
        QTest::newRow("ascii") << "Turnier" << false << QByteArray("Turnier/Notiz.txt");
        QTest::newRow("polish") << "Łódź" << true << QString("Łódź/Notiz.txt").toUtf8();
        // "Ø" is in code page 850 but not in 437, so a DOS name would read differently elsewhere.
        QTest::newRow("only in 850") << "Øre" << true << QString("Øre/Notiz.txt").toUtf8();
    }
    void entryNamesUseTheDosPageWhenEveryCharacterFits()
    {
        QFETCH(QString, database);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, storedName);
        // The folder holds a single file, so the first local header in the archive belongs to the
        // name under test.
        writeFile(dataFolder() + database + "/Notiz.txt", "Notiz");
        const QString archive = archiveFolder() + "namen.zip";
        QCOMPARE(backup(database, archive).outcome, BackupArchive::Outcome::Written);

        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The first local header: flags at 6 (bit 11: UTF-8 name; bits 1-2: deflate level, 0 normal),
        // method at 8, name length at 26, extra field length at 28 (no Zip64 for small files), name at 30.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // Zip stores numbers with the low byte first: bytes 00 08 give 0x0800, which is bit 11.
        // The uchar casts keep bytes from 0x80 upwards from turning negative before they are
        // combined.
        const auto flags = quint16(uchar(bytes.at(6)) | uchar(bytes.at(7)) << 8);
        const int nameLength = uchar(bytes.at(26)) | uchar(bytes.at(27)) << 8;
        QCOMPARE(bool(flags & 0x0800), utf8);
        QCOMPARE(flags & 0x0006, 0);
        QCOMPARE(int(bytes.at(8)), 8);
        QCOMPARE(uchar(bytes.at(28)) | uchar(bytes.at(29)) << 8, 0);
        QCOMPARE(bytes.mid(30, nameLength), storedName);
        QCOMPARE(entryNames(archive), QStringList{database + "/Notiz.txt"});
    }

    void cancelLeavesNoArchive_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("before the first file") << false;
        QTest::newRow("while the archive is written") << true;
    }
    void cancelLeavesNoArchive()
    {
        QFETCH(bool, whileWriting);
        Tournament::create("Turnier");
        // Large and hardly compressible, so that progress is reported while there is still data
        // left to write.
        writeFile(Tournament::folder("Turnier") + "/PDF/gross.pdf", randomBytes(4 * 1024 * 1024));
        // In the first case the very first query already says cancelled, and show must not have
        // been called at all. In the second, cancel stays false until show reports an overall
        // value above 0, so the abort comes with the archive partly written.
        bool cancel = !whileWriting;
        int shown = 0;
        ArchiveProgress progress;
        progress.show = [&](int, int overall) {
            ++shown;
            cancel = overall > 0;
        };
        progress.cancelled = [&] { return cancel; };
        const QString archive = archiveFolder() + "abbruch.zip";
        QCOMPARE(backup("Turnier", archive, progress).outcome, BackupArchive::Outcome::Cancelled);
        QCOMPARE(shown > 0, whileWriting);
        QCOMPARE(archiveFolderFiles(), QStringList());
    }

    void progressReachesTheEnd()
    {
        Tournament::create("Turnier");
        writeFile(Tournament::folder("Turnier") + "/PDF/gross.pdf", randomBytes(1024 * 1024));
        // Starting at -1 lets a first report of 0 pass the comparison and makes a run without any
        // report fail at the end. Just the overall value must never fall; the value for the file
        // is checked at the end alone.
        int lastFile = -1;
        int lastOverall = -1;
        bool overallNeverFalls = true;
        ArchiveProgress progress;
        progress.show = [&](int file, int overall) {
            overallNeverFalls = overallNeverFalls && overall >= lastOverall;
            lastFile = file;
            lastOverall = overall;
        };
        QCOMPARE(backup("Turnier", archiveFolder() + "a.zip", progress).outcome, BackupArchive::Outcome::Written);
        QVERIFY(overallNeverFalls);
        QCOMPARE(lastOverall, 100);
        QCOMPARE(lastFile, 100);
    }

    void aTableLockedByAnotherStationIsNotCopiedTorn()
    {
        Tournament::create("Turnier");
        Session station;
        auto writer = Connection::open(Tournament::folder("Turnier") + "/turnierdaten.dat", station, {});
        // An exclusive transaction keeps other connections from reading as well, so the backup
        // cannot get a consistent copy and has to fail instead of storing a half-written table.
        writer->exec("BEGIN EXCLUSIVE");
        writer->exec("INSERT INTO turnierdaten (Name, Vorname) VALUES ('Halb', 'Fertig')");
        ScriptedPrompter prompter;
        const BackupArchive::Result result = backup("Turnier", archiveFolder() + "gesperrt.zip");
        // Ends the transaction before the checks, because a failing QCOMPARE returns from the test
        // at once.
        writer->exec("ROLLBACK");
        QCOMPARE(result.outcome, BackupArchive::Outcome::Failed);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(archiveFolderFiles(), QStringList());
    }

    void aTableWithAnUncommittedChangeIsStoredAsCommitted()
    {
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Gespeichert");
        Session station;
        auto writer = Connection::open(Tournament::folder("Turnier") + "/turnierdaten.dat", station, {});
        // An immediate transaction reserves writing but still lets others read the last committed
        // state, so here the backup succeeds, unlike under the exclusive lock above.
        writer->exec("BEGIN IMMEDIATE");
        writer->exec("INSERT INTO turnierdaten (Name, Vorname) VALUES ('Offen', 'Noch')");
        const QString archive = archiveFolder() + "offen.zip";
        QCOMPARE(backup("Turnier", archive).outcome, BackupArchive::Outcome::Written);
        // Committed after the archive is finished. The live table now has two rows, while the
        // stored copy must still hold just the one committed before the backup.
        writer->exec("COMMIT");

        ZipReader reader(archive);
        QByteArray table;
        QVERIFY(reader.read(0, [&](QByteArrayView piece) {
            table += piece.toByteArray();
            return true;
        }));
        const QString copy = m_home->path() + "/kopie.dat";
        // SQLite needs a file to open, so the bytes collected from the archive are written out
        // first.
        writeFile(copy, table);
        Session session;
        QCOMPARE(Connection::open(copy, session, {})->selectValue("SELECT count(*) FROM turnierdaten").toInt(), 1);
    }

    void theTestFindsDamagedArchives_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("flipped byte") << "flip";
        QTest::newRow("truncated") << "truncate";
    }
    void theTestFindsDamagedArchives()
    {
        QFETCH(QString, damage);
        Tournament::create("Turnier");
        writeFile(Tournament::folder("Turnier") + "/PDF/gross.pdf", randomBytes(256 * 1024));
        const QString archive = archiveFolder() + "kaputt.zip";
        QCOMPARE(backup("Turnier", archive).outcome, BackupArchive::Outcome::Written);
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // XOR with a nonzero value changes the byte whatever it was and keeps the archive's
        // length, so comparing sizes would not reveal it. Cutting 100 bytes removes the closing
        // directory record, which takes 22 bytes plus 8 for the comment.
        if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x55);
        else
            bytes.truncate(bytes.size() - 100);
        // Emptying the file also moves the position back to the start, so the write replaces the
        // old content. close() then flushes it before the test opens the archive by path.
        file.resize(0);
        file.write(bytes);
        file.close();
        QString error;
        QVERIFY(!BackupArchive::test(archive, &error));
        QVERIFY(!error.isEmpty());
    }

    // The command writes the file it is given and shows nothing itself: the steps go to the
    // caller's wait window and the report into the result.
    void theCommandWritesTheGivenFileAndReports()
    {
        Tournament::create("Turnier 2024");
        writeFile(Tournament::folder("Turnier 2024") + "/PDF/a.pdf", "%PDF-1.4");
        // Stands ready before the command runs, so that any dialog or wait window it opened would
        // be recorded and fail the checks below.
        ScriptedPrompter prompter;
        const QString chosen = archiveFolder() + "Gewählt.zip";
        QStringList steps;
        ArchiveProgress progress;
        // Just the step callback is set; the command has to cope with show and cancelled being
        // empty.
        progress.step = [&steps](const QString& text) { steps << text; };
        Session session;
        DatabaseBackup command(session, programEnvironment(), progress);
        const DatabaseBackup::Result result = command.run("Turnier 2024", chosen);
        QCOMPARE(result.outcome, BackupArchive::Outcome::Written);
        QCOMPARE(steps, QStringList{"Sicherungsdatei wird geprüft"});
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(prompter.waitWindowsCreated(), 0);
        QVERIFY(!prompter.busy());

        QCOMPARE(result.report.outcome, CommandResult::Outcome::Done);
        QCOMPARE(result.report.notices.size(), 1);
        const CommandResult::Notice report = result.report.notices.first();
        QCOMPARE(report.kind, CommandResult::Notice::Kind::Dialog);
        QCOMPARE(report.dialog.instruction, QString("Datensicherung durchgeführt"));
        QCOMPARE(report.dialog.icon, Prompter::Icon::Information);
        // The text gives the file name without its path and the folder in native notation with its
        // closing separator. The 3 files are the table, pedalo.ini and a.pdf.
        QCOMPARE(report.dialog.content,
            "Eine Sicherungsdatei mit dem Namen<br><br><b>Gewählt.zip</b><br><br>wurde in folgendem Ordner "
            "gespeichert:<br><br><b>"
                + QDir::toNativeSeparators(archiveFolder())
                + "</b><br><br>(Die Sicherungsdatei enthält 3 Einzeldateien)");
        QVERIFY(QFileInfo(chosen).isFile());
    }

    void nothingToStoreIsReportedAsAborted()
    {
        QDir().mkpath(dataFolder() + "Leer");
        // An odt file is not among the stored types, so the folder exists and is not empty, yet
        // offers nothing to back up. The result is a warning, and no empty archive may remain.
        writeFile(dataFolder() + "Leer/notes.odt", "odt");
        Session session;
        const DatabaseBackup::Result result
            = DatabaseBackup(session, programEnvironment(), {}).run("Leer", archiveFolder() + "leer.zip");
        QCOMPARE(result.outcome, BackupArchive::Outcome::NothingStored);
        QVERIFY(!result.report.succeeded());
        QCOMPARE(result.report.notices.size(), 1);
        const Prompter::TaskDialog report = result.report.notices.last().dialog;
        QCOMPARE(report.instruction, QString("Fehler: Datensicherung abgebrochen"));
        QCOMPARE(report.icon, Prompter::Icon::Warning);
        QCOMPARE(report.content,
            QString("Die Datensicherung wurde abgebrochen. Es wurde keine vollständige Sicherungsdatei erstellt.<br><br>"
                    "Bitte wiederholen Sie den Vorgang oder öffnen Sie den Datenordner im Windows-Explorer und "
                    "sichern Sie die Dateien von Hand"));
        QCOMPARE(archiveFolderFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackupArchive)
#include "TestBackupArchive.moc"
