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
    // Unsupported kinds were already noted when the template was read, once per object instead of
    // once per participant.
    if (!notes || barcode.barcodeType == BarcodeType::Unsupported)
        return;
    const auto refusal = CertificateBarcode::refusal(barcode.barcodeType, barcode.text);
    if (!refusal)
        return;
    const QString note = QStringLiteral("Der Strichcode \"%1\" wird weggelassen: %2").arg(barcode.name, *refusal);
    if (!notes->contains(note))
        notes->append(note);
}

// Objects of the page itself keep band run 0, while callers count the runs of bands from 1.
// Invisible objects are dropped here and so reach neither screen nor paper.
void placeObjects(const std::vector<CertificateObject>& objects, QPointF origin, const CertificateVariables& variables,
                  std::vector<CertificateObject>& page, QStringList* notes, int bandRun = 0)
{
    for (const CertificateObject& object : objects) {
        if (!object.visible)
            continue;
        // Works on a copy, because the same template object is filled in again for the next
        // participant.
        CertificateObject placed = object;
        placed.rect.translate(origin);
        placed.bandRun = bandRun;
        if (placed.kind == CertificateObject::Kind::Text) {
            // A data field wins over the object's own text, which is then not used at all.
            placed.text = object.dataField.isEmpty() ? variables.expand(object.text)
                                                     : variables.fieldText(object.dataField);
            // The engine's line breaks are CR LF.
            placed.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        } else if (placed.kind == CertificateObject::Kind::Barcode) {
            // Trimmed before the check, so that spaces around a database value are neither judged
            // nor encoded.
            placed.text = variables.expand(object.text).trimmed();
            noteRefusedBarcode(placed, notes);
        }
        page.push_back(std::move(placed));
    }
}

// At 300 dpi there are 300 / 25.4 = 11.81 dots per millimetre, so a length of 10 mm becomes about
// 118 device units.
QRectF toDevice(const QRectF& mm, double dotsPerMm)
{
    return {mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm};
}

QPen framePen(const CertificateObject& object, double dotsPerMm)
{
    QPen pen(object.frameColor);
    // At least one device unit wide, so that thin lines do not fade away on coarse devices: 0.1 mm
    // at 96 dpi would be only 0.38 units.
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
        // An eighth of the shorter side: a shape of 40 by 16 gets corners of radius 2.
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
    // The painter is shared by the objects of a page, so the fill must not carry over to the next
    // one.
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
    // Leaves a fifth free on each side: in a box 5 mm wide the mark takes the middle 3 mm.
    const QRectF mark = rect.adjusted(rect.width() / 5, rect.height() / 5, -rect.width() / 5, -rect.height() / 5);
    if (object.crossStyle) {
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.bottomLeft(), mark.topRight());
    } else {
        // The tick starts at the left at half height, goes down to the bottom a third of the way
        // across and then up to the top right corner.
        const QPointF points[] = {{mark.left(), mark.center().y()},
                                  {mark.left() + mark.width() / 3, mark.bottom()},
                                  mark.topRight()};
        painter.drawPolyline(points, 3);
    }
}

