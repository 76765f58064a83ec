#include "DesignerScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace {
constexpr double sceneUnits = DesignerScene::unitsPerMm;

QRectF toSceneUnits(const QRectF& mm)
{
    return {mm.x() * sceneUnits, mm.y() * sceneUnits, mm.width() * sceneUnits, mm.height() * sceneUnits};
}

// The sheet with its margins and a millimetre grid, beneath the objects.
class DesignerPageItem : public QGraphicsItem
{
public:
    explicit DesignerPageItem(const CertificatePage& page)
        : m_page(page)
    {
        setZValue(-1);
    }

    QRectF boundingRect() const override
    {
        return toSceneUnits(QRectF(QPointF(), m_page.sizeMm)).adjusted(-2, -2, 30, 30);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        const QRectF sheet = toSceneUnits(QRectF(QPointF(), m_page.sizeMm));
        painter->fillRect(sheet.translated(15, 15), QColor(0, 0, 0, 60));
        painter->fillRect(sheet, Qt::white);
        // Lines every millimetre where they are at least 5 pixels apart, else every 5 or 10 mm.
        const double pixelsPerMm = option->levelOfDetailFromTransform(painter->worldTransform()) * sceneUnits;
        double step = 1;
        while (step * pixelsPerMm < 5 && step < 10)
            step = step < 5 ? 5 : 10;
        const QRectF area = option->exposedRect.intersected(sheet);
        const auto drawLines = [&](double every, const QColor& colour) {
            QPen pen(colour);
            pen.setCosmetic(true);
            painter->setPen(pen);
            for (double x = std::ceil(area.left() / sceneUnits / every) * every; x * sceneUnits <= area.right();
                 x += every)
                painter->drawLine(QPointF(x * sceneUnits, area.top()), QPointF(x * sceneUnits, area.bottom()));
            for (double y = std::ceil(area.top() / sceneUnits / every) * every; y * sceneUnits <= area.bottom();
                 y += every)
                painter->drawLine(QPointF(area.left(), y * sceneUnits), QPointF(area.right(), y * sceneUnits));
        };
        if (step < 10)
            drawLines(step, QColor(235, 238, 245));
        drawLines(10, QColor(210, 216, 230));
        if (!m_page.printableAreaMm.isEmpty() && m_page.printableAreaMm != QRectF(QPointF(), m_page.sizeMm)) {
            QPen margin(QColor(120, 140, 200), 0, Qt::DashLine);
            painter->setPen(margin);
            painter->drawRect(toSceneUnits(m_page.printableAreaMm));
        }
        QPen edge(Qt::darkGray, 0);
        painter->setPen(edge);
        painter->drawRect(sheet);
    }

private:
    CertificatePage m_page;
};
} // namespace

DesignerScene::DesignerScene(QObject* parent)
    : QGraphicsScene(parent)
{
    // Items move often; an index would be rebuilt at every move.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void DesignerScene::setPage(const CertificatePage& page, const QList<Path>& selected)
{
    clear();
    m_items.clear();
    m_page = page;
    m_pageItem = new DesignerPageItem(page);
    addItem(m_pageItem);
    double z = 0;
    for (const CertificateObject& object : page.objects) {
        auto* item = new DesignerObjectItem(object, this);
        item->setZValue(++z);
        m_items.append(item);
    }
    setSceneRect(toSceneUnits(QRectF(QPointF(), page.sizeMm)).adjusted(-100, -100, 100, 100));
    selectPaths(selected);
}

DesignerObjectItem* DesignerScene::itemOf(const Path& path) const
{
    for (DesignerObjectItem* item : m_items) {
        if (item->path() == path)
            return item;
    }
    return nullptr;
}

QList<DesignerScene::Path> DesignerScene::selectedPaths() const
{
    QList<Path> paths;
    for (DesignerObjectItem* item : m_items) {
        if (item->isSelected())
            paths.append(item->path());
    }
    return paths;
}

void DesignerScene::selectPaths(const QList<Path>& paths)
{
    for (DesignerObjectItem* item : m_items)
        item->setSelected(paths.contains(item->path()));
}

QPointF DesignerScene::snapped(QPointF mm) const
{
    if (!m_snap)
        return mm;
    return {std::round(mm.x() / gridMm) * gridMm, std::round(mm.y() / gridMm) * gridMm};
}

void DesignerScene::setHandleUnits(double handleUnits)
{
    if (qFuzzyCompare(handleUnits, m_handleUnits))
        return;
    m_handleUnits = handleUnits;
    for (DesignerObjectItem* item : m_items)
        item->geometryUpdated();
}

void DesignerScene::finishResize(DesignerObjectItem* item, const QRectF& fromMm, const QRectF& toMm)
{
    if (fromMm != toMm)
        emit objectsChanged({{item->path(), fromMm, toMm}});
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_dragging = event->button() == Qt::LeftButton;
    QGraphicsScene::mousePressEvent(event);
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    QList<Change> changes;
    for (DesignerObjectItem* item : m_items) {
        if (item->moved())
            changes.append({item->path(), item->placedMm(), item->rectMm()});
    }
    if (!changes.isEmpty())
        emit objectsChanged(changes);
}

DesignerObjectItem::DesignerObjectItem(const CertificateObject& object, DesignerScene* scene)
    : m_object(object)
    , m_placed(object.rect)
    , m_origin(object.rect.topLeft() * sceneUnits)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    scene->addItem(this);
    setPos(m_origin);
}

QRectF DesignerObjectItem::localRect() const
{
    return toSceneUnits(m_object.rect).translated(-m_origin);
}

