// The main window with 100,000 participants: opening it on the database, group filter on and off,
// each sort order, and scrolling the grid from the first to the last row page by page.
#include "app/MainWindow.h"
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {
// The report labels spell out 100,000 as text, so they have to change together with this number.
constexpr int participants = 100000;

void createTournament(const QString& name)
{
    // The rows go into the participant table through a connection of their own, not through
    // tournamentData(). On return the statement is destroyed first, then the connection, then its
    // session, so none of them is still open when the window starts.
    const QString folder = BenchTournament::create(name);
    Session session;
    auto connection = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, {});
    Connection::Statement insert(*connection,
        QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Geschlecht, Jahrgang, "
                       "Gruppe, Punkte_Summe, MFertig, MDruck) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"));
    static const QStringList surnames = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Becker",
                                         "Schröder", "Krüger", "Köhler", "Weiß", "Ähm", "Zander", "Albers"};
    connection->transaction([&] {
        for (int i = 0; i < participants; ++i) {
            // Row 5, for example: 5 * 7919 % 14 = 3 gives "Fischer5", followed by "Kind5", class
            // "4c", sex "W", year 2017, group "W 3" and 5 points. 7919 shares no factor with the
            // 14 surnames, so neighbouring rows run through all of them, and the largest product,
            // about 792 million, still fits an int.
            const QString sex = i % 2 ? QStringLiteral("W") : QStringLiteral("M");
            insert.bindAll({surnames[(i * 7919) % surnames.size()] + QString::number(i % 997),
                QStringLiteral("Kind%1").arg(i), QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar('a' + i % 3)), sex,
                2012 + i % 6, sex + QLatin1Char(' ') + QString::number(1 + i % 3), i % 40});
            insert.step();
        }
    });
}

double timed(const std::function<void()>& work)
{
    // A single run, in milliseconds. Pending events are processed before the clock is read, so
    // repaints and layouts that the work only queued count as well.
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    // HOME has to point to the temporary folder before the environment is built, as paths derived
    // from it are fixed from then on.
    qputenv("HOME", QFile::encodeName(home.path()));
    programEnvironment() = ProgramEnvironment(QCoreApplication::applicationFilePath());
    programEnvironment().build();
    ProgramSettings(programEnvironment()).load();
    createTournament(QStringLiteral("Gross"));
    programEnvironment().run.databaseName = QStringLiteral("Gross");
    ProgramSettings(programEnvironment()).save();

    std::unique_ptr<MainWindow> window;
    // The window is created inside the measurement but owned outside it, because all later figures
    // use the same open window.
    const double opening = timed([&] {
        window = std::make_unique<MainWindow>(tournamentData(), programEnvironment(), silentPrompter());
        window->start();
        window->resize(900, 700);
        window->show();
    });
    BenchHarness::reportAbsolute(QStringLiteral("open main window on 100,000 participants"), opening, 100);

    // findChild() finds these widgets and actions by object name and returns null for an unknown
    // one, so the names must match the window's. Of the rows created above, 16,667 are in group "W
    // 2" (i % 6 == 1).
    QLineEdit* filter = window->findChild<QComboBox*>(QStringLiteral("groupFilter"))->lineEdit();
    BenchHarness::reportAbsolute(QStringLiteral("apply group filter"),
                                 timed([&] { filter->setText(QStringLiteral("W 2")); }), 100);
    BenchHarness::reportAbsolute(QStringLiteral("remove group filter"),
                                 timed([&] { filter->setText(QStringLiteral("<alle>")); }), 100);
    const std::pair<const char*, const char*> orders[] = {{"Name", "sortByNameAction"},
                                                          {"Klasse", "sortByClassAction"},
                                                          {"Gruppe", "sortByGroupAction"},
                                                          {"Startnummer", "sortByStartNumberAction"}};
    for (const auto& [order, objectName] : orders) {
        QAction* entry = window->findChild<QAction*>(QLatin1String(objectName));
        BenchHarness::reportAbsolute(
            QStringLiteral("sort by ") + QLatin1String(order), timed([&] { entry->trigger(); }), 100);
    }

    QScrollBar* scroll = window->grid()->verticalScrollBar();
    int pages = 0;
    // repaint() draws at once, whereas update() would merge the steps into fewer paints. With a
    // maximum of 99,980 and a page step of 20 this makes 5,000 pages; value 0 counts too, so the
    // division below has at least one page.
    const double scrolling = timed([&] {
        for (int value = 0; value <= scroll->maximum(); value += scroll->pageStep()) {
            scroll->setValue(value);
            window->grid()->viewport()->repaint();
            ++pages;
        }
    });
    BenchHarness::reportAbsolute(QStringLiteral("scroll one page (%1 pages)").arg(pages), scrolling / pages, 10);
    QTextStream(stdout) << QStringLiteral("resident memory: %1 MB (target < 150 MB)")
                               .arg(BenchHarness::residentKb() / 1024)
                        << Qt::endl;
    window->close();
    return 0;
}
