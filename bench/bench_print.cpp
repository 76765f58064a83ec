// The result list by age group for 1,000 and 10,000 participants: the time to the first page,
// preparing every page, and writing the PDF, beside drawing the same strings at the same
// positions straight onto a QPdfWriter.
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
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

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
    // The result is dereferenced unchecked, so the title must be one the catalog knows.
    const ListEntry& entry = *ListCatalog::find(QStringLiteral("Auswertung nach Altersgruppen"));
    createTournament(QStringLiteral("Turnier%1").arg(rows), rows);
    Figures figures {};
    CommandResult prepared;
    // Each repetition prepares a new generator; one that is reused would already have its first
    // page.
    figures.firstPage
        = BenchHarness::medianMs([&] { ListPrint::prepare(tournamentData(), entry, prepared)->generateNextPage(); });
    figures.prepare = BenchHarness::medianMs([&] { ListPrint::prepare(tournamentData(), entry, prepared)->generateAll(); });
    // This generator is filled outside the measurements, so that the PDF writer and the baseline
    // work on the very same pages. Both write to the same file, one after the other.
    const auto generator = ListPrint::prepare(tournamentData(), entry, prepared);
    generator->generateAll();
    const QString pdf = folder + QStringLiteral("/liste.pdf");
    figures.pdf = BenchHarness::medianMs(
        [&] { ReportPainter::writePdf(generator->prepared(), pdf, programEnvironment().dataFolder()); });
    figures.baseline = BenchHarness::medianMs([&] { drawStraight(generator->prepared(), pdf); });
    tournamentData().closeDatabase();
    const QString label = QStringLiteral(" (%1 participants, %2 pages)").arg(rows).arg(generator->pageCount());
    BenchHarness::reportAbsolute(QStringLiteral("result list: first page available") + label, figures.firstPage, 100);
    BenchHarness::report(QStringLiteral("result list: prepare and write PDF") + label, figures.prepare + figures.pdf,
        QStringLiteral("strings drawn straight into a PDF"), figures.baseline, 2.0);
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    // The two sizes run one after the other, since both go through the one tournamentData(). If
    // the small list takes 50 ms in total, the large one is compared with 500 ms.
    const Figures small = measure(1000, root.path());
    const Figures large = measure(10000, root.path());
    // Linear: ten times the participants should cost about ten times as much, not more.
    BenchHarness::report(QStringLiteral("result list: prepare + PDF, 10,000 vs 10 x 1,000"), large.prepare + large.pdf,
        QStringLiteral("10 x the 1,000 figure"), 10 * (small.prepare + small.pdf), 1.3);
    return 0;
}
