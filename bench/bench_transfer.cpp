// A tournament of 10,000 participants copied onto a PostgreSQL server (a throw-away one on this
// machine's socket) and fetched back into a new folder: the whole command each time, with its
// checks, its one transaction on the server and its work folder in the data folder.
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/ParticipantTable.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "dbadmin/TournamentTransfer.h"
#include "environment/ProgramEnvironment.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
constexpr int Rows = 10000;

void fill(const QString& folder)
{
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Turnierdatum, Jahrgang, Geschlecht, MFertig, MDruck, Name, Vorname, "
                       "Klasse, A1, A4, Zeit_S, Gruppe) VALUES ('2026-06-12', ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?)"));
    connection->transaction([&] {
        for (int i = 0; i < Rows; ++i) {
            insert.bindAll(
                {2010 + i % 8, i % 2 ? QStringLiteral("W") : QStringLiteral("M"), QStringLiteral("Name%1").arg(i % 977),
                    QStringLiteral("Kind%1").arg(i), QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar(u'a' + i % 3)),
                    i % 7, i % 11, 15.0 + (i % 400) / 10.0, QStringLiteral("M %1").arg(i % 5)});
            insert.step();
        }
    });
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PostgresServer& postgres = PostgresServer::shared();
    QString error;
    if (!postgres.isRunning() || !postgres.execute(QStringLiteral("CREATE DATABASE pedalo_bench_transfer"), &error)) {
        QTextStream(stderr) << postgres.error() << error << Qt::endl;
        return 1;
    }
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path() + QStringLiteral("/Daten"));
    fill(BenchTournament::create(QStringLiteral("Bench")));
    const ServerAddress server {
        postgres.socketFolder(), postgres.port(), QStringLiteral("pedalo_bench_transfer"), postgres.superuser()};
    Session session;
    TournamentTransfer transfer(session, programEnvironment());

    int pushes = 0;
    bool copied = true;
    const double push = BenchHarness::medianMs(
        [&] {
            copied = transfer.toServer(QStringLiteral("Bench"), server, QStringLiteral("Bench %1").arg(++pushes))
                         .succeeded()
                && copied;
        },
        3);
    int pulls = 0;
    const double pull = BenchHarness::medianMs(
        [&] {
            copied = transfer.fromServer(server, QStringLiteral("Bench 1"), QStringLiteral("Geholt %1").arg(++pulls))
                         .succeeded()
                && copied;
        },
        3);
    if (!copied) {
        QTextStream(stderr) << "bench_transfer: a copy failed" << Qt::endl;
        return 1;
    }
    BenchHarness::reportAbsolute(QStringLiteral("push to the server, 10,000 participants"), push, 5000);
    BenchHarness::reportAbsolute(QStringLiteral("pull from the server, 10,000 participants"), pull, 5000);
    return 0;
}
