// The data module with 10,000 and 100,000 participants: posting with the scoring rules against
// plain prepared INSERTs of the same rows, the recalculation against one plain UPDATE pass,
// opening a tournament up to its first record, and loading the group list; in a data folder,
// then on a PostgreSQL server (a throw-away one on this machine's socket).
#include "BenchHarness.h"
#include "BenchServer.h"
#include "BenchTournament.h"
#include "data/ParticipantCommands.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "data/engine/Connection.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/Session.h"
#include "environment/ProgramEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {
struct Pupil
{
    QString name;
    QString vorname;
    QString klasse;
    QString geschlecht;
    // Runs from 2010 to 2017; plainUpdate subtracts it from 2026 to find the group digit.
    int jahrgang;
    int a1;
    int a4;
};

// Depends on the number alone, so both sides of the comparison write the same people. Pupil 2
// takes surname 15838 % 14 = 4 and becomes Weber2, Kind2, 5c, M, 2012, with 2 for A1 and 2 for A4.
Pupil pupil(int i)
{
    static const QStringList surnames = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                         "Becker", "Schulz", "Hoffmann", "Schröder", "Krüger", "Köhler", "Weiß"};
    return {surnames[(i * 7919) % surnames.size()] + QString::number(i % 97), QStringLiteral("Kind%1").arg(i),
            QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar('a' + i % 3)),
            i % 2 ? QStringLiteral("W") : QStringLiteral("M"), 2010 + i % 8, i % 7, i % 11};
}

// Needs an open tournament. Group and point columns are not set here, while plainInserts hands
// them over ready-made; that difference is what the ratio shows.
void postWithScoring(int rows)
{
    TournamentData& dm = tournamentData();
    Table& t = dm.table();
    t.dataSource().disableControls();
    // The rows share one transaction as in plainInserts, so the comparison is not one of commit
    // counts.
    dm.database().startTransaction();
    for (int i = 0; i < rows; ++i) {
        const Pupil p = pupil(i);
        t.append();
        t.setValue(QStringLiteral("Name"), p.name);
        t.setValue(QStringLiteral("Vorname"), p.vorname);
        t.setValue(QStringLiteral("Klasse"), p.klasse);
        t.setValue(QStringLiteral("Geschlecht"), p.geschlecht);
        t.setValue(QStringLiteral("Jahrgang"), p.jahrgang);
        t.setValue(QStringLiteral("A1"), p.a1 % 7);
        t.setValue(QStringLiteral("A4"), p.a4);
        t.post();
    }
    dm.database().commit();
    t.dataSource().enableControls();
}

// A tournament with an empty table dated 12.06.2026, in the data folder or on the server.
void createTournament(const QString& name)
{
    ProgramEnvironment& env = programEnvironment();
    if (env.run.onServer)
        tournamentData().createServerDatabase(env.server, name, QDate(2026, 6, 12));
    else
        BenchTournament::create(name);
}

// A connection of its own to the tournament's table, past the tournament data.
std::unique_ptr<Connection> openTable(const QString& name, Session& session)
{
    const ProgramEnvironment& env = programEnvironment();
    if (env.run.onServer)
        return ServerConnection::open(BenchServer::connectionString(), name, session, {});
    return Connection::open(env.dataFolder() + name + QLatin1Char('/') + ParticipantTable::fileName(), session, {});
}

void plainInserts(const QString& name, int rows)
{
    Session session;
    auto connection = openTable(name, session);
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Turnierdatum, Jahrgang, Geschlecht, MFertig, "
                       "MDruck, Name, Vorname, Klasse, A1, A4, Gruppe, Punkte_Aufgaben, "
                       "Punkte_Summe) VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)"));
    connection->transaction([&] {
        for (int i = 0; i < rows; ++i) {
            const Pupil p = pupil(i);
            const int sum = p.a1 % 7 + p.a4;
            insert.bindAll({QStringLiteral("2026-06-12"), p.jahrgang, p.geschlecht, p.name, p.vorname, p.klasse,
                            p.a1 % 7, p.a4, p.geschlecht + QStringLiteral(" 2"), sum, sum});
            insert.step();
        }
    });
}

