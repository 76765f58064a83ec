#include "data/DatabaseFiles.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/InterruptedWork.h"
#include "dbadmin/TournamentTransfer.h"
#include "environment/ProgramEnvironment.h"
#include "platform/WorkFolder.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/Tournament.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSysInfo>
#include <QTest>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

// What a killed process left of a restore, a password change or a backup is taken up by the next
// run: a restore that had begun to put its database in place is finished, the rest removed, and
// the work of processes that still run, here or on another station, is left alone.
class TestInterruptedWork : public QObject
{
    Q_OBJECT

    IsolatedHome* m_home = nullptr;

    static QString dataFolder() { return programEnvironment().dataFolder(); }
    QString temporaryFolder() const { return m_home->path() + "/tmp"; }

    // Runs `work` in a child process. The process ends where `work` calls _exit (or after it),
    // without cleaning up, as a killed one does.
    static void inKilledProcess(const std::function<void()>& work)
    {
        const pid_t child = fork();
        if (child == 0) {
            work();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }

    static QStringList hiddenEntries(const QString& folder)
    {
        QStringList found;
        QDirIterator it(
            folder, {".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // A restore killed with its database checked and its journal written, after `renames` of the
    // two renames that put it in place.
    static void killedRestore(int renames)
    {
        Tournament::create("Quelle");
        Tournament::insertRow("Quelle", "Gesichert");
        inKilledProcess([renames] {
            WorkFolder work(dataFolder(), DatabaseRestore::workKind());
            QDir().rename(Tournament::folder("Quelle"), work.filePath("Turnier"));
            work.writeJournal({{"datenbank", "Turnier"}, {"alt", "Turnier_Alt_20240510_1432"}});
            if (renames > 0)
                QDir(dataFolder()).rename("Turnier", "Turnier_Alt_20240510_1432");
            _exit(0);
        });
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        QDir().mkpath(temporaryFolder());
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder()));
        buildTestEnvironment(*m_home);
        programEnvironment().programId = "KWPedalo";
    }
    void cleanupTestCase() { delete m_home; }
    void init() { QDir().mkpath(dataFolder()); }
    void cleanup()
    {
        QDir(dataFolder()).removeRecursively();
        QDir(temporaryFolder()).removeRecursively();
        QDir().mkpath(temporaryFolder());
    }

    void aRestoreKilledWhilePuttingInPlaceIsFinished_data()
    {
        QTest::addColumn<int>("renames");
        QTest::newRow("before the first rename") << 0;
        QTest::newRow("between the renames") << 1;
    }
    void aRestoreKilledWhilePuttingInPlaceIsFinished()
    {
        QFETCH(int, renames);
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Alt 1");
        Tournament::insertRow("Turnier", "Alt 2");
        killedRestore(renames);

        const CommandResult result = InterruptedWork::takeUp(dataFolder());
        QCOMPARE(result.text(),
            QString("Die unterbrochene Wiederherstellung der Datenbank \"Turnier\" wurde abgeschlossen."));
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), 1);
        QCOMPARE(Tournament::countRows(dataFolder() + "Turnier_Alt_20240510_1432"), 2);
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"Turnier", "Turnier_Alt_20240510_1432"}));
    }

    // Killed while extracting: the database there never changed, the extracted copy goes.
    void aRestoreKilledBeforeItsJournalIsDropped()
    {
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Alt");
        Tournament::create("Vorlage");
        Tournament::insertRow("Vorlage", "Gesichert");
        const QString archive = m_home->path() + "/sicherung.zip";
        Session session;
        QCOMPARE(BackupArchive::write(archive, dataFolder(), "Vorlage", "KWPedalo", session, {}).outcome,
            BackupArchive::Outcome::Written);
        QDir(Tournament::folder("Vorlage")).removeRecursively();
        inKilledProcess([&archive] {
            Session session;
            ArchiveProgress progress;
            progress.show = [](int, int) { _exit(0); };
            DatabaseRestore(session, programEnvironment(), progress).run(archive, DatabaseRestore::given());
        });
        QCOMPARE(hiddenEntries(dataFolder()).size() > 0, true);

        QCOMPARE(InterruptedWork::takeUp(dataFolder()).notices.size(), 0);
        QCOMPARE(hiddenEntries(dataFolder()), QStringList());
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), 1);
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {"Turnier"});
    }

    // Killed before it wrote its owner file: an empty work folder, here or in a database folder.
    void anEmptyWorkFolderGoes()
    {
        Tournament::create("Turnier");
        QVERIFY(QDir().mkpath(dataFolder() + ".Wiederherstellung-aB3xYz"));
        QVERIFY(QDir().mkpath(Tournament::folder("Turnier") + "/.Kennwort-aB3xYz"));
        InterruptedWork::takeUp(dataFolder());
        QCOMPARE(hiddenEntries(dataFolder()), QStringList());
    }

    // Killed while it wrote its owner file: the folder's name says whose it was, so the next run
    // need not wait to be sure its creator gave up.
    void aWorkFolderKilledWhileNamingItsOwnerGoes()
    {
        Tournament::create("Turnier");
        inKilledProcess([] {
            WorkFolder work(dataFolder(), DatabaseRestore::workKind());
            QFile owner(work.filePath("besitzer"));
            if (owner.open(QIODevice::WriteOnly | QIODevice::Truncate))
                owner.write(QByteArray::number(QCoreApplication::applicationPid()));
            _exit(0);
        });
        QCOMPARE(QDir(dataFolder()).entryList({".Wiederherstellung-*"}, QDir::Dirs | QDir::Hidden).size(), 1);
        InterruptedWork::takeUp(dataFolder());
        QCOMPARE(hiddenEntries(dataFolder()), QStringList());
    }

    // A backup killed while its archive is written leaves a table copy in the temporary folder
    // and unfinished archives beside its target, all only for its owner's eyes; they go.
    void aBackupKilledWhileWritingLeavesNothingBehind()
    {
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Adler");
        const QString target = m_home->path() + "/Sicherungen";
        QDir().mkpath(target);
        inKilledProcess([&target] {
            Session session;
            ArchiveProgress progress;
            int asked = 0;
            // Asked once per file while they are added, then while the library writes.
            progress.cancelled = [&asked] {
                if (++asked > 3)
                    _exit(0);
                return false;
            };
            BackupArchive::write(target + "/sicherung.zip", dataFolder(), "Turnier", "KWPedalo", session, progress);
        });
        const QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden)
            + QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(!left.isEmpty(), "the child was not killed in the middle");
        for (const QFileInfo& file : QDir(target).entryInfoList(QDir::Files | QDir::Hidden))
            QCOMPARE(file.permissions() & 0x0077, QFileDevice::Permissions());

        InterruptedWork::takeUp(dataFolder());
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(
            QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void aPasswordChangeKilledBeforeTheSwapIsDropped()
    {
        Tournament::create("Turnier");
        Tournament::insertRow("Turnier", "Adler");
        inKilledProcess([] {
            WorkFolder work(Tournament::folder("Turnier"), DatabaseFiles::passwordWorkKind());
            QFile::copy(Tournament::folder("Turnier") + "/turnierdaten.dat", work.filePath("turnierdaten.dat"));
            _exit(0);
        });
        QCOMPARE(hiddenEntries(Tournament::folder("Turnier")).size(), 1);
        InterruptedWork::takeUp(dataFolder());
        QCOMPARE(hiddenEntries(Tournament::folder("Turnier")), QStringList());
        QCOMPARE(Tournament::countRows(Tournament::folder("Turnier")), 1);
    }

    void aFetchFromTheServerKilledHalfwayLeavesNothing()
    {
        inKilledProcess([] {
            WorkFolder work(dataFolder(), TournamentTransfer::workKind());
            QDir().mkpath(work.filePath("Vom Server"));
            QFile half(work.filePath("Vom Server/turnierdaten.dat"));
            half.open(QIODevice::WriteOnly);
            half.write("SQLite format 3");
            half.close();
            _exit(0);
        });
        QCOMPARE(hiddenEntries(dataFolder()).size(), 1);
        InterruptedWork::takeUp(dataFolder());
        QCOMPARE(hiddenEntries(dataFolder()), QStringList());
        QVERIFY(!QFileInfo::exists(dataFolder() + "Vom Server"));
    }

    // Another process at work, on this machine or on another station of a shared data folder.
    void workOfALivingOwnerIsLeftAlone_data()
    {
        QTest::addColumn<bool>("otherStation");
        QTest::newRow("this process") << false;
        QTest::newRow("a process of another station") << true;
    }
    void workOfALivingOwnerIsLeftAlone()
    {
        QFETCH(bool, otherStation);
        Tournament::create("Turnier");
        QString kept;
        {
            std::optional<WorkFolder> running;
            if (!otherStation) {
                running.emplace(dataFolder(), DatabaseRestore::workKind());
                kept = running->path();
            } else {
                inKilledProcess([] {
                    WorkFolder work(dataFolder(), DatabaseRestore::workKind());
                    _exit(0);
                });
                kept = dataFolder()
                    + QDir(dataFolder()).entryList({".Wiederherstellung-*"}, QDir::Dirs | QDir::Hidden).value(0);
                QFile owner(kept + "/besitzer");
                QVERIFY(owner.open(QIODevice::ReadOnly));
                QStringList lines = QString::fromUtf8(owner.readAll()).split('\n');
                owner.close();
                lines[1] = "station-" + QSysInfo::machineHostName();
                QVERIFY(owner.open(QIODevice::WriteOnly | QIODevice::Truncate));
                owner.write(lines.join('\n').toUtf8());
            }
            InterruptedWork::takeUp(dataFolder());
            QVERIFY(QFileInfo(kept).isDir());
        }
    }
};

QTEST_GUILESS_MAIN(TestInterruptedWork)
#include "TestInterruptedWork.moc"