// Where a barcode cannot be drawn, the screen shows its place as an empty box; paper gets nothing.
void paintMissingBarcode(QPainter& painter, const QRectF& rect)
{
    QPen pen(QColor(0x80, 0x80, 0x80));
    pen.setStyle(Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

void paintObject(QPainter& painter, const CertificateObject& object, double dotsPerMm, bool printing)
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
        if (!CertificateBarcode::paint(
                painter, rect, object.barcodeType, object.text, object.rotation, object.showText, object.font)
            && !printing)
            paintMissingBarcode(painter, rect);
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
    // An index of -1 from objectAt may be passed straight in; it changes nothing, as does an
    // object of another kind.
    if (index < 0 || index >= int(objects.size()) || objects[size_t(index)].kind != CertificateObject::Kind::CheckBox)
        return;
    CertificateObject& clicked = objects[size_t(index)];
    // Read before the group is cleared, because the clicked box belongs to the group itself.
    // Otherwise a ticked box would be cleared and ticked again at once, and could never be
    // unticked.
    const bool wasChecked = clicked.checked;
    if (clicked.tag > 0) {
        for (CertificateObject& other : objects) {
            // The tag alone is not enough: the band repeats for each participant on the page, and
            // its boxes carry the same tags in each run.
            if (other.kind == CertificateObject::Kind::CheckBox && other.tag == clicked.tag
                && other.bandRun == clicked.bandRun)
                other.checked = false;
        }
    }
    clicked.checked = !wasChecked;
}

namespace {
// The pages one template page gives: for each, the first participant on it.
struct PreparedPages
{
    std::vector<CertificatePage> pages;
    std::vector<int> firstRows;
};

class PageBuilder
{
public:
    PageBuilder(const CertificateTemplatePage& form, QStringList* notes)
        : m_form(form)
        , m_notes(notes)
    {
    }

    // Everything at the place the form gives it, for one participant: a page without a
    // participant band, printed once.
    CertificatePage single(const CertificateVariables& values)
    {
        CertificatePage page = blank();
        placeObjects(m_form.pageObjects, QPointF(), values, page.objects, m_notes);
        int run = 0;
        for (const CertificateBand& band : m_form.bands)
            placeObjects(band.objects,
                QPointF(m_form.printableAreaMm.left(), m_form.printableAreaMm.top() + band.topMm), values, page.objects,
                m_notes, ++run);
        return page;
    }

    // One run of the participant band per participant, each where the one before ended, between
    // the page's header (and on the first page the title) and its footer; on a new page when it
    // does not fit.
    PreparedPages repeated(
        const CertificateBand& participants, int count, const CertificateRenderer::VariablesFor& variables)
    {
        PreparedPages prepared;
        const CertificateBand* title = m_form.band("TfrxReportTitle");
        const CertificateBand* header = m_form.band("TfrxPageHeader");
        const CertificateBand* footer = m_form.band("TfrxPageFooter");
        const CertificateBand* summary = m_form.band("TfrxReportSummary");
        const QRectF area = m_form.printableAreaMm;
        const double bottom = area.bottom() - (footer ? footer->heightMm : 0);
        double top = area.bottom();
        double pageTop = area.top();
        int run = 0;
        CertificatePage page;
        bool open = false;
        int pageRow = 0;
        const auto finish = [&] {
            overlays(page, variables(pageRow), true, run);
            prepared.pages.push_back(std::move(page));
            open = false;
        };
        const auto place = [&](const CertificateBand& band, double at, const CertificateVariables& values) {
            placeObjects(band.objects, QPointF(area.left(), at), values, page.objects, m_notes, ++run);
        };
        const auto startPage = [&](int row, const CertificateVariables& values) {
            page = blank();
            open = true;
            run = 0;
            overlays(page, values, false, run);
            placeObjects(m_form.pageObjects, QPointF(), values, page.objects, m_notes);
            top = area.top();
            const bool first = prepared.pages.empty();
            const auto put = [&](const CertificateBand* band) {
                if (!band)
                    return;
                place(*band, top, values);
                top += band->heightMm;
            };
            if (first && m_form.titleBeforeHeader)
                put(title);
            put(header);
            if (first && !m_form.titleBeforeHeader)
                put(title);
            if (footer)
                place(*footer, bottom, values);
            pageTop = top;
            pageRow = row;
            prepared.firstRows.push_back(row);
        };
        // A band that does not fit starts a new page; on a page of its own it is placed all the same.
        // Pixel values rounded in the file may overshoot by a trifle.
        const auto fits = [&](double height) { return top + height <= bottom + 1e-3 || top <= pageTop + 1e-3; };
        for (int row = 0; row < count; ++row) {
            const CertificateVariables values = variables(row);
            if (open && !fits(participants.heightMm))
                finish();
            if (!open)
                startPage(row, values);
            place(participants, top, values);
            top += participants.heightMm;
        }
        if (summary && count > 0) {
            const CertificateVariables values = variables(count - 1);
            if (!fits(summary->heightMm)) {
                finish();
                startPage(count - 1, values);
            }
            place(*summary, top, values);
        }
        if (open)
            finish();
        return prepared;
    }

private:
    CertificatePage blank() const
    {
        CertificatePage page;
        page.sizeMm = m_form.pageSizeMm;
        page.printableAreaMm = m_form.printableAreaMm;
        return page;
    }

    // Overlays stand on every page at their own place, beneath its content or on top of it.
    void overlays(CertificatePage& page, const CertificateVariables& values, bool onTop, int& run)
    {
        for (const CertificateBand& band : m_form.bands) {
            if (band.isKind("TfrxOverlay") && band.onTop == onTop)
                placeObjects(band.objects,
                    QPointF(m_form.printableAreaMm.left(), m_form.printableAreaMm.top() + band.topMm), values,
                    page.objects, m_notes, ++run);
        }
    }

    const CertificateTemplatePage& m_form;
    QStringList* m_notes;
};
} // namespace

std::vector<CertificatePage> CertificateRenderer::prepare(
    const CertificateTemplate& form, int count, const VariablesFor& variables, QStringList* notes)
{
    // Each page of the form makes its pages; they are then put together sheet by sheet: the k-th
    // page of every form page in turn, so that each certificate's front is followed by its back.
    // A form page without a participant band gives one page per sheet, for the sheet's first participant.
    std::vector<PreparedPages> prepared(form.pages.size());
    size_t sheets = 0;
    int bandedPage = -1;
    for (size_t index = 0; index < form.pages.size(); ++index) {
        const CertificateTemplatePage& page = form.pages[index];
        if (const CertificateBand* band = page.participantBand()) {
            prepared[index] = PageBuilder(page, notes).repeated(*band, count, variables);
            sheets = std::max(sheets, prepared[index].pages.size());
            if (bandedPage < 0)
                bandedPage = int(index);
        }
    }
    if (bandedPage < 0)
        sheets = 1;
    const std::vector<int> noRows;
    const std::vector<int>& firstRows = bandedPage < 0 ? noRows : prepared[size_t(bandedPage)].firstRows;
    std::vector<CertificatePage> pages;
    for (size_t sheet = 0; sheet < sheets; ++sheet) {
        for (size_t index = 0; index < form.pages.size(); ++index) {
            const CertificateTemplatePage& page = form.pages[index];
            if (page.participantBand()) {
                if (sheet < prepared[index].pages.size())
                    pages.push_back(std::move(prepared[index].pages[sheet]));
                continue;
            }
            const int row = sheet < firstRows.size() ? firstRows[sheet] : 0;
            pages.push_back(PageBuilder(page, notes).single(variables(row)));
        }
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
        paintObject(painter, page.drawn(object), dotsPerMm, printing);
    }
    painter.restore();
}

bool CertificateRenderer::paint(const std::vector<CertificatePage>& pages, QPagedPaintDevice& device, bool printing,
                                QPointF offsetMm)
{
    QPainter painter;
    bool first = true;
    for (const CertificatePage& page : pages) {
        // Portrait takes the size as it stands, so a form of 297 × 210 mm comes out wide without
        // being turned. The margins are zero because the objects' positions already contain them.
        const QPageLayout layout(QPageSize(page.sizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                                 QPageLayout::Millimeter);
        // The layout has to be set before the painter begins or newPage is called, as it applies
        // to the page started next. This lets each page have a size of its own.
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
    // Without pages the painter was never begun, and ending it would report a failure; an empty
    // list counts as success instead.
    return first || painter.end();
}

bool CertificateRenderer::writePdf(const std::vector<CertificatePage>& pages, const QString& fileName,
    const QString& dataFolder, const QString& creator, QString* error)
{
    // Painted as for printing, so objects shown only on screen are left out, and without a shift,
    // which is meant for a printer's paper.
    return writePdfFile(
        fileName, dataFolder, QString(), creator, [&pages](QPdfWriter& writer) { return paint(pages, writer, true); },
        error);
}
