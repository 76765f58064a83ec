// 1,000 certificates from the default template: selecting the participants, preparing the pages
// and writing the PDF, beside drawing the same texts at the same places straight onto a QPdfWriter;
// how soon the preview of all of them shows its first page; and how much memory the prepared
// pages hold.
#include "BenchHarness.h"
#include "BenchTournament.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/certificate/CertificatePrint.h"
#include "print/gui/CertificatePreviewWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// Leaves the new tournament open, since everything main measures works on it. The database name
// has to be set before openDatabase, which is not given one.
void createTournament(int rows)
{
    BenchTournament::create(QStringLiteral("Urkunden"));
    programEnvironment().run.databaseName = QStringLiteral("Urkunden");
    tournamentData().openDatabase(false);
    // One transaction around all rows spares a commit for each INSERT.
    tournamentData().database().startTransaction();
    for (int i = 0; i < rows; ++i) {
        // Row 1 becomes Schneider1, Kind1, 4a, W, with 1 point and a time of 20.1.
        tournamentData().query().exec(
            QStringLiteral("INSERT INTO turnierdaten (Name, Vorname, Klasse, Geschlecht, Gruppe, Punkte_Summe, Zeit_S) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("Schneider%1").arg(i % 97), QStringLiteral("Kind%1").arg(i),
             QStringLiteral("%1a").arg(3 + i % 4), i % 2 ? QStringLiteral("W") : QStringLiteral("M"),
             QStringLiteral("M 1"), i % 23, 20.0 + (i % 50) / 10.0});
    }
    tournamentData().database().commit();
}

// A hand-written certificate run: the printable texts of the prepared pages drawn directly.
void drawStraight(const std::vector<CertificatePage>& pages, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    // The first page sets the paper size for the whole document, so `pages` must not be empty.
    writer.setPageSize(QPageSize(pages.front().sizeMm, QPageSize::Millimeter));
    // Without margins the painter's origin is the corner of the paper, from which the object
    // positions are measured.
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // Positions are in millimetres and the writer has 600 dots per inch of 25.4 mm, about 23.6
    // dots per millimetre: 210 mm become some 4,961 dots.
    const double scale = 600 / 25.4;
    bool first = true;
    for (const CertificatePage& page : pages) {
        // The writer already starts on a page, so a new one before the first certificate would
        // leave an empty sheet in front.
        if (!first)
            writer.newPage();
        first = false;
        for (const CertificateObject& object : page.objects) {
            // Other kinds of objects are left out, so the baseline is the cost of text alone.
            if (!object.printable || object.kind != CertificateObject::Kind::Text)
                continue;
            painter.setFont(object.font);
            painter.drawText(QRectF(object.rect.topLeft() * scale, object.rect.size() * scale),
                             int(object.alignment) | Qt::TextWordWrap, object.text);
        }
    }
}
} // namespace

int main(int argc, char* argv[])
{
    // The preview is a widget window, which needs a QApplication and not just a QCoreApplication.
    QApplication app(argc, argv);
    QTemporaryDir root;
    BenchTournament::setUpEnvironment(root.path());
    programEnvironment().setFormsFolder(root.path() + QStringLiteral("/Formulare/"));
    const int rows = 1000;
    createTournament(rows);
    const QString form = programEnvironment().formsFolder() + TournamentData::defaultCertificateFile();
    const QString pdf = root.path() + QStringLiteral("/urkunden.pdf");

    // Measured around the very first preparation: after the timed runs the heap would hold freed
    // memory that new pages could reuse, and the growth would look too small.
    const long before = BenchHarness::residentKb();
    // These pages stay alive to the end, as the baseline draws them and the last line counts them.
    auto pages = CertificatePrint::prepare(tournamentData(), form, CertificateSelection(), nullptr);
    const long held = BenchHarness::residentKb() - before;
    const double figure = BenchHarness::medianMs([&] {
        const auto prepared = CertificatePrint::prepare(tournamentData(), form, CertificateSelection(), nullptr);
        CertificateRenderer::writePdf(
            *prepared, pdf, programEnvironment().dataFolder(), QStringLiteral("Pedalo"), nullptr);
    });
    const double firstPage = BenchHarness::medianMs([&] {
        CertificateSelection one;
        // Ends the selection at number 1, so that a single certificate is prepared.
        one.toNumber = 1;
        CertificatePrint::prepare(tournamentData(), form, one, nullptr);
    });
    // From the command to the first page on screen: every page is prepared before the window opens.
    const double preview = BenchHarness::medianMs([&] {
        // The window takes over the pages, so each run has to prepare its own, which also belongs
        // to the time the user waits.
        auto prepared = CertificatePrint::prepare(tournamentData(), form, CertificateSelection(), nullptr);
        CertificatePreviewWindow window(programEnvironment(), silentPrompter(), std::move(*prepared), form);
        window.resize(1280, 900);
        window.show();
        // show alone only schedules the painting, and no event loop runs here. grab renders the
        // window at once, so the drawing is inside the measured time.
        window.grab();
    });
    // Draws pages that are already prepared, so neither selecting nor preparing is in the
    // baseline.
    const double baseline = BenchHarness::medianMs([&] { drawStraight(*pages, pdf); });
    // The tournament data outlives main's locals, so it is closed before `root` deletes the folder
    // beneath it.
    tournamentData().closeDatabase();

    BenchHarness::report(QStringLiteral("certificates: select, prepare and write PDF (1,000 participants)"), figure,
                         QStringLiteral("texts drawn straight into a PDF"), baseline, 2.0);
    BenchHarness::reportAbsolute(QStringLiteral("certificates: one certificate prepared"), firstPage, 200);
    BenchHarness::reportAbsolute(QStringLiteral("certificates: preview of 1,000 shows its first page"), preview, 200);
    // 4,000 KB held for 1,000 participants print as 4,096 bytes each. The lower bound of 1 keeps
    // an empty list from dividing by zero.
    QTextStream(stdout) << QStringLiteral("certificates: prepared pages hold %1 KB for %2 participants (%3 bytes each)")
                               .arg(held)
                               .arg(pages->size())
                               .arg(held * 1024 / qMax<qsizetype>(1, qsizetype(pages->size())))
                        << Qt::endl;
    return 0;
}
