#include "ReportPainter.h"

#include "print/PdfFile.h"
#include "print/report/ReportTextLayouts.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace {

void paintItems(QPainter& painter, const ReportPage& page, double dotsPerMm, ReportTextLayouts* layouts)
{
    const auto toDevice = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    painter.save();
    // Setting a font resolves it for the device anew, and a PDF writes every stroke with its pen:
    // both are set only when they change, and the lines of one pen that follow each other are
    // drawn in one go.
    const QFont* font = nullptr;
    std::optional<QColor> textColor;
    QList<QLineF> lines;
    QPen linePen;
    const auto drawLines = [&] {
        if (lines.isEmpty())
            return;
        painter.setPen(linePen);
        painter.drawLines(lines);
        lines.clear();
        textColor.reset();
    };
    for (const ReportItem& item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Fill:
            drawLines();
            painter.fillRect(toDevice(item.rect), item.color);
            break;
        case ReportItem::Kind::Line: {
            QPen pen(item.color);
            pen.setWidthF(qMax(1.0, item.lineWidthMm * dotsPerMm));
            pen.setCapStyle(Qt::SquareCap);
            if (pen != linePen)
                drawLines();
            linePen = pen;
            const QRectF line = toDevice(item.rect);
            lines.append(QLineF(line.topLeft(), line.bottomRight()));
            break;
        }
        case ReportItem::Kind::Text:
            drawLines();
            // An empty text draws nothing.
            if (item.text.isEmpty())
                break;
            if (!font || *font != item.font) {
                painter.setFont(item.font);
                font = &item.font;
            }
            if (textColor != item.color) {
                painter.setPen(item.color);
                textColor = item.color;
            }
            // Clipped to its rectangle: where a device's hinting makes a text a little wider than
            // it was measured, the text is cut at its edge instead of reaching the next column.
            if (!layouts || !layouts->draw(painter, item, toDevice(item.rect)))
                painter.drawText(toDevice(item.rect), item.alignment | Qt::AlignTop, item.text);
            break;
        }
    }
    drawLines();
    painter.restore();
}

} // namespace

void ReportPainter::paintPage(QPainter& painter, const ReportPage& page, double dotsPerMm)
{
    paintItems(painter, page, dotsPerMm, nullptr);
}

bool ReportPainter::paint(const PreparedReport& report, QPagedPaintDevice& device, int copies)
{
    device.setPageLayout(QPageLayout(QPageSize(report.pageSizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
        QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    ReportTextLayouts layouts(report);
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const ReportPage& page : report.pages) {
            if (!first && !device.newPage())
                return false;
            first = false;
            paintItems(painter, page, dotsPerMm, &layouts);
        }
    }
    return painter.end();
}

bool ReportPainter::writePdf(
    const PreparedReport& report, const QString& fileName, const QString& dataFolder, QString* error)
{
    return writePdfFile(
        fileName, dataFolder, report.title, QStringLiteral("Pedalo"),
        [&report](QPdfWriter& writer) { return paint(report, writer); }, error);
}
