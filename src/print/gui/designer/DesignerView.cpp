#include "DesignerView.h"

#include "DesignerScene.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr double minDesignerZoom = 0.1;
constexpr double maxDesignerZoom = 8;
constexpr int rulerThickness = 22;
} // namespace

DesignerView::DesignerView(QWidget* parent)
    : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("designerView"));
    setAccessibleName(QStringLiteral("Formularseite"));
    setDragMode(QGraphicsView::RubberBandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setBackgroundBrush(QColor(0x9A, 0xA3, 0xB0));
    setFocusPolicy(Qt::StrongFocus);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setZoom(1);
}

double DesignerView::screenPixelsPerMm() const
{
    return logicalDpiX() / 25.4;
}

double DesignerView::pixelsPerMm() const
{
    return screenPixelsPerMm() * m_zoom;
}

void DesignerView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, minDesignerZoom, maxDesignerZoom);
    const double scale = pixelsPerMm() / DesignerScene::unitsPerMm;
    setTransform(QTransform::fromScale(scale, scale));
    if (auto* designer = qobject_cast<DesignerScene*>(scene()))
        designer->setHandleUnits(7 / scale);
    emit zoomChanged(m_zoom);
    emit viewMoved();
}

void DesignerView::fitWidth()
{
    const double room = viewport()->width() - 24;
    setZoom(room / (m_pageMm.width() * screenPixelsPerMm()));
    centerOn(QPointF(m_pageMm.width() / 2, 0) * DesignerScene::unitsPerMm);
}

void DesignerView::fitPage()
{
    const double width = (viewport()->width() - 24) / (m_pageMm.width() * screenPixelsPerMm());
    const double height = (viewport()->height() - 24) / (m_pageMm.height() * screenPixelsPerMm());
    setZoom(std::min(width, height));
    centerOn(QPointF(m_pageMm.width() / 2, m_pageMm.height() / 2) * DesignerScene::unitsPerMm);
}

bool DesignerView::event(QEvent* event)
{
    // Tab goes from object to object; Ctrl+Tab leaves the page as it leaves any editor.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)
            && keyHandler && keyHandler(key))
            return true;
    }
    return QGraphicsView::event(event);
}

void DesignerView::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler && keyHandler(event))
        return;
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const double steps = event->angleDelta().y() / 120.0;
        setZoom(m_zoom * std::pow(1.15, steps));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DesignerView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit viewMoved();
}

void DesignerView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit viewMoved();
}

DesignerRuler::DesignerRuler(Qt::Orientation orientation, DesignerView* view, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_view(view)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("horizontalRuler") : QStringLiteral("verticalRuler"));
    connect(view, &DesignerView::viewMoved, this, qOverload<>(&QWidget::update));
    if (orientation == Qt::Horizontal)
        setFixedHeight(rulerThickness);
    else
        setFixedWidth(rulerThickness);
}

QSize DesignerRuler::sizeHint() const
{
    return {rulerThickness, rulerThickness};
}

void DesignerRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF4, 0xF4, 0xF0));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    QFont font = painter.font();
    font.setPointSizeF(7);
    painter.setFont(font);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // Where millimetre 0 of the page lies in this ruler, and how far apart millimetres are.
    const QPoint zero = mapFromGlobal(m_view->viewport()->mapToGlobal(m_view->mapFromScene(QPointF(0, 0))));
    const double step = m_view->pixelsPerMm();
    const double origin = horizontal ? zero.x() : zero.y();
    const int length = horizontal ? width() : height();
    // Ticks at least 4 pixels apart, numbers (in centimetres) at least 28.
    int every = 1;
    for (const int candidate : {1, 5, 10, 50, 100, 500}) {
        every = candidate;
        if (candidate * step >= 4)
            break;
    }
    int numbered = 10;
    for (const int candidate : {10, 50, 100, 500, 1000}) {
        numbered = candidate;
        if (candidate * step >= 28)
            break;
    }
    const int first = int(std::floor(-origin / step / every)) * every;
    for (int mm = first; origin + mm * step <= length; mm += every) {
        const double at = origin + mm * step;
        const int tick = mm % numbered == 0 ? rulerThickness - 2
            : mm % (every * 5) == 0         ? rulerThickness / 2
                                            : rulerThickness / 4;
        if (horizontal)
            painter.drawLine(QPointF(at, rulerThickness - tick), QPointF(at, rulerThickness));
        else
            painter.drawLine(QPointF(rulerThickness - tick, at), QPointF(rulerThickness, at));
        if (mm % numbered == 0) {
            const QString label = QString::number(mm / 10);
            if (horizontal)
                painter.drawText(QPointF(at + 2, 9), label);
            else
                painter.drawText(QPointF(2, at + 10), label);
        }
    }
}
