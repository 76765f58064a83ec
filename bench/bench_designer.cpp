// Dragging one object with the mouse over a certificate page of 200 objects in the designer: each
// move drawn on the screen, and the drop that writes the move to the template and draws the
// page anew. Offscreen, at the true size of the page.
#include "BenchHarness.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/QtPrompter.h"
#include "print/certificate/CertificateTemplate.h"
#include "print/gui/designer/DesignerScene.h"
#include "print/gui/designer/DesignerView.h"
#include "print/gui/designer/DesignerWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace {
// An A4 page with a participant band of 200 texts in rows and columns, some widening, some framed.
QByteArray pageOf200Objects()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n"
                     "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
                     "    <TfrxMasterData Name=\"Teilnehmer\" Top=\"0\" Height=\"1122.51969\">\n";
    const double px = CertificateTemplate::pixelsPerMm;
    for (int index = 0; index < 200; ++index) {
        const double left = 5 + (index % 8) * 25;
        const double top = 5 + (index / 8) * 11.5;
        xml += QStringLiteral("      <TfrxMemoView Name=\"Memo%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" "
                              "Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"%6\" Frame.Typ=\"%7\" "
                              "AutoWidth=\"%8\" Text=\"[Teilnehmer.Vorname] %1&#13;&#10;Zeile\"/>\n")
                   .arg(index + 1)
                   .arg(left * px)
                   .arg(top * px)
                   .arg(23 * px)
                   .arg(10 * px)
                   .arg(index % 3)
                   .arg(index % 5 == 0 ? 15 : 0)
                   .arg(index % 7 == 0 ? QStringLiteral("True") : QStringLiteral("False"))
                   .toUtf8();
    }
    xml += "    </TfrxMasterData>\n  </TfrxReportPage>\n</TfrxReport>\n";
    return xml;
}

void send(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Voll.fr3"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pageOf200Objects()) < 0)
        return 1;
    out.close();

    QtPrompter prompter;
    DesignerWindow window(prompter, folder.path());
    window.setSamples({DesignerSample::builtIn(ProgramEnvironment())});
    if (!window.open(file))
        return 1;
    window.resize(1400, 1000);
    window.show();
    QApplication::processEvents();
    DesignerView* view = window.view();
    view->setZoom(1);
    view->centerOn(QPointF(105, 80) * DesignerScene::unitsPerMm);
    QApplication::processEvents();
    QWidget* viewport = view->viewport();

    // Memo 52 stands in the middle of the others; it is taken at its centre and carried around.
    const QPointF grip = QPointF(5 + 3 * 25 + 11, 5 + 6 * 11.5 + 5) * DesignerScene::unitsPerMm;
    std::vector<double> moves;
    std::vector<double> drops;
    for (int round = 0; round < 5; ++round) {
        const QPoint start = view->mapFromScene(grip);
        send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QPoint at = start;
        for (int step = 1; step <= 120; ++step) {
            // Along a loop over its neighbours, a few pixels at a time as a hand moves.
            at = start + QPoint(int(160 * std::sin(step / 19.0)), int(90 * std::sin(step / 13.0)));
            QElapsedTimer timer;
            timer.start();
            send(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            viewport->repaint();
            moves.push_back(timer.nsecsElapsed() / 1e6);
        }
        QElapsedTimer timer;
        timer.start();
        send(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        viewport->repaint();
        drops.push_back(timer.nsecsElapsed() / 1e6);
        // A drag that moved nothing would measure nothing.
        if (window.undoStack()->count() != 1)
            return 1;
        window.undoStack()->undo();
        QApplication::processEvents();
    }
    std::sort(moves.begin(), moves.end());
    BenchHarness::reportAbsolute(
        QStringLiteral("Designer: one move of an object dragged over 200 (median)"), BenchHarness::median(moves), 16);
    BenchHarness::reportAbsolute(QStringLiteral("Designer: the slowest of 600 moves"), moves.back(), 16);
    BenchHarness::reportAbsolute(QStringLiteral("Designer: dropping it, written to the template and drawn anew"),
        BenchHarness::median(drops), 100);
    window.undoStack()->setClean();
    return 0;
}
