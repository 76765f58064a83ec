// Backup and restore of a tournament with 100,000 participants against zip -6 and unzip of the
// same folder. Our backup includes the table copy under a read lock and the test of the written
// archive; our restore includes the entry checks and the full check of the table (every page,
// record and index entry, every row read), which is also measured alone against the restore
// without it (extraction and the two renames).
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/DatabaseFiles.h"
#include "data/ParticipantTable.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "environment/ProgramEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// Writes the rows with one prepared statement inside one transaction, so SQLite does not commit
// each row by itself. This happens before any timing starts and is part of no figure.
void fill(const QString& folder, int rows)
{
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Turnierdatum, Jahrgang, Geschlecht, MFertig, MDruck, Name, Vorname, "
                       "Klasse, A1, A4, Zeit_S, Gruppe) VALUES ('2026-06-12', ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?)"));
    connection->transaction([&] {
        for (int i = 0; i < rows; ++i) {
            // The values follow the order of the question marks. Row 1 starts with 2011, W, Name1,
            // Kind1, 4b; its time is 15.0 + 1 / 10.0 = 15.1, and times run from 15.0 to 54.9.
            insert.bindAll({2010 + i % 8, i % 2 ? QStringLiteral("W") : QStringLiteral("M"),
                QStringLiteral("Name%1").arg(i % 977), QStringLiteral("Kind%1").arg(i),
                QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar(u'a' + i % 3)), i % 7, i % 11, 15.0 + (i % 400) / 10.0,
                QStringLiteral("M %1").arg(i % 5)});
            insert.step();
        }
    });
}

void run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    // Relative arguments such as "Bench" are resolved against this folder, so zip stores paths
    // that begin with the tournament's name.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // -1 switches off the default limit of 30 seconds, so the measured time covers the program up
    // to its end.
    process.waitForFinished(-1);
}

// Deletes the folders whose name contains "_Alt_" before each restore, so that they do not pile up
// from run to run. `dataFolder` must end with a slash, since the name is simply appended.
void removeOldCopies(const QString& dataFolder)
{
    for (const QString& old : QDir(dataFolder).entryList({QStringLiteral("*_Alt_*")}, QDir::Dirs))
        QDir(dataFolder + old).removeRecursively();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path() + QStringLiteral("/Daten"));
    const QString dataFolder = programEnvironment().dataFolder();
    programEnvironment().programId = QStringLiteral("KWPedalo");
    fill(BenchTournament::create(QStringLiteral("Bench")), 100000);
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (zip.isEmpty() || unzip.isEmpty()) {
        QTextStream(stderr) << "bench_backup: zip and unzip are needed (./run bench installs them)" << Qt::endl;
        return 1;
    }

    const QString archive = root.path() + QStringLiteral("/ours.zip");
    const QString theirs = root.path() + QStringLiteral("/zip6.zip");
    Session session;
    const double backup = BenchHarness::medianMs(
        [&] { BackupArchive::write(archive, dataFolder, QStringLiteral("Bench"), QStringLiteral("KWPedalo"), session, {}); },
        3);
    const double zipped = BenchHarness::medianMs(
        [&] {
            QFile::remove(theirs);
            run(zip, {QStringLiteral("-6"), QStringLiteral("-r"), QStringLiteral("-q"), theirs, QStringLiteral("Bench")},
                dataFolder);
        },
        3);
    BenchHarness::report(QStringLiteral("backup 100,000 participants"), backup, QStringLiteral("zip -6"), zipped, 1.2);

    const QString elsewhere = root.path() + QStringLiteral("/entpackt");
    const double restore = BenchHarness::medianMs(
        [&] {
            removeOldCopies(dataFolder);
            DatabaseRestore(session, programEnvironment(), {}).run(archive, DatabaseRestore::given());
        },
        3);
    const double unzipped = BenchHarness::medianMs(
        [&] {
            QDir(elsewhere).removeRecursively();
            run(unzip, {QStringLiteral("-q"), QStringLiteral("-o"), theirs, QStringLiteral("-d"), elsewhere}, root.path());
        },
        3);
    const double check = BenchHarness::medianMs(
        [&] {
            QString problem;
            DatabaseFiles::checkParticipantTable(session, dataFolder + QStringLiteral("Bench"), &problem);
        },
        3);
    // unzip checks nothing; a careful admin unpacks and then checks the table: that is the yardstick.
    BenchHarness::report(QStringLiteral("restore 100,000 participants"), restore,
        QStringLiteral("unzip + full check of the table"), unzipped + check, 1.5);
    // A restore is rare and a damaged table restored loses a tournament: the check may take a second.
    BenchHarness::reportAbsolute(QStringLiteral("full check of 100,000 participants"), check, 1500.0);
    return 0;
}