QRectF DesignerObjectItem::rectMm() const
{
    const QPointF moved = (pos() - m_origin) / sceneUnits;
    return m_object.rect.translated(moved);
}

bool DesignerObjectItem::moved() const
{
    return pos() != m_origin;
}

QRectF DesignerObjectItem::boundingRect() const
{
    const CertificatePage& page = designerScene()->page();
    const QRectF drawn = toSceneUnits(page.drawn(m_object).rect.normalized()).translated(-m_origin);
    const double margin = std::max(10.0, designerScene()->handleUnits());
    return (drawn | localRect().normalized()).adjusted(-margin, -margin, margin, margin);
}

QPainterPath DesignerObjectItem::shape() const
{
    // Lines and frames of no width are still found within half a millimetre.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // handles overlap the box
    const CertificatePage& page = designerScene()->page();
    QRectF area = localRect().normalized();
    if (m_object.autoWidth)
        area |= toSceneUnits(page.drawn(m_object).rect.normalized()).translated(-m_origin);
    path.addRect(area.adjusted(-5, -5, 5, 5));
    if (isSelected()) {
        for (const QRectF& handle : handleRects())
            path.addRect(handle);
    }
    return path;
}

QList<QRectF> DesignerObjectItem::handleRects() const
{
    const QRectF box = localRect();
    const double size = designerScene()->handleUnits();
    const QPointF points[]
        = {box.topLeft(), {box.center().x(), box.top()}, box.topRight(), {box.right(), box.center().y()},
            box.bottomRight(), {box.center().x(), box.bottom()}, box.bottomLeft(), {box.left(), box.center().y()}};
    QList<QRectF> rects;
    for (const QPointF& point : points)
        rects.append(QRectF(point.x() - size / 2, point.y() - size / 2, size, size));
    return rects;
}

int DesignerObjectItem::handleAt(QPointF local) const
{
    if (!isSelected())
        return -1;
    const QList<QRectF> rects = handleRects();
    for (int index = 0; index < rects.size(); ++index) {
        if (rects[index].contains(local))
            return index;
    }
    return -1;
}

void DesignerObjectItem::geometryUpdated()
{
    prepareGeometryChange();
    update();
}

void DesignerObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const CertificatePage& page = designerScene()->page();
    painter->save();
    painter->translate(-m_origin);
    CertificatePage single;
    single.sizeMm = page.sizeMm;
    single.printableAreaMm = page.printableAreaMm;
    single.objects.push_back(m_object);
    CertificateRenderer::paintPage(*painter, single, sceneUnits, false);
    if (!m_object.printable) {
        // Shown on screen only: hatched, so that nobody expects it on paper.
        QBrush hatch(QColor(200, 40, 40, 110), Qt::BDiagPattern);
        hatch.setTransform(
            QTransform::fromScale(1 / painter->worldTransform().m11(), 1 / painter->worldTransform().m22()));
        painter->fillRect(toSceneUnits(page.drawn(m_object).rect.normalized()), hatch);
    }
    painter->restore();
    const QRectF box = localRect().normalized();
    if (isSelected()) {
        QPen outline(QColor(30, 90, 200), 0, Qt::DashLine);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
        painter->setPen(QPen(QColor(30, 90, 200), 0));
        painter->setBrush(Qt::white);
        for (const QRectF& handle : handleRects())
            painter->drawRect(handle);
    } else if (m_object.kind == CertificateObject::Kind::Text && m_object.frameSides == 0) {
        // A text without a frame still shows where its box is.
        QPen outline(QColor(170, 170, 170), 0, Qt::DotLine);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
    }
}

QVariant DesignerObjectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && scene() && designerScene()->isDragging() && m_handle < 0) {
        const QPointF wanted = value.toPointF();
        const QPointF topLeft = m_object.rect.topLeft() + (wanted - m_origin) / sceneUnits;
        return m_origin + (designerScene()->snapped(topLeft) - m_object.rect.topLeft()) * sceneUnits;
    }
    if (change == ItemSelectedHasChanged)
        geometryUpdated();
    return QGraphicsItem::itemChange(change, value);
}

void DesignerObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_handle = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    if (m_handle >= 0) {
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void DesignerObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const QPointF at = designerScene()->snapped((event->scenePos() - (pos() - m_origin)) / sceneUnits);
    QRectF rect = m_object.rect;
    switch (m_handle) {
    case 0:
        rect.setTopLeft(at);
        break;
    case 1:
        rect.setTop(at.y());
        break;
    case 2:
        rect.setTopRight(at);
        break;
    case 3:
        rect.setRight(at.x());
        break;
    case 4:
        rect.setBottomRight(at);
        break;
    case 5:
        rect.setBottom(at.y());
        break;
    case 6:
        rect.setBottomLeft(at);
        break;
    default:
        rect.setLeft(at.x());
        break;
    }
    // A box is never turned inside out; a line keeps its height of nothing.
    if (rect.width() < 0)
        rect.setWidth(0);
    if (rect.height() < 0)
        rect.setHeight(0);
    prepareGeometryChange();
    m_object.rect = rect;
    update();
}

void DesignerObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_handle < 0) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    m_handle = -1;
    const QPointF moved = (pos() - m_origin) / sceneUnits;
    designerScene()->finishResize(this, m_placed.translated(moved), m_object.rect.translated(moved));
}

void DesignerObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
        Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int handle = handleAt(event->pos());
    if (handle >= 0)
        setCursor(shapes[handle]);
    else
        setCursor(Qt::SizeAllCursor);
}
