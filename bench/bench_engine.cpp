// Table engine figures with 10,000 and 100,000 participants: posting through the dataset against
// plain prepared INSERTs, opening a table up to its first record, and walking all records.
#include "BenchHarness.h"
#include "data/ParticipantTable.h"
#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QStringList Surnames {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
    "Hoffmann", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann", "Braun",
    "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Krause", "Meier", "Lehmann", "Schmid", "Schulze",
    "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber", "Kaiser", "Fuchs", "Peters", "Lang", "Scholz",
    "Möller", "Weiß", "Jung", "Hahn", "Schubert", "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger",
    "Winkler", "Roth", "Beck", "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig"};

struct Pupil
{
    QString name;
    QString vorname;
    QString klasse;
    QString schule;
    int jahrgang;
};

// 7919 is prime and the list's length no multiple of it, so consecutive numbers pass through all
// surnames before one repeats, and not in alphabetical order. Pupil 1 is Schubert1, Kind1, 4b,
// Schule 1, 2011.
Pupil pupil(int i)
{
    return {Surnames[(i * 7919) % Surnames.size()] + QString::number(i % 97), QStringLiteral("Kind%1").arg(i),
        QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar('a' + i % 3)), QStringLiteral("Schule %1").arg(i % 12),
        2010 + i % 8};
}

// Builds its session, database and table anew in each call, so opening them is part of the time,
// as opening the connection is in plainInserts.
void postThroughDataset(const QString& folder, int rows)
{
    Session session;
    Database database(session);
    database.setFolder(folder);
    Table table(database, ParticipantTable::definition());
    table.open();
    table.dataSource().disableControls();
    // All posts lie in one transaction like the baseline's rows; otherwise the commits would
    // outweigh the work of the dataset.
    database.startTransaction();
    for (int i = 0; i < rows; ++i) {
        const Pupil p = pupil(i);
        table.append();
        table.setValue(QStringLiteral("Name"), p.name);
        table.setValue(QStringLiteral("Vorname"), p.vorname);
        table.setValue(QStringLiteral("Klasse"), p.klasse);
        table.setValue(QStringLiteral("Schule"), p.schule);
        table.setValue(QStringLiteral("Jahrgang"), p.jahrgang);
        // The same constants as in plainInserts, so both sides fill the same seven columns.
        table.setValue(QStringLiteral("Geschlecht"), QStringLiteral("M"));
        table.setValue(QStringLiteral("MFertig"), false);
        table.post();
    }
    // The opening and walking figures later read these rows from the file.
    database.commit();
}

void plainInserts(const QString& folder, int rows)
{
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Schule, Jahrgang, "
                       "Geschlecht, MFertig) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    connection->transaction([&] {
        for (int i = 0; i < rows; ++i) {
            const Pupil p = pupil(i);
            insert.bindAll({p.name, p.vorname, p.klasse, p.schule, p.jahrgang, QStringLiteral("M"), false});
            insert.step();
        }
    });
}

// Gives every repetition an empty table; without the removal the rows of earlier runs would add
// up. It is called inside the timed work on both sides, so creating the table weighs on the figure
// and on its baseline alike.
QString freshFolder(QTemporaryDir& root, const QString& name)
{
    const QString folder = root.filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Session session;
    ParticipantTable::createFile(folder, session);
    return folder;
}

void measure(int rows)
{
    QTemporaryDir root;
    const QString label = QStringLiteral("%1 rows").arg(rows);
    const int runs = rows > 10000 ? 1 : 3;

    const double dataset
        = BenchHarness::medianMs([&] { postThroughDataset(freshFolder(root, QStringLiteral("dataset")), rows); }, runs);
    const double plain
        = BenchHarness::medianMs([&] { plainInserts(freshFolder(root, QStringLiteral("plain")), rows); }, runs);
    BenchHarness::report(QStringLiteral("post through dataset, ") + label, dataset,
        QStringLiteral("prepared INSERTs in one transaction"), plain, 3.0);

    const QString folder = root.filePath(QStringLiteral("dataset"));
    for (const QString& index : {QString(), QStringLiteral("ixName")}) {
        const double open = BenchHarness::medianMs([&] {
            Session session;
            Database database(session);
            database.setFolder(folder);
            Table table(database, ParticipantTable::definition());
            table.setIndexName(index);
            table.open();
            table.first();
            volatile bool named = !table.value(QStringLiteral("Name")).isNull();
            Q_UNUSED(named);
        });
        BenchHarness::reportAbsolute(QStringLiteral("open and first record (%1), %2")
                                         .arg(index.isEmpty() ? QStringLiteral("primary") : index, label),
            open, 100);
    }

    Session session;
    Database database(session);
    database.setFolder(folder);
    Table table(database, ParticipantTable::definition());
    table.setIndexName(QStringLiteral("ixName"));
    table.open();
    qint64 sum = 0;
    const double walk = BenchHarness::medianMs([&] {
        for (table.first(); !table.eof(); table.next())
            sum += table.value(QStringLiteral("Name")).toString().size();
    });
    const double select = BenchHarness::medianMs([&] {
        Connection::Statement all(database.connection(),
            QStringLiteral("SELECT * FROM turnierdaten ORDER BY Name, "
                           "Vorname, Startnummer"));
        while (all.step())
            sum += all.column(8).toString().size();
    });
    BenchHarness::report(QStringLiteral("walk all records by ixName, ") + label, walk,
        QStringLiteral("one ordered SELECT *"), select, 2.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int rows : {10000, 100000})
        measure(rows);
    // Read after both sizes, when their tables are gone, so this is what the process still holds
    // and not its peak.
    QTextStream(stdout) << "resident memory: " << BenchHarness::residentKb() << " kB" << Qt::endl;
    return 0;
}
