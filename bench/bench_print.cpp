// The result list by age group for 1,000 and 10,000 participants: the time to the first page,
// preparing every page, and writing the PDF, beside drawing the same strings at the same
// positions straight onto a QPdfWriter; and the whole `pedalo-cli print` of 10,000 participants
// beside LibreOffice headless turning a CSV of the same rows into a PDF.
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/engine/Session.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "print/ListPrint.h"
#include "print/report/ReportPainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <vector>

namespace {

// Leaves the program-wide tournament data open on the new tournament; measure() closes it. The
// name is put into the environment first, because openDatabase() is not given one.
void createTournament(const QString& name, int rows)
{
    BenchTournament::create(name);
    programEnvironment().run.databaseName = name;
    tournamentData().openDatabase(false);
    tournamentData().database().startTransaction();
    for (int i = 0; i < rows; ++i) {
        // Row 29, for example: "Schneider29", "Kind29", class "4a", sex "W", group "W 3", 1 + 6 =
        // 7 points and 22.9 seconds. The stored sum has to repeat the two partial scores, as the
        // insert writes all three separately.
        const QString sex = i % 2 ? QStringLiteral("W") : QStringLiteral("M");
        tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Geschlecht, Gruppe, "
                           "Punkte_FKontrolle, Punkte_Aufgaben, Punkte_Summe, Zeit_S) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Schneider%1").arg(i % 97), QStringLiteral("Kind%1").arg(i),
                QStringLiteral("%1a").arg(3 + i % 4), sex, sex + QStringLiteral(" %1").arg(1 + i % 3), i % 2, i % 23,
                i % 2 + i % 23, 20.0 + (i % 50) / 10.0});
    }
    tournamentData().database().commit();
}

// What a hand-written list would do: every text and line of the prepared pages drawn directly.
void drawStraight(const PreparedReport& report, const QString& fileName)
{
    QPdfWriter writer(fileName);
    // The resolution is set before the painter starts on the writer. Without margins, positions
    // count from the edge of the sheet, as the prepared items do. Their rectangles are in
    // millimetres: at 600 / 25.4, about 23.62 dots each, 10 mm become about 236 dots.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    const double scale = 600 / 25.4;
    bool first = true;
    for (const ReportPage& page : report.pages) {
        // The writer already starts with a page, so a call before the first one would leave an
        // empty sheet in front.
        if (!first)
            writer.newPage();
        first = false;
        for (const ReportItem& item : page.items) {
            const QRectF r(item.rect.topLeft() * scale, item.rect.size() * scale);
            if (item.kind == ReportItem::Kind::Text) {
                painter.setFont(item.font);
                painter.setPen(item.color);
                painter.drawText(r, item.alignment | Qt::AlignTop, item.text);
            } else if (item.kind == ReportItem::Kind::Line) {
                painter.setPen(QPen(item.color, item.lineWidthMm * scale));
                // A line item is the diagonal of its rectangle; with height 0 it comes out
                // horizontal.
                painter.drawLine(r.topLeft(), r.bottomRight());
            } else {
                painter.fillRect(r, item.color);
            }
        }
    }
}

// Times in milliseconds. firstPage is contained in prepare, as both start from a new generator,
// while pdf covers only the writing of finished pages; the full cost is therefore prepare + pdf.
struct Figures
{
    double firstPage;
    double prepare;
    double pdf;
    double baseline;
};

