/*
 * Lays out and paints a column of pages and turns mouse positions back into a page and
 * millimetres. Painting, hit testing and sizing rest on pageRects, which works out the layout anew
 * from the page sizes, the zoom and the widget's width. The page vector belongs to the caller and
 * must stay alive while the view uses it; after a removal pagesChanged has to follow, so that the
 * current index and the widget's size fit again.
 */
#include "CertificatePageView.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace {
constexpr int Gap = 10; // pixels of grey around and between the pages
constexpr int FrameWidth = 2;
} // namespace

CertificatePageView::CertificatePageView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the exposed area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Seitenansicht"));
}

void CertificatePageView::setPages(const std::vector<CertificatePage>* pages)
{
    m_pages = pages;
    m_current = 0;
    updateSize();
}

void CertificatePageView::pagesChanged()
{
    // An index past the end moves to the new last page: index 2 with two pages left becomes 1.
    // With none left it is 0.
    if (m_pages && m_current >= int(m_pages->size()))
        m_current = std::max(0, int(m_pages->size()) - 1);
    updateSize();
}

void CertificatePageView::setCurrentPage(int index)
{
    if (!m_pages || index < 0 || index >= int(m_pages->size()) || index == m_current)
        return;
    m_current = index;
    update();
}

void CertificatePageView::setActiveFrameColour(const QColor& colour)
{
    m_frameColour = colour;
    update();
}

void CertificatePageView::setZoom(double factor)
{
    m_zoom = std::max(minZoom, factor);
    m_mode = ZoomMode::Factor;
    updateSize();
}

void CertificatePageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updateSize();
}

double CertificatePageView::zoom() const
{
    // The page size in pixels at zoom 1. Without pages it is empty, and the stored factor is used
    // instead of a division by it.
    const QSizeF page = largestPageMm() * pixelsPerMm();
    if (m_mode == ZoomMode::Factor || page.isEmpty())
        return m_zoom;
    // One gap is kept free on either side: a page 800 pixels wide in a viewport of 820 gives a
    // zoom of 1.0.
    const double widthZoom = (m_viewport.width() - 2 * Gap) / page.width();
    const double heightZoom = (m_viewport.height() - 2 * Gap) / page.height();
    return std::max(minZoom, m_mode == ZoomMode::PageWidth ? widthZoom : std::min(widthZoom, heightZoom));
}

void CertificatePageView::setViewportSize(const QSize& size)
{
    m_viewport = size;
    updateSize();
}

double CertificatePageView::pixelsPerMm() const
{
    return logicalDpiX() / 25.4;
}

QSizeF CertificatePageView::largestPageMm() const
{
    // Starts as an invalid size of -1 by -1, which counts as empty. Width and height grow
    // separately: pages of 210 x 297 and 297 x 210 give 297 x 297.
    QSizeF largest;
    if (m_pages) {
        for (const CertificatePage& page : *m_pages)
            largest = largest.expandedTo(page.sizeMm);
    }
    return largest;
}

std::vector<QRectF> CertificatePageView::pageRects() const
{
    std::vector<QRectF> rects;
    if (!m_pages)
        return rects;
    rects.reserve(m_pages->size());
    const double scale = pixelsPerMm() * zoom();
    double top = Gap;
    for (const CertificatePage& page : *m_pages) {
        const QSizeF size = page.sizeMm * scale;
        // Centred, but not closer to the left edge than the gap: in a view of 1000 pixels a page
        // of 600 starts at 200.
        rects.emplace_back(QPointF(std::max(double(Gap), (width() - size.width()) / 2), top), size);
        top += size.height() + Gap;
    }
    return rects;
}

QRectF CertificatePageView::pageRect(int index) const
{
    const std::vector<QRectF> rects = pageRects();
    return index >= 0 && index < int(rects.size()) ? rects[size_t(index)] : QRectF();
}

int CertificatePageView::pageAt(const QPoint& position, QPointF* pointMm) const
{
    const std::vector<QRectF> rects = pageRects();
    for (int i = 0; i < int(rects.size()); ++i) {
        const QRectF& rect = rects[size_t(i)];
        if (rect.contains(position)) {
            if (pointMm)
                *pointMm = (QPointF(position) - rect.topLeft()) / (pixelsPerMm() * zoom());
            return i;
        }
    }
    return -1;
}

QPoint CertificatePageView::positionOf(int index, const QPointF& pointMm) const
{
    return (pageRect(index).topLeft() + pointMm * (pixelsPerMm() * zoom())).toPoint();
}

void CertificatePageView::updateSize()
{
    if (m_pages && !m_pages->empty()) {
        const QRectF last = pageRect(int(m_pages->size()) - 1);
        const int pageWidth = int(largestPageMm().width() * pixelsPerMm() * zoom());
        // At least as large as the viewport, so that the grey reaches its edges.
        resize(std::max(m_viewport.width(), pageWidth + 2 * Gap), std::max(m_viewport.height(), int(last.bottom()) + Gap));
    }
    update();
}

void CertificatePageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_pages)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::vector<QRectF> rects = pageRects();
    for (int i = 0; i < int(rects.size()); ++i) {
        const QRectF& rect = rects[size_t(i)];
        // The pages run downwards, so the first one below the exposed area ends the loop.
        if (rect.top() > event->rect().bottom())
            break;
        if (rect.bottom() < event->rect().top())
            continue;
        if (i == m_current) {
            // The pen lies half on each side of its line. With a width of 2 the line runs 2 pixels
            // outside the page and the frame covers pixels 1 to 3, well within the gap.
            const double half = FrameWidth / 2.0;
            painter.setPen(QPen(m_frameColour, FrameWidth));
            painter.drawRect(rect.adjusted(-half - 1, -half - 1, half + 1, half + 1));
        }
        painter.fillRect(rect, Qt::white);
        painter.save();
        painter.translate(rect.topLeft());
        // Drawn at the screen's resolution and scaled, so fonts keep their size relative to the page.
        painter.scale(zoom(), zoom());
        CertificateRenderer::paintPage(painter, (*m_pages)[size_t(i)], pixelsPerMm(), false);
        painter.restore();
    }
}

void CertificatePageView::mousePressEvent(QMouseEvent* event)
{
    QPointF pointMm;
    const int page = pageAt(event->position().toPoint(), &pointMm);
    if (page < 0)
        return;
    // Any button makes the page current, so a context menu opened by a right click acts on the
    // page under the mouse.
    setCurrentPage(page);
    if (event->button() == Qt::LeftButton)
        emit objectClicked(page, (*m_pages)[size_t(page)].objectAt(pointMm), event->modifiers());
}

void CertificatePageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // A usual wheel gives 120 units a notch; finer devices give fractions, such as 0.25 for 30
    // units.
    emit zoomWheelTurned(event->angleDelta().y() / 120.0);
    event->accept();
}