// SQL both engines read alike.
void plainUpdate(const QString& name)
{
    Session session;
    auto connection = openTable(name, session);
    connection->transaction([&] {
        connection->exec(QStringLiteral(
            "UPDATE turnierdaten SET Gruppe = Geschlecht || ' ' || CASE WHEN 2026 - Jahrgang IN (8, 9) THEN '1' "
            "WHEN 2026 - Jahrgang IN (10, 11) THEN '2' WHEN 2026 - Jahrgang BETWEEN 12 AND 15 THEN '3' ELSE '' END, "
            "Punkte_Aufgaben = NULLIF(COALESCE(A1,0)+COALESCE(A2,0)+COALESCE(A3,0)+COALESCE(A4,0)+COALESCE(A5,0)"
            "+COALESCE(A6,0)+COALESCE(A7,0)+COALESCE(A8,0)+COALESCE(Zahl,0), 0), Punkte_Summe = "
            "NULLIF(COALESCE(A1,0)+COALESCE(A2,0)+COALESCE(A3,0)+COALESCE(A4,0)+COALESCE(A5,0)+COALESCE(A6,0)"
            "+COALESCE(A7,0)+COALESCE(A8,0)+COALESCE(Zahl,0)+COALESCE(Punkte_FKontrolle,0), 0)"));
    });
}

// For work that changes its tournament: a second run of the inserts would add the same rows again.
// The median of one sample is that sample.
double once(const std::function<void()>& work)
{
    return BenchHarness::medianMs(work, 1);
}

// The recalculation within `recalculationFactor` of the plain UPDATE, opening within openingMs.
void measure(int rows, double recalculationFactor, double openingMs)
{
    ProgramEnvironment& env = programEnvironment();
    const QString label = QStringLiteral(" (%1 participants%2)")
                              .arg(rows)
                              .arg(env.run.onServer ? QStringLiteral(", server") : QString());

    const QString baseline = QStringLiteral("Baseline%1").arg(rows);
    createTournament(baseline);
    const double inserts = once([&] { plainInserts(baseline, rows); });
    createTournament(QStringLiteral("Turnier%1").arg(rows));
    env.run.databaseName = QStringLiteral("Turnier%1").arg(rows);
    tournamentData().openDatabase(false);
    const double posting = once([&] { postWithScoring(rows); });
    BenchHarness::report(QStringLiteral("post with scoring") + label, posting, QStringLiteral("prepared INSERTs"),
                         inserts, 3.0);

    const double update = once([&] { plainUpdate(baseline); });
    tournamentData().settings().year = 2027;
    const double recalculation = once([] { ParticipantCommands(tournamentData()).recalculateAll(); });
    BenchHarness::report(QStringLiteral("RecalculateAll") + label, recalculation, QStringLiteral("one UPDATE pass"),
        update, recalculationFactor);

    tournamentData().closeDatabase();
    const double opening = BenchHarness::medianMs([] {
        tournamentData().openDatabase(false);
        tournamentData().table().first();
    });
    BenchHarness::reportAbsolute(QStringLiteral("open up to first record") + label, opening, openingMs);
    const double groups = BenchHarness::medianMs([] { tournamentData().lists().loadGroups(); });
    BenchHarness::reportAbsolute(QStringLiteral("LoadGruppen") + label, groups, 100);
    tournamentData().closeDatabase();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    measure(10000, 1.5, 100);
    measure(100000, 1.5, 100);

    if (!BenchServer::start())
        return 1;
    BenchServer::useForTournaments();
    // The server sends every record through its socket: within twice one UPDATE there, and the
    // first record on the screen within 200 ms.
    measure(10000, 2.0, 200);
    measure(100000, 2.0, 200);
    return 0;
}
