// DesignerWindow: the edits of the page with their undo steps, the sample participant, and the keys of the page.
#include "DesignerProperties.h"
#include "DesignerScene.h"
#include "DesignerView.h"
#include "DesignerWindow.h"
#include "TemplateEdits.h"
#include "platform/Prompter.h"
#include "print/certificate/TemplateObjects.h"
#include "print/certificate/TemplatePicture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <algorithm>

namespace {
// One change of a page: the page element before and after it, and what was selected.
class DesignerEdit : public QUndoCommand
{
public:
    DesignerEdit(DesignerWindow* window, int page, TemplateElement before, TemplateElement after,
        QList<DesignerWindow::Path> selectionBefore, QList<DesignerWindow::Path> selectionAfter, const QString& text)
        : QUndoCommand(text)
        , m_window(window)
        , m_page(page)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_selectionBefore(std::move(selectionBefore))
        , m_selectionAfter(std::move(selectionAfter))
    {
    }

    void undo() override { m_window->applyPage(m_page, m_before, m_selectionBefore); }
    void redo() override { m_window->applyPage(m_page, m_after, m_selectionAfter); }

private:
    DesignerWindow* m_window;
    int m_page;
    TemplateElement m_before;
    TemplateElement m_after;
    QList<DesignerWindow::Path> m_selectionBefore;
    QList<DesignerWindow::Path> m_selectionAfter;
};

} // namespace

void DesignerWindow::setSamples(const QList<DesignerSample>& samples)
{
    m_samples = samples;
    if (m_samples.isEmpty()) {
        DesignerSample empty;
        empty.label = QStringLiteral("ohne Teilnehmer");
        m_samples.append(empty);
    }
    const QSignalBlocker blocker(m_sampleList);
    m_sampleList->clear();
    for (const DesignerSample& sample : std::as_const(m_samples))
        m_sampleList->addItem(sample.label);
    m_sampleList->setCurrentIndex(0);
    m_document.setSample(m_samples.first().sources);
    if (m_document.pageCount() > 0)
        refresh({});
}

TemplateElement* DesignerWindow::descend(TemplateElement& page, const Path& path)
{
    TemplateElement* element = &page;
    for (qsizetype at = 1; at < path.size(); ++at) {
        const int index = path.at(at);
        if (index < 0 || size_t(index) >= element->children.size())
            return nullptr;
        element = &element->children[size_t(index)];
    }
    return element;
}

void DesignerWindow::applyPage(int page, const TemplateElement& element, const QList<Path>& selection)
{
    QString error;
    if (!m_document.replacePageElement(page, element, &error))
        m_prompter.error(error);
    if (page != m_page)
        setCurrentPage(page);
    refresh(selection);
}

void DesignerWindow::pushPageChange(
    const QString& text, const TemplateElement& after, const QList<Path>& selectionAfter)
{
    m_undo->push(new DesignerEdit(
        this, m_page, m_document.pageElement(m_page), after, m_scene->selectedPaths(), selectionAfter, text));
}

void DesignerWindow::changeSelected(
    const QString& text, const std::function<void(TemplateElement&, const CertificateObject& placed)>& change)
{
    const QList<Path> selected = m_scene->selectedPaths();
    TemplateElement after = m_document.pageElement(m_page);
    bool changed = false;
    for (const Path& path : selected) {
        TemplateElement* element = descend(after, path);
        const CertificateObject* placed = m_document.placedObject(m_page, path);
        if (!element || !placed)
            continue;
        const auto before = element->attributes;
        change(*element, *placed);
        changed = changed || element->attributes != before;
    }
    if (changed)
        pushPageChange(text, after, selected);
}

void DesignerWindow::moveSelected(QPointF deltaMm)
{
    changeSelected(QStringLiteral("Verschieben"), [deltaMm](TemplateElement& element, const CertificateObject& placed) {
        TemplateEdits::setBox(element, placed.rect, placed.rect.translated(deltaMm));
    });
}

