/*
 * Draws one page of a prepared report on a grey ground and sizes itself to the zoom. Either a
 * fixed percentage is in force or zoom() works it out from the viewport size, so setViewportSize
 * must follow each resize of the viewport. Changes of report, zoom, mode or viewport go through
 * updateSize, which resizes and repaints; a change of page only repaints.
 */
#include "ReportPageWidget.h"

#include "print/report/ReportPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int Border = 10; // pixels of grey around the page
constexpr int MinZoom = 2;
constexpr int MaxZoom = 2000;
constexpr int ZoomStep = 10;
} // namespace

ReportPageWidget::ReportPageWidget(QWidget* parent)
    : QWidget(parent)
{
    // Qt then no longer clears the background, so paintEvent has to fill the whole exposed area
    // itself, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageWidget::setReport(const PreparedReport* report)
{
    // Only the pointer is kept, so the report must outlive its use here. The page goes back to the
    // first without a pageChanged signal.
    m_report = report;
    m_page = 0;
    updateSize();
}

void ReportPageWidget::setPageNumber(int number)
{
    if (!m_report || number < 1 || number > m_report->pages.size())
        return;
    m_page = number - 1;
    update();
    emit pageChanged(number);
}

void ReportPageWidget::setZoom(int percent)
{
    // A refused value leaves zoom and mode alone: zooming out from 10 asks for 0, which is below
    // 2, so the zoom stays at 10.
    if (percent < MinZoom || percent > MaxZoom)
        return;
    m_zoom = percent;
    m_mode = ZoomMode::Percent;
    updateSize();
}

void ReportPageWidget::zoomIn()
{
    // Starts from the zoom in effect: a page fitted at 51 percent goes to 61, and setZoom leaves
    // the fitting mode.
    setZoom(zoom() + ZoomStep);
}

void ReportPageWidget::zoomOut()
{
    setZoom(zoom() - ZoomStep);
}

void ReportPageWidget::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    updateSize();
}

int ReportPageWidget::zoom() const
{
    if (m_mode == ZoomMode::Percent || !m_report)
        return m_zoom;
    // The page in pixels at 100 percent. At 96 dpi A4 is about 794 by 1123; a viewport of 800 by
    // 600 leaves 780 by 580 inside the border, which gives 98 percent for the page width and 51
    // for the whole page.
    const QSizeF page = m_report->pageSizeMm * (logicalDpiX() / 25.4);
    const double widthZoom = (m_viewport.width() - 2 * Border) / page.width();
    const double heightZoom = (m_viewport.height() - 2 * Border) / page.height();
    const double fit = m_mode == ZoomMode::PageWidth ? widthZoom : qMin(widthZoom, heightZoom);
    return qBound(MinZoom, int(fit * 100), MaxZoom);
}

void ReportPageWidget::setViewportSize(const QSize& size)
{
    m_viewport = size;
    updateSize();
}

void ReportPageWidget::pagesChanged()
{
    update();
}

double ReportPageWidget::scale() const
{
    return zoom() / 100.0 * logicalDpiX() / 25.4;
}

void ReportPageWidget::updateSize()
{
    if (m_report) {
        const QSizeF page = m_report->pageSizeMm * scale();
        // Never smaller than the viewport, so the grey ground fills it around a small page.
        resize(qMax(m_viewport.width(), int(page.width()) + 2 * Border),
            qMax(m_viewport.height(), int(page.height()) + 2 * Border));
    }
    update();
}

void ReportPageWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_report || m_page >= m_report->pages.size())
        return;
    const QSizeF size = m_report->pageSizeMm * scale();
    const QRectF page(QPointF(qMax(double(Border), (width() - size.width()) / 2), Border), size);
    painter.fillRect(page.translated(3, 3), Qt::black);
    painter.fillRect(page, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(page.topLeft());
    // Drawn at the screen's resolution and scaled, so fonts keep their size relative to the page.
    painter.scale(zoom() / 100.0, zoom() / 100.0);
    // The painter is already scaled, so clip and page use unzoomed pixels per millimetre; scale()
    // here would apply the zoom twice.
    painter.setClipRect(QRectF(QPointF(), m_report->pageSizeMm * (logicalDpiX() / 25.4)));
    ReportPainter::paintPage(painter, m_report->pages[m_page], logicalDpiX() / 25.4);
}

void ReportPageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        zoomIn();
    else if (event->button() == Qt::RightButton)
        zoomOut();
}
