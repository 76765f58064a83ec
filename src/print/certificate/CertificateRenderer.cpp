#include "CertificateRenderer.h"

#include "print/PdfFile.h"
#include "print/report/ReportTextFit.h"

#include <QDir>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextOption>

namespace {
// The engine keeps texts this far from their frame: 2 pixels left and right, 1 above and below.
constexpr double textGapXMm = 2 / CertificateTemplate::pixelsPerMm;
constexpr double textGapYMm = 1 / CertificateTemplate::pixelsPerMm;
// A text shrunk to fit its page stays legible, if barely.
constexpr double minimumPoints = 4;

// A barcode whose value its kind cannot hold is left out; the note says which one, once per value.
void noteRefusedBarcode(const CertificateObject& barcode, QStringList* notes)
{
    if (!notes || barcode.barcodeType == BarcodeType::Unsupported)
        return;
    const auto refusal = CertificateBarcode::refusal(barcode.barcodeType, barcode.text);
    if (!refusal)
        return;
    const QString note = QStringLiteral("Der Strichcode \"%1\" wird weggelassen: %2").arg(barcode.name, *refusal);
    if (!notes->contains(note))
        notes->append(note);
}

void placeObjects(const std::vector<CertificateObject>& objects, QPointF origin, const CertificateVariables& variables,
                  std::vector<CertificateObject>& page, QStringList* notes, int bandRun = 0)
{
    for (const CertificateObject& object : objects) {
        if (!object.visible)
            continue;
        CertificateObject placed = object;
        placed.rect.translate(origin);
        placed.bandRun = bandRun;
        if (placed.kind == CertificateObject::Kind::Text) {
            placed.text = object.dataField.isEmpty() ? variables.expand(object.text)
                                                     : variables.fieldText(object.dataField);
            // The engine's line breaks are CR LF.
            placed.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        } else if (placed.kind == CertificateObject::Kind::Barcode) {
            placed.text = variables.expand(object.text).trimmed();
            noteRefusedBarcode(placed, notes);
        }
        page.push_back(std::move(placed));
    }
}

QRectF toDevice(const QRectF& mm, double dotsPerMm)
{
    return {mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm};
}

QPen framePen(const CertificateObject& object, double dotsPerMm)
{
    QPen pen(object.frameColor);
    pen.setWidthF(std::max(1.0, object.frameWidthMm * dotsPerMm));
    return pen;
}

void paintFrame(QPainter& painter, const CertificateObject& object, const QRectF& rect, double dotsPerMm)
{
    if (object.frameSides == 0)
        return;
    painter.setPen(framePen(object, dotsPerMm));
    if (object.frameSides & CertificateObject::FrameLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (object.frameSides & CertificateObject::FrameRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (object.frameSides & CertificateObject::FrameTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (object.frameSides & CertificateObject::FrameBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void paintText(QPainter& painter, const CertificateObject& object, const QRectF& rect, double dotsPerMm)
{
    if (object.fill.isValid())
        painter.fillRect(rect, object.fill);
    paintFrame(painter, object, rect, dotsPerMm);
    // Fonts come in whole device pixels: at a screen's resolution a text would run a few percent
    // wider or narrower than on paper. It is laid out at the resolution texts are measured at and
    // scaled to the device.
    const double fine = ReportTextFit::dotsPerMm();
    const double toFine = fine / dotsPerMm;
    QFont font = object.font;
    font.setPointSizeF(font.pointSizeF() * fine * 25.4 / painter.device()->logicalDpiY());
    painter.save();
    painter.scale(1 / toFine, 1 / toFine);
    painter.setFont(font);
    painter.setPen(object.fontColor);
    QTextOption option(object.alignment);
    // A widening text is as wide as its longest line: breaking a line there would only come from rounding.
    option.setWrapMode(object.wordWrap && !object.autoWidth ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setUseDesignMetrics(true);
    const QRectF inner(rect.topLeft() * toFine, rect.size() * toFine);
    painter.drawText(inner.adjusted(textGapXMm * fine, textGapYMm * fine, -textGapXMm * fine, -textGapYMm * fine),
        object.text, option);
    painter.restore();
}

void paintShape(QPainter& painter, const CertificateObject& object, const QRectF& rect, double dotsPerMm)
{
    painter.setPen(framePen(object, dotsPerMm));
    painter.setBrush(object.fill.isValid() ? QBrush(object.fill) : QBrush());
    using Shape = CertificateObject::Shape;
    switch (object.shape) {
    case Shape::Rectangle:
        painter.drawRect(rect);
        break;
    case Shape::RoundRectangle: {
        const double radius = std::min(rect.width(), rect.height()) / 8;
        painter.drawRoundedRect(rect, radius, radius);
        break;
    }
    case Shape::Ellipse:
        painter.drawEllipse(rect);
        break;
    case Shape::Triangle: {
        QPainterPath path;
        path.moveTo(rect.left(), rect.bottom());
        path.lineTo(rect.center().x(), rect.top());
        path.lineTo(rect.right(), rect.bottom());
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Shape::Diagonal1:
        painter.drawLine(rect.bottomLeft(), rect.topRight());
        break;
    case Shape::Diagonal2:
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    }
    painter.setBrush(QBrush());
}

void paintCheckBox(QPainter& painter, const CertificateObject& object, const QRectF& rect, double dotsPerMm)
{
    paintFrame(painter, object, rect, dotsPerMm);
    if (!object.checked)
        return;
    QPen pen(object.fontColor);
    pen.setWidthF(std::max(1.0, 0.4 * dotsPerMm));
    painter.setPen(pen);
    const QRectF mark = rect.adjusted(rect.width() / 5, rect.height() / 5, -rect.width() / 5, -rect.height() / 5);
    if (object.crossStyle) {
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.bottomLeft(), mark.topRight());
    } else {
        const QPointF points[] = {{mark.left(), mark.center().y()},
                                  {mark.left() + mark.width() / 3, mark.bottom()},
                                  mark.topRight()};
        painter.drawPolyline(points, 3);
    }
}

void paintObject(QPainter& painter, const CertificateObject& object, double dotsPerMm)
{
    const QRectF rect = toDevice(object.rect, dotsPerMm);
    using Kind = CertificateObject::Kind;
    switch (object.kind) {
    case Kind::Text:
        paintText(painter, object, rect, dotsPerMm);
        break;
    case Kind::Line:
        painter.setPen(framePen(object, dotsPerMm));
        // A line object without the diagonal flag runs along its longer side.
        if (object.diagonal)
            painter.drawLine(rect.topLeft(), rect.bottomRight());
        else if (std::abs(rect.width()) >= std::abs(rect.height()))
            painter.drawLine(rect.topLeft(), rect.topRight());
        else
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        break;
    case Kind::Shape:
        paintShape(painter, object, rect, dotsPerMm);
        break;
    case Kind::Picture:
        if (!object.picture.isNull())
            painter.drawImage(rect, object.picture);
        paintFrame(painter, object, rect, dotsPerMm);
        break;
    case Kind::CheckBox:
        paintCheckBox(painter, object, rect, dotsPerMm);
        break;
    case Kind::Barcode:
        if (object.fill.isValid())
            painter.fillRect(rect, object.fill);
        CertificateBarcode::paint(painter, rect, object.barcodeType, object.text, object.rotation, object.showText,
                                  object.font);
        paintFrame(painter, object, rect, dotsPerMm);
        break;
    }
}
} // namespace

int CertificatePage::objectAt(QPointF pointMm) const
{
    for (int index = int(objects.size()) - 1; index >= 0; --index) {
        // Lines and frames of no width are still found within half a millimetre; a widening text
        // within the form's box and all the width its text takes.
        const CertificateObject& object = objects[size_t(index)];
        const QRectF area = object.autoWidth ? object.rect.normalized() | drawn(object).rect : object.rect.normalized();
        if (area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(pointMm))
            return index;
    }
    return -1;
}

CertificateObject CertificatePage::drawn(const CertificateObject& object) const
{
    if (object.kind != CertificateObject::Kind::Text || !object.autoWidth)
        return object;
    // Measured apart from any device, so that preview, printer and PDF give the text one width.
    const QStringList lines = object.text.split(QLatin1Char('\n'));
    const auto widest = [&lines](const QFont& font) {
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, ReportTextFit::widthMm(line, font));
        return width;
    };
    const double needed = widest(object.font) + 2 * textGapXMm;
    // Widens (or narrows) to its text: a centred text keeps its centre, a right-aligned one its right edge.
    const QRectF& box = object.rect;
    double left = box.left();
    if (object.alignment & Qt::AlignHCenter)
        left = box.center().x() - needed / 2;
    else if (object.alignment & Qt::AlignRight)
        left = box.right() - needed;
    // It widens up to the margins, never beyond; where the form itself puts the box beyond them, up to the box.
    const QRectF area = printableAreaMm.isEmpty() ? QRectF(QPointF(), sizeMm) : printableAreaMm;
    const double right = std::min(left + needed, std::max(area.right(), box.right()));
    left = std::max(left, std::min(area.left(), box.left()));
    CertificateObject text = object;
    text.rect = QRectF(left, box.top(), std::max(0.0, right - left), box.height());
    const double room = text.rect.width() - 2 * textGapXMm;
    if (right - left < needed - 1e-6) {
        // Too wide for the page: the font shrinks until the longest line fits.
        double points = std::max(minimumPoints, object.font.pointSizeF() * room / (needed - 2 * textGapXMm));
        text.font.setPointSizeF(points);
        while (points > minimumPoints && widest(text.font) > room) {
            points = std::max(minimumPoints, points * 0.98);
            text.font.setPointSizeF(points);
        }
    }
    return text;
}

void CertificatePage::toggleCheckBox(int index)
{
    if (index < 0 || index >= int(objects.size()) || objects[size_t(index)].kind != CertificateObject::Kind::CheckBox)
        return;
    CertificateObject& clicked = objects[size_t(index)];
    const bool wasChecked = clicked.checked;
    if (clicked.tag > 0) {
        for (CertificateObject& other : objects) {
            if (other.kind == CertificateObject::Kind::CheckBox && other.tag == clicked.tag
                && other.bandRun == clicked.bandRun)
                other.checked = false;
        }
    }
    clicked.checked = !wasChecked;
}

std::vector<CertificatePage> CertificateRenderer::prepare(const CertificateTemplate& form, int count,
                                                          const VariablesFor& variables, QStringList* notes)
{
    std::vector<CertificatePage> pages;
    const auto newPage = [&](const CertificateVariables& values) {
        CertificatePage page;
        page.sizeMm = form.pageSizeMm;
        page.printableAreaMm = form.printableAreaMm;
        placeObjects(form.pageObjects, QPointF(), values, page.objects, notes);
        pages.push_back(std::move(page));
    };
    const CertificateBand* band = form.participantBand();
    if (!band) {
        const CertificateVariables values = variables(0);
        newPage(values);
        int run = 0;
        for (const CertificateBand& other : form.bands)
            placeObjects(other.objects, QPointF(form.printableAreaMm.left(), form.printableAreaMm.top() + other.topMm),
                         values, pages.back().objects, notes, ++run);
        return pages;
    }
    const QRectF area = form.printableAreaMm;
    double top = area.bottom();
    int run = 0;
    for (int row = 0; row < count; ++row) {
        const CertificateVariables values = variables(row);
        // A band that does not fit starts a new page; on an empty page it is placed all the same.
        if (pages.empty() || (top + band->heightMm > area.bottom() && top > area.top())) {
            newPage(values);
            top = area.top();
            run = 0;
        }
        placeObjects(band->objects, QPointF(area.left(), top), values, pages.back().objects, notes, ++run);
        top += band->heightMm;
    }
    return pages;
}

void CertificateRenderer::paintPage(QPainter& painter, const CertificatePage& page, double dotsPerMm, bool printing,
                                    QPointF offsetMm)
{
    painter.save();
    painter.translate(offsetMm * dotsPerMm);
    painter.setClipRect(toDevice(QRectF(QPointF(), page.sizeMm), dotsPerMm));
    for (const CertificateObject& object : page.objects) {
        if (printing && !object.printable)
            continue;
        paintObject(painter, page.drawn(object), dotsPerMm);
    }
    painter.restore();
}

bool CertificateRenderer::paint(const std::vector<CertificatePage>& pages, QPagedPaintDevice& device, bool printing,
                                QPointF offsetMm)
{
    QPainter painter;
    bool first = true;
    for (const CertificatePage& page : pages) {
        const QPageLayout layout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                                 QPageLayout::Millimeter);
        if (first) {
            device.setPageLayout(layout);
            if (!painter.begin(&device))
                return false;
        } else {
            device.setPageLayout(layout);
            if (!device.newPage())
                return false;
        }
        first = false;
        paintPage(painter, page, device.logicalDpiX() / 25.4, printing, offsetMm);
    }
    return first || painter.end();
}

bool CertificateRenderer::writePdf(const std::vector<CertificatePage>& pages, const QString& fileName,
    const QString& dataFolder, const QString& creator, QString* error)
{
    return writePdfFile(
        fileName, dataFolder, QString(), creator, [&pages](QPdfWriter& writer) { return paint(pages, writer, true); },
        error);
}
