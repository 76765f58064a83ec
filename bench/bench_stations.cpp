// Judge stations saving at once: 4 and 8 station processes on one tournament of 10,000
// participants, each saving the points of its own task for random riders for 30 seconds (or
// PEDALO_BENCH_STATION_SECONDS); the tournament in a data folder, then on a PostgreSQL server (a
// throw-away one on this machine's socket). Reports saves per second in total, the 95th percentile of the
// time one save took (from finding the rider to the save reported, retries after another
// station's change included), and what a check afterwards finds wrong: a save reported that the
// table does not hold, a rider twice or missing, a rider whose sums do not match his points.
//   bench_stations                      runs the benchmark
//   bench_stations --station FOLDER DATABASE FIELD SECONDS SEED [SERVER]   is one station, on
//                                       the server of the connection string SERVER if given
#include "BenchHarness.h"
#include "BenchServer.h"
#include "BenchTournament.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "support/ResultsStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {
const QString tournamentName = QStringLiteral("Stationen");
constexpr int riderCount = 10000;

// Prints "saved RIDER VALUE MICROSECONDS ATTEMPTS" for every save reported, "failed RIDER TEXT"
// otherwise.
int runStation(const QStringList& arguments)
{
    const QString field = arguments.at(4);
    const int seconds = arguments.at(5).toInt();
    QRandomGenerator random(arguments.at(6).toUInt());

    ResultsStation station(arguments.at(2), arguments.at(3));
    if (arguments.size() == 8 && !station.useServer(arguments.at(7), nullptr))
        return 2;
    if (!station.open())
        return 1;
    const std::vector<qint64>& riders = station.riders();

    QTextStream out(stdout);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < seconds * 1000) {
        const qint64 rider = riders.at(random.bounded(int(riders.size())));
        const int value = random.bounded(0, 7);
        QElapsedTimer took;
        took.start();
        bool saved = false;
        int attempt = 0;
        // Another station's save of the same rider sends this one back to read him again, as
        // it sends the judge back to type the points again.
        for (; attempt < 10 && !saved; ++attempt) {
            saved = station.save(rider, field, value);
            if (saved)
                break;
            if (!station.said().contains(QStringLiteral("von einem anderen Benutzer")))
                break;
            station.readAgain();
        }
        if (saved)
            out << "saved " << rider << ' ' << value << ' ' << took.nsecsElapsed() / 1000 << ' ' << attempt + 1 << '\n';
        else
            out << "failed " << rider << ' ' << station.said().simplified() << '\n';
        // Printed at once, so that a station that crashes has told every save it made.
        out.flush();
    }
    out.flush();
    station.close();
    return 0;
}

void fillTournament()
{
    TournamentData& data = tournamentData();
    programEnvironment().run.databaseName = tournamentName;
    data.openDatabase(false);
    Table& table = data.table();
    table.dataSource().disableControls();
    data.database().startTransaction();
    for (int i = 0; i < riderCount; ++i) {
        table.append();
        table.setValue(QStringLiteral("Name"), QStringLiteral("Fahrer%1").arg(i));
        table.setValue(QStringLiteral("Vorname"), QStringLiteral("Kind%1").arg(i));
        table.setValue(QStringLiteral("Klasse"), QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar('a' + i % 3)));
        table.setValue(QStringLiteral("Geschlecht"), i % 2 ? QStringLiteral("W") : QStringLiteral("M"));
        table.setValue(QStringLiteral("Jahrgang"), 2010 + i % 8);
        table.post();
    }
    data.database().commit();
    table.dataSource().enableControls();
    data.closeDatabase();
}

struct StationRun
{
    std::vector<double> latenciesMs;
    // The last value each station reported saved, by field and rider.
    QHash<QString, QHash<qint64, int>> lastSaved;
    int failed = 0;
    // Saves that had to read the rider again because another station had saved him meanwhile.
    int retried = 0;
    QString firstFailure;
};