void DesignerWindow::resizeSelected(QSizeF deltaMm)
{
    changeSelected(
        QStringLiteral("Größe ändern"), [deltaMm](TemplateElement& element, const CertificateObject& placed) {
            QRectF rect = placed.rect;
            rect.setWidth(std::max(0.0, rect.width() + deltaMm.width()));
            rect.setHeight(std::max(0.0, rect.height() + deltaMm.height()));
            TemplateEdits::setBox(element, placed.rect, rect);
        });
}

void DesignerWindow::alignSelected(Alignment alignment)
{
    const QList<Path> selected = m_scene->selectedPaths();
    if (selected.size() < 2)
        return;
    QRectF bounds;
    for (const Path& path : selected) {
        if (const CertificateObject* placed = m_document.placedObject(m_page, path))
            bounds = bounds.isNull() ? placed->rect : bounds | placed->rect;
    }
    changeSelected(
        QStringLiteral("Ausrichten"), [alignment, bounds](TemplateElement& element, const CertificateObject& placed) {
            QRectF rect = placed.rect;
            if (alignment == Alignment::Left)
                rect.moveLeft(bounds.left());
            else if (alignment == Alignment::Right)
                rect.moveRight(bounds.right());
            else
                rect.moveLeft(bounds.center().x() - rect.width() / 2);
            TemplateEdits::setBox(element, placed.rect, rect);
        });
}

void DesignerWindow::moveSelectedInOrder(bool forward)
{
    QList<Path> selected = m_scene->selectedPaths();
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end());
    if (forward)
        std::reverse(selected.begin(), selected.end());
    TemplateElement after = m_document.pageElement(m_page);
    QList<Path> moved;
    for (const Path& path : std::as_const(selected)) {
        TemplateElement* parent = descend(after, path.first(path.size() - 1));
        const int index = path.last();
        const int other = forward ? index + 1 : index - 1;
        Path now = path;
        if (parent && other >= 0 && size_t(other) < parent->children.size()
            && !moved.contains(Path(path.first(path.size() - 1)) << other)) {
            std::swap(parent->children[size_t(index)], parent->children[size_t(other)]);
            now.last() = other;
        }
        moved.append(now);
    }
    pushPageChange(forward ? QStringLiteral("Nach vorne") : QStringLiteral("Nach hinten"), after, moved);
}

void DesignerWindow::deleteSelected()
{
    QList<Path> selected = m_scene->selectedPaths();
    if (selected.isEmpty())
        return;
    // The last first, so that the places of the others stay; inner objects before their container.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    TemplateElement after = m_document.pageElement(m_page);
    for (const Path& path : std::as_const(selected)) {
        if (TemplateElement* parent = descend(after, path.first(path.size() - 1));
            parent && size_t(path.last()) < parent->children.size())
            TemplateObjects::takeChild(*parent, size_t(path.last()));
    }
    pushPageChange(QStringLiteral("Löschen"), after, {});
}

void DesignerWindow::copySelected()
{
    const QList<Path> selected = m_scene->selectedPaths();
    if (selected.isEmpty())
        return;
    m_clipboard.clear();
    for (const Path& path : selected) {
        if (const TemplateElement* element = m_document.element(path))
            m_clipboard.append(*element);
    }
    m_clipboardParent = selected.first().first(selected.first().size() - 1);
}

void DesignerWindow::paste()
{
    if (m_clipboard.isEmpty())
        return;
    // Into the band it came from when that is on this page, a little below and to the right.
    Path parent = m_clipboardParent;
    if (m_document.pageOf(parent) != m_page || !m_document.element(parent))
        parent = targetParent();
    insertObjects(m_clipboard, parent, QPointF(5, 5));
}

DesignerWindow::Path DesignerWindow::targetParent() const
{
    const CertificateTemplatePage& page = m_document.formPage(m_page);
    Path parent {page.elementIndex};
    if (const CertificateBand* band = page.participantBand())
        parent << band->elementIndex;
    else if (!page.bands.empty())
        parent << page.bands.front().elementIndex;
    return parent;
}

