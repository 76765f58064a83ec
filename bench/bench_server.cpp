// The participant table on a PostgreSQL server (a throw-away one on this machine's socket) beside
// the table file: saving in a batch and one by one, opening up to the first record, and walking
// all records in name order, with 10,000 participants.
#include "BenchHarness.h"
#include "data/ParticipantTable.h"
#include "data/engine/Database.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int Rows = 10000;
constexpr int SingleSaves = 500;

DatabaseLocation freshLocation(QTemporaryDir& root, bool server)
{
    static int made = 0;
    const QString name = QStringLiteral("Turnier %1").arg(++made);
    Session session;
    TableMaintenance::Properties properties;
    properties.locale = TableMaintenance::GermanLocale;
    if (server) {
        const DatabaseLocation location = DatabaseLocation::onServer(PostgresServer::shared().connectionString(), name);
        TableMaintenance(session, location, ParticipantTable::tableName())
            .create(ParticipantTable::definition(), properties);
        return location;
    }
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    ParticipantTable::createFile(folder, session);
    return DatabaseLocation::inFolder(folder);
}

// Saves `rows` participants through the dataset, in one transaction or each in its own.
void save(const DatabaseLocation& location, int rows, bool batch)
{
    Session session;
    Database database(session);
    database.setLocation(location);
    Table table(database, ParticipantTable::definition());
    table.open();
    table.dataSource().disableControls();
    if (batch)
        database.startTransaction();
    for (int i = 0; i < rows; ++i) {
        table.append();
        table.setValue(QStringLiteral("Name"), QStringLiteral("Name%1").arg(i % 997));
        table.setValue(QStringLiteral("Vorname"), QStringLiteral("Kind%1").arg(i));
        table.setValue(QStringLiteral("Klasse"), QStringLiteral("%1a").arg(3 + i % 4));
        table.setValue(QStringLiteral("Jahrgang"), 2010 + i % 8);
        table.setValue(QStringLiteral("MFertig"), false);
        table.post();
    }
    if (batch)
        database.commit();
}

double openAndFirst(const DatabaseLocation& location)
{
    return BenchHarness::medianMs([&] {
        Session session;
        Database database(session);
        database.setLocation(location);
        Table table(database, ParticipantTable::definition());
        table.setIndexName(QStringLiteral("ixName"));
        table.open();
        volatile bool named = !table.value(QStringLiteral("Name")).isNull();
        Q_UNUSED(named);
    });
}

double walk(const DatabaseLocation& location)
{
    Session session;
    Database database(session);
    database.setLocation(location);
    Table table(database, ParticipantTable::definition());
    table.setIndexName(QStringLiteral("ixName"));
    table.open();
    qint64 sum = 0;
    const double ms = BenchHarness::medianMs([&] {
        for (table.first(); !table.eof(); table.next())
            sum += table.value(QStringLiteral("Name")).toString().size();
    });
    return sum > 0 ? ms : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!PostgresServer::shared().isRunning()) {
        QTextStream(stderr) << PostgresServer::shared().error() << Qt::endl;
        return 1;
    }
    QTemporaryDir root;
    const QString label = QStringLiteral("%1 rows").arg(Rows);
    DatabaseLocation file;
    DatabaseLocation server;
    // A save on the server is a few round trips through the socket: in a batch they add up, on
    // its own (as a judge station saves) it is cheaper than the file's flush to the disk.
    const double fileBatch = BenchHarness::medianMs([&] { save(file = freshLocation(root, false), Rows, true); }, 3);
    const double serverBatch = BenchHarness::medianMs([&] { save(server = freshLocation(root, true), Rows, true); }, 3);
    BenchHarness::reportAbsolute(QStringLiteral("server: saves in one batch, ") + label, serverBatch, 5000);
    BenchHarness::reportAbsolute(QStringLiteral("table file: saves in one batch, ") + label, fileBatch, 5000);

    const double fileSingle = BenchHarness::medianMs([&] { save(file, SingleSaves, false); }, 3) / SingleSaves;
    const double serverSingle = BenchHarness::medianMs([&] { save(server, SingleSaves, false); }, 3) / SingleSaves;
    BenchHarness::report(
        QStringLiteral("server: one save on its own"), serverSingle, QStringLiteral("table file"), fileSingle, 1.0);

    BenchHarness::reportAbsolute(
        QStringLiteral("server: open and first record (ixName), ") + label, openAndFirst(server), 100);
    BenchHarness::reportAbsolute(
        QStringLiteral("table file: open and first record (ixName), ") + label, openAndFirst(file), 100);
    BenchHarness::reportAbsolute(QStringLiteral("server: walk all records by ixName, ") + label, walk(server), 500);
    BenchHarness::reportAbsolute(QStringLiteral("table file: walk all records by ixName, ") + label, walk(file), 500);
    return 0;
}
