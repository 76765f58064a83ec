#include "data/DatabaseFiles.h"
#include "data/engine/BackupFile.h"
#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/RestoreEntryRules.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <zip.h>

struct ArchiveEntry
{
    // Goes into the archive as it is, so a row can use paths that climb upwards or are absolute.
    QByteArray name;
    QByteArray content;
    // If set, the content is the target of the link.
    bool symbolicLink = false;
};
Q_DECLARE_METATYPE(ArchiveEntry)
// The tables of an engine backup: name and file content.
using EngineTables = QList<QPair<QString, QByteArray>>;

// Restoring backups: our own archives round trip, other archives are refused before anything in
// the data folder changes, and engine backups take their folder from their description. The
// command shows nothing itself: what it has to say is in its result.
class TestDatabaseRestore : public QObject
{
    Q_OBJECT

    using Entry = ArchiveEntry;

    IsolatedHome* m_home = nullptr;
    // Lives from init() to cleanup(), so each data row has a fresh one.
    ScriptedPrompter* m_prompter = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }
    QString archiveFolder() const { return m_home->path() + "/Sicherung/"; }

    // Every file and folder below the data folder with the hash of its content.
    static QStringList dataFolderState()
    {
        QStringList state;
        // Hidden and system entries are included, because a half-finished restore could leave such
        // things behind.
        QDirIterator it(dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // Stays empty for a folder, which is then recorded by its path alone.
            QByteArray hash;
            if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
                hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
            state << QDir(dataFolder()).relativeFilePath(path) + " " + hash;
        }
        // QDirIterator promises no order, and the lists are compared element by element.
        state.sort();
        return state;
    }

    // Uses libzip directly, to get entries and comments that a backup of the program would not
    // contain. The default comment is the program id set in initTestCase(), so a row with other
    // comment bytes tests the comment and the rest test the entries.
    static void makeArchive(const QString& path, const QList<Entry>& entries, const QByteArray& comment = "KWPedalo")
    {
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        QVERIFY(zip);
        // libzip does not copy the buffers and reads them only in zip_close(), so they must stay
        // alive until then. The final 0 passed with each buffer leaves the memory with this list;
        // libzip must not free it. When the list grows, the QByteArray objects may move, but the
        // bytes they point to do not.
        QList<QByteArray> contents;
        for (const Entry& entry : entries) {
            contents << entry.content;
            zip_source_t* source = zip_source_buffer(zip, contents.last().constData(), zip_uint64_t(entry.content.size()), 0);
            const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
            QVERIFY(index >= 0);
            if (entry.symbolicLink)
                zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        }
        // An empty comment is left out altogether, which is the case of the row "no comment".
        if (!comment.isEmpty())
            zip_set_archive_comment(zip, comment.constData(), zip_uint16_t(comment.size()));
        // The archive is written here; up to this call the entries are only noted.
        QCOMPARE(zip_close(zip), 0);
    }

    // The raw bytes of the table file, or an empty array if it cannot be opened.
    static QByteArray tableFile(const QString& database)
    {
        QFile file(Tournament::folder(database) + "/turnierdaten.dat");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The bytes of a plain SQLite file made by `sql`.
    static QByteArray sqliteFileWith(const char* sql)
    {
        QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath("fremd.dat"));
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QFile file(QString::fromLocal8Bit(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An engine backup of `description` holding `tables` (name, file content) as they are.
    QString engineBackupWith(const EngineTables& tables, const QString& description = "Turnier")
    {
        const QString file = archiveFolder() + "sicherung.bkp";
        QFile::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db,
            "CREATE TABLE backup_info (key TEXT PRIMARY KEY, value); CREATE TABLE backup_tables (name TEXT PRIMARY "
            "KEY, content BLOB);",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO backup_info VALUES ('description', ?)", -1, &insert, nullptr);
        const QByteArray text = description.toUtf8();
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        for (const auto& [name, content] : tables) {
            sqlite3_prepare_v2(db, "INSERT INTO backup_tables VALUES (?, ?)", -1, &insert, nullptr);
            const QByteArray tableName = name.toUtf8();
            sqlite3_bind_text(insert, 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, content.constData(), int(content.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
        }
        sqlite3_close(db);
        return file;
    }

    // Whether a restored table reads whole: every page, record and index entry, every row.
    static QString fullCheck(const QString& folder)
    {
        try {
            Session session;
            auto connection = Connection::open(folder + "/turnierdaten.dat", session, {});
            const QString verdict = connection->selectValue("PRAGMA integrity_check").toString();
            connection->select("SELECT * FROM turnierdaten ORDER BY Name");
            return verdict;
        } catch (const EngineError& e) {
            return e.message();
        }
    }

    // Makes a regular backup and returns its path, or an empty string if it was not written.
    QString backupOf(const QString& database, const QString& name = "sicherung.zip")
    {
        Session session;
        const QString archive = archiveFolder() + name;
        const auto result = BackupArchive::write(archive, dataFolder(), database, "KWPedalo", session, {});
        return result.outcome == BackupArchive::Outcome::Written ? archive : QString();
    }

    // Runs with a new session that knows no password and with the ready-made confirmation, for
    // tests in which the question plays no part.
    static DatabaseRestore::Result restore(const QString& file, const ArchiveProgress& progress = {})
    {
        Session session;
        return DatabaseRestore(session, programEnvironment(), progress).run(file, DatabaseRestore::given());
    }

    // What the last notice says: the text of a message or error, the content of a dialog.
    static QString lastSaid(const CommandResult& report)
    {
        if (report.notices.isEmpty())
            return {};
        const CommandResult::Notice& notice = report.notices.last();
        return notice.kind == CommandResult::Notice::Kind::Dialog ? notice.dialog.content : notice.text;
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        // Has to agree with the comment in the archives; otherwise the restore ends as
        // WrongComment.
        programEnvironment().programId = "KWPedalo";
        programEnvironment().programName = "Pedalo";
    }
    void cleanupTestCase() { delete m_home; }
    void init()
    {
        QDir().mkpath(archiveFolder());
        QDir().mkpath(dataFolder());
        m_prompter = new ScriptedPrompter;
    }
    // What the prompter saw is copied before it is deleted. The comparisons come last because a
    // failed QCOMPARE leaves the function at once, and the folders and the fixed clock would then
    // be carried into the next test.
    void cleanup()
    {
        const QStringList shown = m_prompter->texts();
        const int waitWindows = m_prompter->waitWindowsCreated();
        delete m_prompter;
        QDir(dataFolder()).removeRecursively();
        QDir(archiveFolder()).removeRecursively();
        Clock::setFixed({});
        QCOMPARE(shown, QStringList());
        QCOMPARE(waitWindows, 0);
    }

    // The same kind of archive under two file endings; both have to be restored alike.
    void ourArchiveComesBackAndTheOldFolderIsKept_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::newRow("zip") << "PD_Turnier 2024.zip";
        QTest::newRow("kwz") << "PD_Turnier 2024.kwz";
    }
    // The backup is taken with one row, and a second row is added afterwards. So the restored
    // database must have one row and the old folder, kept under a new name, two. The fixed clock
    // makes that name predictable: 10 May 2024, 14:32 becomes "_Alt_20240510_1432".
    void ourArchiveComesBackAndTheOldFolderIsKept()
    {
        QFETCH(QString, archiveName);
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(14, 32)));
        Tournament::create("Turnier 2024");
        Tournament::insertRow("Turnier 2024", "Adler");
        // A file in a subfolder shows that the backup holds more than the tables.
        QDir().mkpath(Tournament::folder("Turnier 2024") + "/PDF");
        QFile pdf(Tournament::folder("Turnier 2024") + "/PDF/a.pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF");
        pdf.close();
        const QString archive = backupOf("Turnier 2024", archiveName);
        QVERIFY(!archive.isEmpty());
        Tournament::insertRow("Turnier 2024", "Nach der Sicherung");

        QStringList asked;
        Session session;
        // The confirmation notes its arguments. Exactly two entries afterwards mean it was asked
        // once, with the path of the archive and the name of the database inside it.
        const DatabaseRestore::Result result
            = DatabaseRestore(session, programEnvironment(), {})
                  .run(archive, [&asked](const QString& file, const QString& database) {
                      asked << file << database;
                      return true;
                  });
        QCOMPARE(result.outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(asked, QStringList({archive, "Turnier 2024"}));
        QCOMPARE(result.report.outcome, CommandResult::Outcome::Done);
        QCOMPARE(result.report.notices.size(), 1);
        const Prompter::TaskDialog report = result.report.notices.first().dialog;
        QCOMPARE(report.instruction, QString("Wiederherstellung durchgeführt"));
        QCOMPARE(report.icon, Prompter::Icon::Information);
        QCOMPARE(report.content,
            "Dateien wurden aus der ausgewählten Sicherungsdatei eingelesen und die betreffende Datenbank im "
            "aktuellen Datenordner wiederhergestellt.<br><br>Über <i>Datei>Turnier auswählen</i>  können Sie "
            "jetzt die Datenbank auswählen und öffnen.<br><br>Datenordner:<br><br>"
                + QDir::toNativeSeparators(dataFolder()));

        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier 2024")), 1);
        QVERIFY(QFileInfo(Tournament::folder("Turnier 2024") + "/PDF/a.pdf").isFile());
        QCOMPARE(Tournament::countRows(dataFolder() + "Turnier 2024_Alt_20240510_1432"), 2);
        // Exactly these two folders: nothing the restore needed in between may remain.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"Turnier 2024", "Turnier 2024_Alt_20240510_1432"}));
    }

    void aDatabaseThatIsNotThereIsSimplyRestored()
    {
        Tournament::create("Turnier");
        const QString archive = backupOf("Turnier");
        QDir(Tournament::folder("Turnier")).removeRecursively();
        Session session;
        // Kept in a variable, unlike in most tests here, because oldCopy() is asked after the run.
        // It is empty when no folder had to make way.
        DatabaseRestore command(session, programEnvironment(), {});
        QCOMPARE(command.run(archive, DatabaseRestore::given()).outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(command.oldCopy(), QString());
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Turnier"});
    }

    // A table whose indexes a machine with another version of the German order wrote: the rows
    // all read, so the data is restored; only a damaged page or record refuses it.
    void indexesInAnotherOrderAreRestored()
    {
        Tournament::create("Turnier");
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(Tournament::folder("Turnier") + "/turnierdaten.dat"), &db),
                SQLITE_OK);
            const auto reversed = [](void*, int length1, const void* text1, int length2, const void* text2) {
                return QByteArrayView(static_cast<const char*>(text2), length2)
                    .compare(QByteArrayView(static_cast<const char*>(text1), length1));
            };
            sqlite3_create_collation(db, "GERMAN", SQLITE_UTF8, nullptr, reversed);
            QCOMPARE(sqlite3_exec(db,
                         "INSERT INTO turnierdaten (Name, Vorname) VALUES ('Adler', 'Eva'), ('Zander', 'Udo'), "
                         "('Maier', 'Kim')",
                         nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        }
        const QString archive = backupOf("Turnier");
        QDir(Tournament::folder("Turnier")).removeRecursively();
        QCOMPARE(restore(archive).outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), 3);
        QCOMPARE(fullCheck(Tournament::folder("Turnier")), QString("ok"));
    }

    // Bytes changed inside a sound table: what is restored reads whole, the rest is refused and
    // leaves the data folder as it was.
    void aRestoredTableAlwaysPassesTheFullCheck()
    {
        Tournament::create("Vorlage");
        {
            Session session;
            auto connection = Connection::open(Tournament::folder("Vorlage") + "/turnierdaten.dat", session, {});
            connection->begin();
            for (int row = 0; row < 400; ++row)
                connection->exec("INSERT INTO turnierdaten (Name, Vorname, Klasse, Gruppe) VALUES (?, 'Kim', ?, ?)",
                    {QString("Schüler%1").arg(row * 7919 % 400), QString("%1a").arg(row % 9),
                        QString("M %1").arg(row % 5)});
            connection->commit();
        }
        const QByteArray table = tableFile("Vorlage");
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        QRandomGenerator random(20270104);
        int restored = 0;
        int refused = 0;
        for (int trial = 0; trial < 300; ++trial) {
            QByteArray changed = table;
            // Past the file header, which the engine checks on open anyway.
            const int at = 100 + int(random.bounded(table.size() - 108));
            for (int byte = 0; byte < 1 + trial % 4; ++byte)
                changed[at + byte] = char(random.bounded(256));
            const QString archive = archiveFolder() + "geaendert.zip";
            makeArchive(archive, {{"Turnier/turnierdaten.dat", changed}});
            const DatabaseRestore::Result result = restore(archive);
            if (result.outcome == DatabaseRestore::Outcome::Restored) {
                ++restored;
                QCOMPARE(fullCheck(Tournament::folder("Turnier")), QString("ok"));
            } else {
                ++refused;
                QVERIFY(!QFileInfo::exists(Tournament::folder("Turnier")));
            }
            QDir(Tournament::folder("Turnier")).removeRecursively();
            QCOMPARE(
                QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        QVERIFY(restored > 0);
        QVERIFY(refused > 0);
    }

    void refusedArchivesLeaveTheDataFolderUntouched_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("said");
        Tournament::create("Vorlage");
        const QByteArray table = tableFile("Vorlage");
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        const Entry good{"Turnier/turnierdaten.dat", table};
        const auto refused = int(DatabaseRestore::Outcome::Refused);
        const QString wrongEntry = "Die ausgewählte Sicherungsdatei enthält einen unzulässigen Eintrag";
        QTest::newRow("../x") << QList<Entry>{good, {"Turnier/../x", "x"}} << QByteArray("KWPedalo") << refused
                              << wrongEntry;
        QTest::newRow("../x first") << QList<Entry>{{"../x", "x"}, good} << QByteArray("KWPedalo")
                                    << int(DatabaseRestore::Outcome::NotUsable)
                                    << "Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.";
        QTest::newRow("/etc/x") << QList<Entry>{good, {"/etc/x", "x"}} << QByteArray("KWPedalo") << refused
                                << wrongEntry;
        QTest::newRow("C:\\x") << QList<Entry>{good, {"C:\\x", "x"}} << QByteArray("KWPedalo") << refused << wrongEntry;
        QTest::newRow("backslash") << QList<Entry>{good, {"Turnier\\..\\..\\x", "x"}} << QByteArray("KWPedalo")
                                   << refused << wrongEntry;
        QTest::newRow("..\\x") << QList<Entry> {good, {"..\\x", "x"}} << QByteArray("KWPedalo") << refused
                               << wrongEntry;
        QTest::newRow("..\\x first") << QList<Entry> {{"..\\x", "x"}, good} << QByteArray("KWPedalo")
                                     << int(DatabaseRestore::Outcome::NotUsable)
                                     << "Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.";
        QTest::newRow("\\x") << QList<Entry> {good, {"\\x", "x"}} << QByteArray("KWPedalo") << refused << wrongEntry;
        QTest::newRow("\\\\server\\x") << QList<Entry> {good, {"\\\\server\\x", "x"}} << QByteArray("KWPedalo")
                                       << refused << wrongEntry;
        QTest::newRow("C:\\x first") << QList<Entry> {{"C:\\Turnier\\x", "x"}, good} << QByteArray("KWPedalo")
                                     << int(DatabaseRestore::Outcome::NotUsable)
                                     << "Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.";
        QTest::newRow("backslash into another database")
            << QList<Entry> {{"Turnier\\turnierdaten.dat", table}, {"Turnier\\..\\Anderes\\x", "x"}}
            << QByteArray("KWPedalo") << refused << wrongEntry;
        QTest::newRow("symbolic link") << QList<Entry>{good, {"Turnier/link", "/etc/passwd", true}}
                                       << QByteArray("KWPedalo") << refused << wrongEntry;
        QTest::newRow("other database") << QList<Entry>{good, {"Anderes/pedalo.ini", "x"}} << QByteArray("KWPedalo")
                                        << refused << wrongEntry;
        QTest::newRow("prefix only") << QList<Entry>{good, {"Turnier2/pedalo.ini", "x"}} << QByteArray("KWPedalo")
                                     << refused << wrongEntry;
        QTest::newRow("bomb") << QList<Entry>{good, {"Turnier/bombe.txt", QByteArray(64 * 1024 * 1024, '\0')}}
                              << QByteArray("KWPedalo") << refused
                              << "Die ausgewählte Sicherungsdatei ist ungewöhnlich groß oder ungewöhnlich stark "
                                 "gepackt und wird nicht wiederhergestellt.";
        // Many entries, each small, or each just within the ratio: a flood of files or of bytes.
        QList<Entry> manyEntries {good};
        for (int i = 0; i < RestoreEntryRules::MaximumEntries; ++i)
            manyEntries.append({"Turnier/PDF/" + QByteArray::number(i) + ".pdf", "x"});
        QTest::newRow("too many entries") << manyEntries << QByteArray("KWPedalo") << refused
                                          << "Die ausgewählte Sicherungsdatei enthält 10001 Einträge, eine "
                                             "Datensicherung höchstens 10000. Sie wird nicht wiederhergestellt.";
        const QByteArray zeros(16 * 1024 * 1024, '\0');
        QList<Entry> largeInTotal {good};
        for (int i = 0; i < 33; ++i)
            largeInTotal.append({"Turnier/PDF/" + QByteArray::number(i) + ".pdf", zeros});
        QTest::newRow("too large in total")
            << largeInTotal << QByteArray("KWPedalo") << refused
            << "Die ausgewählte Sicherungsdatei ist ausgepackt 529 MB groß, eine Datensicherung höchstens 512 MB. Sie "
               "wird nicht wiederhergestellt.";
        QByteArray damaged = table;
        damaged.replace(4096, 100, QByteArray(100, '\xFF'));
        QTest::newRow("damaged table") << QList<Entry>{{"Turnier/turnierdaten.dat", damaged}} << QByteArray("KWPedalo")
                                       << int(DatabaseRestore::Outcome::Damaged)
                                       << "Die Datenbank in der Sicherungsdatei ist beschädigt und wird nicht "
                                          "wiederhergestellt. Die Datenbank im Datenordner bleibt unverändert.";
        const QString foreignTable = "Die Datei \"turnierdaten.dat\" in der Sicherungsdatei ist keine Turniertabelle "
                                     "von Pedalo, vielleicht die Tabelle eines älteren Programms. Die Sicherungsdatei "
                                     "wird nicht wiederhergestellt; die Datenbank im Datenordner bleibt unverändert.";
        QTest::newRow("table of an older program")
            << QList<Entry> {{"Turnier\\turnierdaten.dat", QByteArray("Alte Tabelle\0\0\0\x01", 16).repeated(70)},
                   {"Turnier\\turnierdaten.idx", QByteArray(1024, '\0')}}
            << QByteArray("KWPedalo") << int(DatabaseRestore::Outcome::Foreign) << foreignTable;
        QTest::newRow("other tables") << QList<Entry> {{"Turnier/turnierdaten.dat",
            sqliteFileWith("CREATE TABLE schueler (x)")}}
                                      << QByteArray("KWPedalo") << int(DatabaseRestore::Outcome::Foreign)
                                      << foreignTable;
        const auto noTable = int(DatabaseRestore::Outcome::NotUsable);
        const QString missing = "Die Datenbank \"Turnier\" in der Sicherungsdatei enthält keine Turniertabelle "
                                "(turnierdaten.dat) und wird nicht wiederhergestellt.";
        QTest::newRow("settings only") << QList<Entry> {{"Turnier/pedalo.ini", "[Pedalo]\r\n"}}
                                       << QByteArray("KWPedalo") << noTable << missing;
        QTest::newRow("0-byte table") << QList<Entry> {{"Turnier/turnierdaten.dat", ""}} << QByteArray("KWPedalo")
                                      << noTable << missing;
        QTest::newRow("table file without tables")
            << QList<Entry> {{"Turnier/turnierdaten.dat", sqliteFileWith("PRAGMA user_version = 1")}}
            << QByteArray("KWPedalo") << noTable << missing;
        QTest::newRow("table of another schema")
            << QList<Entry> {{"Turnier/turnierdaten.dat", sqliteFileWith("CREATE TABLE turnierdaten (Name TEXT)")}}
            << QByteArray("KWPedalo") << int(DatabaseRestore::Outcome::Foreign) << foreignTable;
        QTest::newRow("view") << QList<Entry> {{"Turnier/turnierdaten.dat",
            sqliteFileWith("CREATE TABLE t (x); CREATE VIEW turnierdaten AS SELECT * FROM t")}}
                              << QByteArray("KWPedalo") << int(DatabaseRestore::Outcome::Foreign) << foreignTable;
        QTest::newRow("table in a sub-folder")
            << QList<Entry> {{"Turnier/Alt/turnierdaten.dat", table}} << QByteArray("KWPedalo") << noTable << missing;
        QTest::newRow("no comment") << QList<Entry>{good} << QByteArray() << int(DatabaseRestore::Outcome::WrongComment)
                                    << "Die ausgewählte Sicherungsdatei enthält keine gültigen Daten, oder wurde mit "
                                       "einer anderen Programmversion erstellt.";
        QTest::newRow("other comment") << QList<Entry>{good} << QByteArray("kwpedalo")
                                       << int(DatabaseRestore::Outcome::WrongComment)
                                       << "Die ausgewählte Sicherungsdatei enthält keine gültigen Daten, oder wurde "
                                          "mit einer anderen Programmversion erstellt.";
        QTest::newRow("no folder") << QList<Entry>{{"turnierdaten.dat", table}} << QByteArray("KWPedalo")
                                   << int(DatabaseRestore::Outcome::NotUsable)
                                   << "Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.";
    }
    void refusedArchivesLeaveTheDataFolderUntouched()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QByteArray, comment);
        QFETCH(int, outcome);
        QFETCH(QString, said);
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Adler");
        const QString archive = archiveFolder() + "fremd.zip";
        makeArchive(archive, entries, comment);
        const QStringList before = dataFolderState();

        const DatabaseRestore::Result result = restore(archive);
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(lastSaid(result.report).startsWith(said), qPrintable(result.report.text()));
        QCOMPARE(result.report.outcome, CommandResult::Outcome::Refused);
        QCOMPARE(dataFolderState(), before);
    }

    // Zip tools on Windows may store "\" between folders, "zip -r" an entry for each folder, the
    // database folder's own first: such an archive is restored like ours.
    void backslashEntriesAreRestored_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::newRow("backslashes") << QByteArrayList {"Turnier 2024\\turnierdaten.dat", "Turnier 2024\\PDF\\a.pdf"};
        QTest::newRow("mixed") << QByteArrayList {"Turnier 2024\\turnierdaten.dat", "Turnier 2024/PDF\\a.pdf"};
        QTest::newRow("folder entry") << QByteArrayList {
            "Turnier 2024\\turnierdaten.dat", "Turnier 2024\\PDF\\", "Turnier 2024\\PDF\\a.pdf"};
        QTest::newRow("zip -r") << QByteArrayList {
            "Turnier 2024/", "Turnier 2024/turnierdaten.dat", "Turnier 2024/PDF/", "Turnier 2024/PDF/a.pdf"};
        QTest::newRow("database folder entry, backslash")
            << QByteArrayList {"Turnier 2024\\", "Turnier 2024\\turnierdaten.dat", "Turnier 2024\\PDF\\a.pdf"};
    }
    void backslashEntriesAreRestored()
    {
        QFETCH(QByteArrayList, names);
        Tournament::create("Vorlage");
        Tournament::insertRow("Vorlage", "Adler");
        const QByteArray table = tableFile("Vorlage");
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        QList<Entry> entries;
        for (const QByteArray& name : names)
            entries << Entry {name,
                name.endsWith('\\') || name.endsWith('/') ? QByteArray()
                    : name.endsWith(".pdf")               ? "%PDF"
                                                          : table};
        const QString archive = archiveFolder() + "windows.zip";
        makeArchive(archive, entries);
        Session session;
        DatabaseRestore command(session, programEnvironment(), {});
        QCOMPARE(command.run(archive, DatabaseRestore::given()).outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(command.database(), QString("Turnier 2024"));
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {"Turnier 2024"});
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier 2024")), 1);
        QFile pdf(Tournament::folder("Turnier 2024") + "/PDF/a.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), QByteArray("%PDF"));
    }

    // A full disk is no fault of the archive: the message says what cannot be written.
    void aFullDiskIsNotBlamedOnTheArchive()
    {
        Tournament::create("Vorlage");
        const QByteArray table = tableFile("Vorlage");
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        Tournament::create("Turnier");
        const QString archive = archiveFolder() + "gross.zip";
        makeArchive(
            archive, {{"Turnier/turnierdaten.dat", table}, {"Turnier/PDF/gross.pdf", QByteArray(4 << 20, 'x')}});
        const QStringList before = dataFolderState();

        // Files may grow to 1 MB only, as on a disk that is nearly full.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit full = old;
        full.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_FSIZE, &full);
        const DatabaseRestore::Result result = restore(archive);
        setrlimit(RLIMIT_FSIZE, &old);

        QCOMPARE(result.outcome, DatabaseRestore::Outcome::Failed);
        const QString said = lastSaid(result.report);
        QVERIFY2(said.startsWith("Die Datei " + QDir::toNativeSeparators(dataFolder() + ".Wiederherstellung-")),
            qPrintable(said));
        QVERIFY2(said.contains("/Turnier/PDF/gross.pdf kann nicht geschrieben werden, vielleicht ist der Datenträger "
                               "voll. Es wurde nichts wiederhergestellt"),
            qPrintable(said));
        QVERIFY2(!said.contains("gelesen"), qPrintable(said));
        QCOMPARE(dataFolderState(), before);
    }

    void aTruncatedArchiveIsNotUsable()
    {
        Tournament::create("Turnier");
        const QString archive = backupOf("Turnier");
        QFile file(archive);
        // A zip file ends with a record of 22 bytes followed by its comment. "KWPedalo" has 8, so
        // cutting 30 bytes removes exactly that record, and without it the directory of the
        // archive cannot be found.
        QVERIFY(file.resize(file.size() - 30));
        const QStringList before = dataFolderState();
        const DatabaseRestore::Result result = restore(archive);
        QCOMPARE(result.outcome, DatabaseRestore::Outcome::NotUsable);
        QCOMPARE(result.report.notices.size(), 1);
        QCOMPARE(result.report.notices.first().kind, CommandResult::Notice::Kind::Message);
        QCOMPARE(lastSaid(result.report), QString("Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten."));
        QCOMPARE(dataFolderState(), before);
    }

    void declinedOrCancelledRestoresChangeNothing_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("declined") << false;
        QTest::newRow("cancelled while extracting") << true;
    }
    // Both rows would cancel as soon as the progress is asked, yet the declined one must end as
    // Declined: the question comes before the extraction. Declining is the user's own answer and
    // is not reported, while a cancelled extraction gets one dialog.
    void declinedOrCancelledRestoresChangeNothing()
    {
        QFETCH(bool, confirmed);
        Tournament::create("Turnier");
        const QString archive = backupOf("Turnier");
        // Makes the database differ from its backup, so a restore carried out by mistake would
        // change the fingerprint.
        Tournament::insertRow("Turnier", "Nach der Sicherung");
        const QStringList before = dataFolderState();
        Session session;
        ArchiveProgress progress;
        progress.cancelled = [] { return true; };
        const DatabaseRestore::Result result
            = DatabaseRestore(session, programEnvironment(), progress)
                  .run(archive, [confirmed](const QString&, const QString&) { return confirmed; });
        QCOMPARE(result.outcome, confirmed ? DatabaseRestore::Outcome::Cancelled : DatabaseRestore::Outcome::Declined);
        QCOMPARE(result.report.outcome, CommandResult::Outcome::Cancelled);
        if (confirmed) {
            QCOMPARE(result.report.notices.size(), 1);
            QCOMPARE(result.report.notices.first().dialog.instruction, QString("Wiederherstellung abgebrochen"));
            QCOMPARE(lastSaid(result.report),
                QString("Die Datensicherung wurde nicht vollständig wiederhergstellt und kann nicht verwendet werden."));
        } else {
            QCOMPARE(result.report.notices.size(), 0);
        }
        QCOMPARE(dataFolderState(), before);
    }

    void engineBackupsRestoreIntoTheFolderTheirDescriptionNames_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("folder");
        QTest::newRow("hash first") << "#Turnier" << "Wiederherstellung";
        QTest::newRow("name with colon") << "Turnier: 2024#x" << "Turnier 2024";
        QTest::newRow("no hash") << "  Kreisentscheid  " << "Kreisentscheid";
        QTest::newRow("nothing left") << "??#" << "Wiederherstellung";
        QTest::newRow("dots") << "..#x" << "Wiederherstellung";
    }
    void engineBackupsRestoreIntoTheFolderTheirDescriptionNames()
    {
        QFETCH(QString, description);
        QFETCH(QString, folder);
        Tournament::create("Quelle");
        Tournament::insertRow("Quelle", "Adler");
        Session session;
        const QString file = archiveFolder() + "turnier.BKP";
        QVERIFY(BackupFile::write(file, session, Tournament::folder("Quelle"), {"turnierdaten"}, description));
        QStringList steps;
        ArchiveProgress progress;
        progress.step = [&steps](const QString& text) { steps << text; };
        // An engine backup is not asked about.
        const DatabaseRestore::Confirmation refuse = [](const QString&, const QString&) { return false; };
        const DatabaseRestore::Result result
            = DatabaseRestore(session, programEnvironment(), progress).run(file, refuse);
        QCOMPARE(result.outcome, DatabaseRestore::Outcome::Restored);
        QVERIFY(result.report.succeeded());
        QCOMPARE(Tournament::countRows(dataFolder() + folder), 1);
        QCOMPARE(
            steps, QStringList({"Wiederherstellung der Datenbank", "Die wiederhergestellte Datenbank wird geprüft"}));
    }

    // An engine backup replaces a database as an archive does: checked aside first, the old one
    // moved aside, nothing of it in the live folder before.
    void anEngineBackupKeepsTheDatabaseItReplaces()
    {
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(14, 32)));
        Tournament::create("Quelle");
        Tournament::insertRow("Quelle", "Adler");
        Session session;
        const QString file = archiveFolder() + "turnier.bkp";
        QVERIFY(BackupFile::write(file, session, Tournament::folder("Quelle"), {"turnierdaten"}, "Turnier#1"));
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Bussard");
        Tournament::insertRow("Turnier", "Condor");
        DatabaseRestore command(session, programEnvironment(), {});
        QCOMPARE(command.run(file, DatabaseRestore::given()).outcome, DatabaseRestore::Outcome::Restored);
        QCOMPARE(command.database(), QString("Turnier"));
        QCOMPARE(command.oldCopy(), QString("Turnier_Alt_20240510_1432"));
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), 1);
        QCOMPARE(Tournament::countRows(dataFolder() + "Turnier_Alt_20240510_1432"), 2);
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"Quelle", "Turnier", "Turnier_Alt_20240510_1432"}));
    }

    void refusedEngineBackupsLeaveTheDataFolderUntouched_data()
    {
        QTest::addColumn<EngineTables>("tables");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("outcome");
        Tournament::create("Vorlage");
        Tournament::insertRow("Vorlage", "Adler");
        const QByteArray table = tableFile("Vorlage");
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        QByteArray damaged = table;
        damaged.replace(4096, 100, QByteArray(100, '\xFF'));
        QTest::newRow("damaged table, existing database")
            << EngineTables {{"turnierdaten", damaged}} << "Turnier" << int(DatabaseRestore::Outcome::Damaged);
        QTest::newRow("damaged table, new database")
            << EngineTables {{"turnierdaten", damaged}} << "Neu" << int(DatabaseRestore::Outcome::Damaged);
        QTest::newRow("no table file") << EngineTables {} << "Neu" << int(DatabaseRestore::Outcome::NotUsable);
        QTest::newRow("empty table file")
            << EngineTables {{"turnierdaten", QByteArray()}} << "Turnier" << int(DatabaseRestore::Outcome::NotUsable);
        QTest::newRow("text, no table") << EngineTables {{"turnierdaten", QByteArray("keine Tabelle").repeated(100)}}
                                        << "Turnier" << int(DatabaseRestore::Outcome::Foreign);
        QTest::newRow("other schema") << EngineTables {{"turnierdaten",
            sqliteFileWith("CREATE TABLE turnierdaten (x)")}}
                                      << "Turnier" << int(DatabaseRestore::Outcome::Foreign);
    }
    void refusedEngineBackupsLeaveTheDataFolderUntouched()
    {
        QFETCH(EngineTables, tables);
        QFETCH(QString, description);
        QFETCH(int, outcome);
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Adler");
        const QString file = engineBackupWith(tables, description);
        const QStringList before = dataFolderState();
        const DatabaseRestore::Result result = restore(file);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.report.outcome, CommandResult::Outcome::Refused);
        QVERIFY(!result.report.text().isEmpty());
        QCOMPARE(dataFolderState(), before);
    }

    void aProtectedDatabaseNeedsItsPassword_data()
    {
        QTest::addColumn<QString>("known");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("restored");
        QTest::newRow("known in the run") << "Rad-2026" << "" << true;
        QTest::newRow("typed when asked") << "" << "Rad-2026" << true;
        QTest::newRow("wrong one typed") << "" << "falsch" << false;
        QTest::newRow("not given") << "" << "" << false;
    }
    void aProtectedDatabaseNeedsItsPassword()
    {
        QFETCH(QString, known);
        QFETCH(QString, typed);
        QFETCH(bool, restored);
        Tournament::create("Geschuetzt");
        Tournament::insertRow("Geschuetzt", "Adler");
        Tournament::protect("Geschuetzt", "Rad-2026");
        Session owner;
        owner.addPassword("Rad-2026");
        const QString archive = archiveFolder() + "geschuetzt.zip";
        QCOMPARE(BackupArchive::write(archive, dataFolder(), "Geschuetzt", "KWPedalo", owner, {}).outcome,
            BackupArchive::Outcome::Written);
        const QStringList before = dataFolderState();

        Session session;
        if (!known.isEmpty())
            session.addPassword(known);
        int asked = 0;
        session.setPasswordRequest([&](const QString&, bool) { return asked++ == 0 ? typed : QString(); });
        const DatabaseRestore::Result result
            = DatabaseRestore(session, programEnvironment(), {}).run(archive, DatabaseRestore::given());
        QCOMPARE(result.outcome, restored ? DatabaseRestore::Outcome::Restored : DatabaseRestore::Outcome::Damaged);
        if (!restored) {
            QCOMPARE(result.report.notices.last().kind, CommandResult::Notice::Kind::Error);
            QCOMPARE(lastSaid(result.report),
                QString("Die Datenbank \"Geschuetzt\" in der Sicherungsdatei ist durch ein Kennwort geschützt. Ohne "
                        "das gültige "
                        "Kennwort kann sie nicht geprüft und nicht wiederhergestellt werden. Die Datenbank im "
                        "Datenordner bleibt unverändert."));
            QCOMPARE(dataFolderState(), before);
        }
    }

    // Plain text under the ending of an engine backup. This path ends as Failed with a text of its
    // own, not as NotUsable like a broken zip archive.
    void anUnreadableEngineBackupIsReported()
    {
        const QString file = archiveFolder() + "kaputt.bkp";
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        bytes.write("keine Sicherung");
        bytes.close();
        const QStringList before = dataFolderState();
        Session session;
        const DatabaseRestore::Result result
            = DatabaseRestore(session, programEnvironment(), {}).run(file, DatabaseRestore::given());
        QCOMPARE(result.outcome, DatabaseRestore::Outcome::Failed);
        QVERIFY(!result.report.succeeded());
        QCOMPARE(result.report.text(), QString("Die ausgewählte Datensicherung enthält keine verwendbaren Daten"));
        QCOMPARE(dataFolderState(), before);
    }
};

// The restore runs without widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestDatabaseRestore)
#include "TestDatabaseRestore.moc"
