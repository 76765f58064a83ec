// The tournament status for 10,000 participants: counted again after one save, with the window's
// tables filled, beside the count alone; and the task statistics, counted and as a page.
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "print/ListPrint.h"
#include "print/TaskStatistics.h"
#include "status/ResultPrintMarks.h"
#include "status/StatusCounter.h"
#include "status/gui/StatusWindow.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Half of them have ridden, in six age groups and forty classes.
void createTournament(const QString& name, int rows)
{
    BenchTournament::create(name);
    programEnvironment().run.databaseName = name;
    tournamentData().openDatabase(false);
    tournamentData().database().startTransaction();
    for (int i = 0; i < rows; ++i) {
        const QString sex = i % 2 ? QStringLiteral("W") : QStringLiteral("M");
        const bool ridden = i % 4 < 2;
        tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Geschlecht, Gruppe, A1, "
                           "Punkte_Aufgaben, Punkte_Summe, Zeit_S) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Schneider%1").arg(i % 97), QStringLiteral("Kind%1").arg(i),
                QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar(u'a' + i % 10)), sex,
                sex + QStringLiteral(" %1").arg(1 + i % 3), ridden ? QVariant(i % 6) : QVariant(),
                ridden ? QVariant(i % 6) : QVariant(), ridden ? QVariant(i % 6) : QVariant(),
                ridden ? QVariant(20.0 + (i % 50) / 10.0) : QVariant()});
    }
    tournamentData().database().commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    const int rows = 10000;
    createTournament(QStringLiteral("Stand"), rows);

    const double count = BenchHarness::medianMs([] { StatusCounter::count(tournamentData().lists()); }, 11);
    // What the button for the groups changed since their last printout reads on every click.
    const double marks = BenchHarness::medianMs([] { ResultPrintMarks::current(tournamentData().lists()); }, 5);
    const double statistics = BenchHarness::medianMs([] { TaskStatistics::count(tournamentData().lists()); }, 11);
    const double statisticsPage = BenchHarness::medianMs(
        [] {
            CommandResult result;
            ListPrint::prepare(tournamentData(), ListCatalog::entry(ListKind::TaskStatistics), result)->generateAll();
        },
        5);
    StatusWindow window(tournamentData(), silentPrompter());
    window.showStatus();
    const double refresh = BenchHarness::medianMs([&window] { window.refresh(); }, 11);

    // One rider's time changes and is saved: the shown window counts again on the save's signal.
    // The rows were written past the table: it reads them again first.
    Table& table = tournamentData().table();
    table.refresh();
    table.first();
    int step = 0;
    const double save = BenchHarness::medianMs(
        [&] {
            table.edit();
            table.setValue(QStringLiteral("Zeit_S"), 20.0 + (++step % 10));
            table.post();
        },
        11);
    window.hide();
    const double saveAlone = BenchHarness::medianMs(
        [&] {
            table.edit();
            table.setValue(QStringLiteral("Zeit_S"), 20.0 + (++step % 10));
            table.post();
        },
        11);
    tournamentData().closeDatabase();

    const QString label = QStringLiteral(" (%1 participants)").arg(rows);
    BenchHarness::reportAbsolute(QStringLiteral("status: count") + label, count, 20);
    BenchHarness::reportAbsolute(QStringLiteral("status: window counted and filled again") + label, refresh, 20);
    BenchHarness::reportAbsolute(QStringLiteral("status: print marks of every group") + label, marks, 100);
    BenchHarness::reportAbsolute(
        QStringLiteral("status: what one save adds with the window shown") + label, save - saveAlone, 20);
    BenchHarness::reportAbsolute(QStringLiteral("task statistics: counted") + label, statistics, 50);
    BenchHarness::reportAbsolute(QStringLiteral("task statistics: page prepared") + label, statisticsPage, 100);

    return 0;
}