StationRun runStations(int stations, int seconds)
{
    StationRun run;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int s = 0; s < stations; ++s) {
        auto process = std::make_unique<QProcess>();
        QStringList arguments {QStringLiteral("--station"), programEnvironment().dataFolder(), tournamentName,
            QStringLiteral("A%1").arg(s + 1), QString::number(seconds), QString::number(1000 + s)};
        if (programEnvironment().run.onServer)
            arguments << BenchServer::connectionString();
        process->start(QCoreApplication::applicationFilePath(), arguments);
        processes.push_back(std::move(process));
    }
    for (int s = 0; s < stations; ++s) {
        QProcess& process = *processes[s];
        process.waitForFinished(seconds * 1000 + 120000);
        const QString field = QStringLiteral("A%1").arg(s + 1);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.value(0) == QLatin1String("saved") && parts.size() == 5) {
                run.lastSaved[field][parts[1].toLongLong()] = parts[2].toInt();
                run.latenciesMs.push_back(parts[3].toDouble() / 1000.0);
                if (parts[4].toInt() > 1)
                    ++run.retried;
            } else if (parts.value(0) == QLatin1String("failed")) {
                ++run.failed;
                if (run.firstFailure.isEmpty())
                    run.firstFailure = line;
            }
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ++run.failed;
            // A station that crashed lost the saves it had not printed yet; what it said last tells why.
            const QStringList said
                = QString::fromUtf8(process.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
            run.firstFailure
                = QStringLiteral("station %1 %2 %3: %4")
                      .arg(s + 1)
                      .arg(process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed with signal")
                                                                       : QStringLiteral("ended with"))
                      .arg(process.exitCode())
                      .arg(said.mid(std::max<qsizetype>(0, said.size() - 3)).join(QStringLiteral(" / ")));
        }
    }
    return run;
}

// What the table holds against what the stations reported.
struct Check
{
    int lost = 0;
    int riders = 0;
    int badSums = 0;
};

Check checkTable(const StationRun& run)
{
    Check check;
    TournamentData& data = tournamentData();
    data.openDatabase(false);
    Table& table = data.table();
    QSet<qint64> seen;
    for (table.first(); !table.eof(); table.next()) {
        const qint64 rider = table.value(QStringLiteral("Startnummer")).toLongLong();
        if (!seen.contains(rider))
            ++check.riders;
        seen.insert(rider);
        int points = 0;
        for (int task = 1; task <= 8; ++task) {
            const QString field = QStringLiteral("A%1").arg(task);
            const QVariant stored = table.value(field);
            points += stored.toInt();
            const auto reported = run.lastSaved.value(field).constFind(rider);
            if (reported != run.lastSaved.value(field).constEnd() && (stored.isNull() || stored.toInt() != *reported))
                ++check.lost;
        }
        const QVariant sum = table.value(QStringLiteral("Punkte_Aufgaben"));
        if ((points == 0 && !sum.isNull() && sum.toInt() != 0) || (points != 0 && sum.toInt() != points))
            ++check.badSums;
    }
    if (seen.size() != table.recordCount())
        check.riders = -1;
    data.closeDatabase();
    return check;
}

void clearResults()
{
    TournamentData& data = tournamentData();
    data.openDatabase(false);
    data.database().connection().exec(QStringLiteral(
        "UPDATE turnierdaten SET A1 = NULL, A2 = NULL, A3 = NULL, A4 = NULL, A5 = NULL, A6 = NULL, A7 = NULL, "
        "A8 = NULL, Punkte_Aufgaben = NULL, Punkte_Summe = NULL"));
    data.closeDatabase();
}

void measure(int stations, int seconds)
{
    clearResults();
    const StationRun run = runStations(stations, seconds);
    const Check check = checkTable(run);
    const double p95 = run.latenciesMs.empty() ? 0 : [&] {
        std::vector<double> sorted = run.latenciesMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(sorted.size() * 0.95))];
    }();
    const QString label
        = QStringLiteral(" (%1, %2 stations, %3 participants)")
              .arg(programEnvironment().run.onServer ? QStringLiteral("server") : QStringLiteral("file engine"))
              .arg(stations)
              .arg(riderCount);
    std::printf("%-70s %8.1f saves/s in total, %d saves, %d read again after another station's save\n",
        qPrintable(QStringLiteral("saving") + label), run.latenciesMs.size() / double(seconds),
        int(run.latenciesMs.size()), run.retried);
    BenchHarness::reportAbsolute(QStringLiteral("p95 save") + label, p95, 20);
    std::printf("%-70s lost %d, riders %d of %d, wrong sums %d, failed saves %d %s\n",
        qPrintable(QStringLiteral("check") + label), check.lost, check.riders, riderCount, check.badSums, run.failed,
        qPrintable(run.firstFailure));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--station"))
        return arguments.size() == 7 || arguments.size() == 8 ? runStation(arguments) : 2;

    const int seconds = qEnvironmentVariableIntValue("PEDALO_BENCH_STATION_SECONDS") > 0
        ? qEnvironmentVariableIntValue("PEDALO_BENCH_STATION_SECONDS")
        : 30;
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    BenchTournament::create(tournamentName);
    fillTournament();
    for (const int stations : {4, 8})
        measure(stations, seconds);

    if (!BenchServer::start())
        return 1;
    BenchServer::useForTournaments();
    ProgramEnvironment& env = programEnvironment();
    if (!tournamentData().createServerDatabase(env.server, tournamentName, QDate(2026, 6, 12)).succeeded())
        return 1;
    fillTournament();
    for (const int stations : {4, 8})
        measure(stations, seconds);
    return 0;
}