void DesignerWindow::insertObjects(const QList<TemplateElement>& elements, const Path& parent, QPointF offsetMm)
{
    TemplateElement after = m_document.pageElement(m_page);
    TemplateElement* target = descend(after, parent);
    if (!target)
        return;
    // Names are free in the form as it will be, with the copies put in before.
    TemplateElement root = m_document.document().root;
    const size_t pageIndex = size_t(m_document.formPage(m_page).elementIndex);
    QList<Path> added;
    for (const TemplateElement& element : elements) {
        root.children[pageIndex] = after;
        TemplateElement copy = TemplateObjects::duplicate(root, element, offsetMm);
        target = descend(after, parent);
        TemplateObjects::insertChild(*target, target->children.size(), std::move(copy));
        added.append(Path(parent) << int(target->children.size() - 1));
    }
    pushPageChange(
        elements.size() == 1 ? QStringLiteral("Einfügen") : QStringLiteral("Objekte einfügen"), after, added);
}

void DesignerWindow::addObject(CertificateObject::Kind kind)
{
    using Kind = CertificateObject::Kind;
    QSizeF sizeMm(60, 8);
    if (kind == Kind::Line)
        sizeMm = {50, 0};
    else if (kind == Kind::Shape)
        sizeMm = {40, 20};
    else if (kind == Kind::CheckBox)
        sizeMm = {5, 5};
    else if (kind == Kind::Barcode)
        sizeMm = {50, 15};
    const QString name = TemplateObjects::uniqueName(m_document.document().root, kind);
    insertObjects({TemplateObjects::create(kind, name, QRectF(QPointF(10, 10), sizeMm))}, targetParent(), {});
    if (kind == Kind::Text)
        m_properties->textField()->setFocus();
}

void DesignerWindow::choosePicture()
{
    const QString folder
        = m_document.fileName().isEmpty() ? m_formsFolder : QFileInfo(m_document.fileName()).absolutePath();
    const QString chosen = m_prompter.chooseOpenFile(
        QStringLiteral("Bild einfügen"), folder, QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"));
    if (chosen.isEmpty())
        return;
    TemplateElement picture = TemplateObjects::create(CertificateObject::Kind::Picture,
        TemplateObjects::uniqueName(m_document.document().root, CertificateObject::Kind::Picture),
        QRectF(10, 10, 40, 30));
    QString error;
    if (!TemplatePicture::embed(picture, chosen, &error)) {
        m_prompter.error(error);
        return;
    }
    // As large as the picture is meant to be printed, at most 100 mm wide.
    QSizeF size = TemplatePicture::naturalSizeMm(TemplatePicture::image(picture));
    if (size.width() > 100)
        size = size * (100 / size.width());
    if (!size.isEmpty())
        TemplateObjects::setGeometry(picture, QRectF(QPointF(10, 10), size));
    insertObjects({picture}, targetParent(), {});
}

void DesignerWindow::selectNext(bool forward)
{
    const QList<DesignerObjectItem*> items = m_scene->objectItems();
    if (items.isEmpty())
        return;
    const int count = int(items.size());
    // From the last selected forward, from the first selected back.
    int current = -1;
    for (int index = 0; index < count; ++index) {
        if (items[index]->isSelected() && (forward || current < 0))
            current = index;
    }
    const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    m_scene->clearSelection();
    items[next]->setSelected(true);
    m_view->ensureVisible(items[next], 10, 10);
}

bool DesignerWindow::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const bool fine = modifiers & Qt::ShiftModifier;
    const bool size = modifiers & Qt::ControlModifier;
    const double step = fine ? 0.1 : 1;
    switch (event->key()) {
    case Qt::Key_Tab:
        selectNext(true);
        return true;
    case Qt::Key_Backtab:
        selectNext(false);
        return true;
    case Qt::Key_Delete:
        deleteSelected();
        return true;
    case Qt::Key_Left:
        size ? resizeSelected({-step, 0}) : moveSelected({-step, 0});
        return true;
    case Qt::Key_Right:
        size ? resizeSelected({step, 0}) : moveSelected({step, 0});
        return true;
    case Qt::Key_Up:
        size ? resizeSelected({0, -step}) : moveSelected({0, -step});
        return true;
    case Qt::Key_Down:
        size ? resizeSelected({0, step}) : moveSelected({0, step});
        return true;
    default:
        return false;
    }
}
