#pragma once

#include "print/report/PreparedReport.h"

#include <QWidget>

// Shows one prepared page at a zoom: a percentage, the page width or the whole page of the
// viewport it sits in. The left mouse button zooms in, the right one out.
class ReportPageWidget : public QWidget
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        Percent,
        PageWidth,
        WholePage
    };

    explicit ReportPageWidget(QWidget* parent = nullptr);

    void setReport(const PreparedReport* report);
    // Numbers outside 1..page count are ignored.
    void setPageNumber(int number);
    int pageNumber() const { return m_page + 1; }
    // Percentages outside 2..2000 are ignored.
    void setZoom(int percent);
    void setZoomMode(ZoomMode mode);
    // By 10 percentage points from the zoom in effect, as the mouse buttons do.
    void zoomIn();
    void zoomOut();
    ZoomMode zoomMode() const { return m_mode; }
    // The zoom in effect, also in the page-width and whole-page modes.
    int zoom() const;
    // The viewport whose size the fitting modes follow.
    void setViewportSize(const QSize& size);
    // Call when pages were added or changed.
    void pagesChanged();

signals:
    void pageChanged(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double scale() const; // device pixels per mm
    void updateSize();

    const PreparedReport* m_report = nullptr;
    int m_page = 0;
    int m_zoom = 100;
    ZoomMode m_mode = ZoomMode::WholePage;
    QSize m_viewport {800, 600};
};
