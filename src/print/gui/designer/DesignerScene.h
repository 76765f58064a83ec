#pragma once

#include "print/certificate/CertificateRenderer.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QRectF>
#include <vector>

class DesignerObjectItem;

// One page of the template being designed. Scene units are tenths of a millimetre from the page's
// top-left corner; every object is an item drawn by the certificate renderer, so that the page
// looks as it prints.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT

public:
    using Path = QList<int>;
    static constexpr double unitsPerMm = 10;

    struct Change
    {
        Path path;
        QRectF fromMm; // on the page
        QRectF toMm;
    };

    explicit DesignerScene(QObject* parent = nullptr);

    // Shows the page's objects; those whose paths are given are selected.
    void setPage(const CertificatePage& page, const QList<Path>& selected);
    const CertificatePage& page() const { return m_page; }

    QList<DesignerObjectItem*> objectItems() const { return m_items; }
    DesignerObjectItem* itemOf(const Path& path) const;
    // In the order the page draws them.
    QList<Path> selectedPaths() const;
    void selectPaths(const QList<Path>& paths);

    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool snap) { m_snap = snap; }
    // A point on the page (mm) moved to the nearest grid point when snapping is on.
    QPointF snapped(QPointF mm) const;
    static constexpr double gridMm = 1;

    // How large handles are drawn, in scene units: a few screen pixels at every zoom.
    double handleUnits() const { return m_handleUnits; }
    void setHandleUnits(double units);

    // True while the left button is down: only then do moves snap to the grid.
    bool isDragging() const { return m_dragging; }

    // Called by an item when a drag by the mouse has moved or sized it.
    void finishResize(DesignerObjectItem* item, const QRectF& fromMm, const QRectF& toMm);

signals:
    // Objects moved or sized by the mouse; the template has not changed yet.
    void objectsChanged(const QList<DesignerScene::Change>& changes);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    CertificatePage m_page;
    QGraphicsItem* m_pageItem = nullptr;
    QList<DesignerObjectItem*> m_items;
    bool m_snap = true;
    double m_handleUnits = 20;
    bool m_dragging = false;
};

// An object of the page: moved with the mouse like any item, sized by its handles.
class DesignerObjectItem : public QGraphicsItem
{
public:
    DesignerObjectItem(const CertificateObject& object, DesignerScene* scene);

    const CertificateObject& object() const { return m_object; }
    const QList<int>& path() const { return m_object.elementPath; }
    // Where the object stands now on the page (mm), with a move or sizing not yet applied.
    QRectF rectMm() const;
    QRectF placedMm() const { return m_placed; }
    bool moved() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void geometryUpdated();

    // The handle under a point of the item, -1 for none: 0..7 clockwise from the top-left corner.
    int handleAt(QPointF local) const;
    QList<QRectF> handleRects() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QRectF localRect() const; // the object's box in item coordinates
    DesignerScene* designerScene() const { return static_cast<DesignerScene*>(scene()); }

    CertificateObject m_object; // its rect changes while a handle is dragged
    QRectF m_placed; // where the page put it
    QPointF m_origin; // the item's position for that place
    int m_handle = -1;
};