Figures measure(int rows, const QString& folder)
{
    const ListEntry& entry = *ListCatalog::find(QStringLiteral("Auswertung nach Altersgruppen"));
    createTournament(QStringLiteral("Turnier%1").arg(rows), rows);
    Figures figures {};
    CommandResult prepared;
    figures.firstPage
        = BenchHarness::medianMs([&] { ListPrint::prepare(tournamentData(), entry, prepared)->generateNextPage(); });
    figures.prepare = BenchHarness::medianMs([&] { ListPrint::prepare(tournamentData(), entry, prepared)->generateAll(); });
    const auto generator = ListPrint::prepare(tournamentData(), entry, prepared);
    generator->generateAll();
    const QString pdf = folder + QStringLiteral("/liste.pdf");
    figures.pdf = BenchHarness::medianMs(
        [&] { ReportPainter::writePdf(generator->prepared(), pdf, programEnvironment().dataFolder()); });
    figures.baseline = BenchHarness::medianMs([&] { drawStraight(generator->prepared(), pdf); });
    tournamentData().closeDatabase();
    const QString label = QStringLiteral(" (%1 participants, %2 pages)").arg(rows).arg(generator->pageCount());
    BenchHarness::reportAbsolute(QStringLiteral("result list: first page available") + label, figures.firstPage, 50);
    BenchHarness::report(QStringLiteral("result list: prepare and write PDF") + label, figures.prepare + figures.pdf,
        QStringLiteral("strings drawn straight into a PDF"), figures.baseline, 1.2);
    return figures;
}

// Wall time of one run of a program, from its start to its end; negative when it failed.
double runMs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // What they say would only clutter the figures.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1.0;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of `runs` runs after one that is not counted (it fills the caches and, for
// LibreOffice, creates its profile); negative when a run failed.
double medianRunMs(const QString& program, const QStringList& arguments, int runs)
{
    if (runMs(program, arguments) < 0)
        return -1.0;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double time = runMs(program, arguments);
        if (time < 0)
            return -1.0;
        times.push_back(time);
    }
    return BenchHarness::median(times);
}

// The command line against an office suite: the list of `rows` participants from the tournament
// to a PDF, beside LibreOffice converting the exported CSV of the same rows.
void compareWithLibreOffice(int rows, const QString& folder)
{
    const QString name = QStringLiteral(" (%1 participants)").arg(rows);
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/pedalo-cli");
    const QStringList common = {QStringLiteral("--data-folder"), programEnvironment().dataFolder(),
        QStringLiteral("--db"), QStringLiteral("Turnier%1").arg(rows)};
    const QString csv = folder + QStringLiteral("/liste.csv");
    if (runMs(cli, QStringList {QStringLiteral("export")} + common + QStringList {QStringLiteral("--csv"), csv}) < 0) {
        QTextStream(stdout) << "list to PDF against LibreOffice" << name << ": FAILED, pedalo-cli export did not run"
                            << Qt::endl;
        return;
    }
    const double ours = medianRunMs(cli,
        QStringList {QStringLiteral("print")} + common
            + QStringList {QStringLiteral("Auswertung nach Altersgruppen"), QStringLiteral("--pdf"),
                folder + QStringLiteral("/cli.pdf")},
        5);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        QTextStream(stdout) << "list to PDF against LibreOffice" << name << ": " << QString::number(ours, 'f', 2)
                            << " ms; skipped, LibreOffice (soffice) is not installed" << Qt::endl;
        return;
    }
    // Its own profile, so that a running office or a user's settings play no part.
    const double theirs = medianRunMs(office,
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/office")).toString(),
            QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1"), QStringLiteral("--convert-to"),
            QStringLiteral("pdf"), QStringLiteral("--outdir"), folder + QStringLiteral("/office-pdf"), csv},
        3);
    if (ours < 0 || theirs < 0) {
        QTextStream(stdout) << "list to PDF against LibreOffice" << name << ": FAILED, "
                            << (ours < 0 ? "pedalo-cli print" : "soffice --convert-to pdf") << " did not run"
                            << Qt::endl;
        return;
    }
    BenchHarness::reportFaster(QStringLiteral("pedalo-cli print of the result list to PDF") + name, ours,
        QStringLiteral("LibreOffice headless, CSV of the same rows to PDF"), theirs, 3.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    const Figures small = measure(1000, root.path());
    const Figures large = measure(10000, root.path());
    // Linear: ten times the participants should cost about ten times as much, not more.
    BenchHarness::report(QStringLiteral("result list: prepare + PDF, 10,000 vs 10 x 1,000"), large.prepare + large.pdf,
        QStringLiteral("10 x the 1,000 figure"), 10 * (small.prepare + small.pdf), 1.3);
    compareWithLibreOffice(10000, root.path());
    return 0;
}
