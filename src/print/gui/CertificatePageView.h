#pragma once

#include "print/certificate/CertificateRenderer.h"

#include <QColor>
#include <QWidget>

#include <vector>

// Shows prepared certificate pages one below the other at a zoom; the active page carries a
// coloured frame. A click reports the page and the object under the mouse.
class CertificatePageView : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        Factor,
        PageWidth,
        WholePage
    };
    static constexpr double minZoom = 0.25;

    explicit CertificatePageView(QWidget* parent = nullptr);

    void setPages(const std::vector<CertificatePage>* pages);
    // Call when pages were removed or changed.
    void pagesChanged();
    int currentPage() const { return m_current; }
    void setCurrentPage(int index);
    void setActiveFrameColour(const QColor& colour);
    QColor activeFrameColour() const { return m_frameColour; }

    // Factors below minZoom become minZoom.
    void setZoom(double factor);
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in effect, also in the fitting modes.
    double zoom() const;
    void setViewportSize(const QSize& size);

    // Where a page lies in the view, and the page and point (mm) under a position; -1 beside every page.
    QRectF pageRect(int index) const;
    int pageAt(const QPoint& position, QPointF* pointMm = nullptr) const;
    // The position in the view of a point (mm) on a page.
    QPoint positionOf(int index, const QPointF& pointMm) const;

signals:
    void objectClicked(int page, int object, Qt::KeyboardModifiers modifiers);
    // The wheel turned with Ctrl held: `steps` notches, positive away from the user.
    void zoomWheelTurned(double steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Ctrl zooms; without it the wheel is left to the scroll area around the view.
    void wheelEvent(QWheelEvent* event) override;

private:
    double pixelsPerMm() const; // at the screen's resolution, before the zoom
    std::vector<QRectF> pageRects() const;
    QSizeF largestPageMm() const;
    void updateSize();

    const std::vector<CertificatePage>* m_pages = nullptr;
    int m_current = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::WholePage;
    QSize m_viewport {800, 600};
    QColor m_frameColour = Qt::red;
};
