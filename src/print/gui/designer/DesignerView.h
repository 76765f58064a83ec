#pragma once

#include <QGraphicsView>
#include <QWidget>
#include <functional>

// The page being designed at a zoom: 1 is its true size on this screen. Ctrl and the wheel zoom;
// keys the window acts on (arrows, Tab, Delete) are handed to it first.
class DesignerView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit DesignerView(QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    // Screen pixels per millimetre at the zoom.
    double pixelsPerMm() const;
    // The size of the page shown, which the fitting zooms fill.
    void setPageSizeMm(const QSizeF& size) { m_pageMm = size; }

    // True when the window took the key.
    std::function<bool(QKeyEvent*)> keyHandler;

signals:
    void zoomChanged(double zoom);
    void viewMoved();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double screenPixelsPerMm() const;

    double m_zoom = 1;
    QSizeF m_pageMm {210, 297};
};

// A millimetre ruler along the top or the left of the view, numbered every centimetre.
class DesignerRuler : public QWidget
{
public:
    DesignerRuler(Qt::Orientation orientation, DesignerView* view, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    DesignerView* m_view;
};
