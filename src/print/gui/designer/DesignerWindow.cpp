#include "DesignerWindow.h"

#include "DesignerProperties.h"
#include "DesignerScene.h"
#include "DesignerView.h"
#include "TemplateEdits.h"
#include "platform/Prompter.h"
#include "print/certificate/TemplateObjects.h"
#include "print/certificate/TemplatePicture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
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

const QString templateFilter = QStringLiteral("Formulare (*.fr3)");

} // namespace

DesignerWindow::DesignerWindow(Prompter& prompter, const QString& formsFolder, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_prompter(prompter)
    , m_formsFolder(formsFolder)
{
    setObjectName(QStringLiteral("designerWindow"));
    setModal(true);
    setMinimumSize(700, 450);
    resize(1200, 820);

    m_undo = new QUndoStack(this);
    m_main = new QMainWindow(this);
    m_main->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_main);

    auto* centre = new QWidget(m_main);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pageTabs = new QTabBar(centre);
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    m_pageTabs->setAccessibleName(QStringLiteral("Seiten des Formulars"));
    m_pageTabs->setFocusPolicy(Qt::StrongFocus);
    m_scene = new DesignerScene(this);
    m_view = new DesignerView(centre);
    m_view->setScene(m_scene);
    m_view->keyHandler = [this](QKeyEvent* event) { return handleKey(event); };
    auto* corner = new QWidget(centre);
    corner->setFixedSize(22, 22);
    grid->addWidget(m_pageTabs, 0, 0, 1, 2);
    grid->addWidget(corner, 1, 0);
    grid->addWidget(new DesignerRuler(Qt::Horizontal, m_view, centre), 1, 1);
    grid->addWidget(new DesignerRuler(Qt::Vertical, m_view, centre), 2, 0);
    grid->addWidget(m_view, 2, 1);
    m_main->setCentralWidget(centre);

    m_properties = new DesignerProperties;
    auto* dock = new QDockWidget(QStringLiteral("Eigenschaften"), m_main);
    dock->setObjectName(QStringLiteral("propertiesDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(m_properties);
    m_main->addDockWidget(Qt::RightDockWidgetArea, dock);

    m_status = new QLabel(m_main);
    m_status->setObjectName(QStringLiteral("designerStatus"));
    m_note = new QLabel(m_main);
    m_note->setObjectName(QStringLiteral("designerNote"));
    m_note->setStyleSheet(QStringLiteral("color: #a00000"));
    m_main->statusBar()->addWidget(m_note, 1);
    m_main->statusBar()->addPermanentWidget(m_status);

    m_sampleList = new QComboBox(this);
    m_sampleList->setObjectName(QStringLiteral("sampleList"));
    m_sampleList->setAccessibleName(QStringLiteral("Beispiel-Teilnehmer"));
    m_sampleList->setToolTip(QStringLiteral("Mit den Werten dieses Teilnehmers wird die Seite gezeigt"));
    m_sampleList->setMinimumContentsLength(28);
    m_sampleList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    buildMenus();

    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int page) {
        if (page >= 0 && page != m_page)
            setCurrentPage(page);
    });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DesignerWindow::updateProperties);
    // Queued: the items that report a drag are replaced when the page is drawn again.
    connect(
        m_scene, &DesignerScene::objectsChanged, this,
        [this](const QList<DesignerScene::Change>& changes) {
            TemplateElement after = m_document.pageElement(m_page);
            for (const DesignerScene::Change& change : changes) {
                if (TemplateElement* element = descend(after, change.path))
                    TemplateEdits::setBox(*element, change.fromMm, change.toMm);
            }
            const bool resized = changes.size() == 1 && changes.first().fromMm.size() != changes.first().toMm.size();
            pushPageChange(resized ? QStringLiteral("Größe ändern") : QStringLiteral("Verschieben"), after,
                m_scene->selectedPaths());
        },
        Qt::QueuedConnection);
    connect(m_properties, &DesignerProperties::editRequested, this,
        [this](const QString& text, const DesignerProperties::Edit& edit) { changeSelected(text, edit); });
    connect(m_properties, &DesignerProperties::boxRequested, this, [this](const QRectF& rect) {
        changeSelected(
            QStringLiteral("Lage und Größe"), [rect](TemplateElement& element, const CertificateObject& placed) {
                TemplateEdits::setBox(element, placed.rect, rect);
            });
    });
    connect(m_properties, &DesignerProperties::nameRequested, this, [this](const QString& name) {
        const QList<Path> selected = m_scene->selectedPaths();
        const TemplateElement* own = selected.size() == 1 ? m_document.element(selected.first()) : nullptr;
        if (!own || name.isEmpty() || own->attribute(QStringLiteral("Name")) == name)
            return updateProperties();
        if (const auto refusal = TemplateObjects::nameRefusal(m_document.document().root, *own, name)) {
            m_prompter.message(*refusal);
            return updateProperties();
        }
        changeSelected(QStringLiteral("Name"),
            [name](TemplateElement& element, const CertificateObject&) { TemplateObjects::setName(element, name); });
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_view, &DesignerView::zoomChanged, this,
        [this](double zoom) { m_status->setText(QStringLiteral("Zoom %1 %").arg(qRound(zoom * 100))); });
    setSamples({});
}

DesignerWindow::~DesignerWindow()
{
    // The scene's items tell of their selection as they go; the window is no longer there to hear it.
    m_scene->disconnect(this);
}

void DesignerWindow::design(const QString& fileName, const QString& formsFolder, Prompter& prompter,
    const QList<DesignerSample>& samples, QWidget* parent)
{
    if (!QFileInfo(fileName).isFile())
        return;
    DesignerWindow window(prompter, formsFolder, parent);
    window.setSamples(samples);
    if (!window.open(fileName))
        return;
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

void DesignerWindow::buildMenus()
{
    QMenuBar* bar = m_main->menuBar();
    QToolBar* tools = m_main->addToolBar(QStringLiteral("Werkzeuge"));
    tools->setObjectName(QStringLiteral("designerTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& keys = {}) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            entry->setShortcut(keys);
            entry->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(entry);
        return entry;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    QMenu* fresh = file->addMenu(QStringLiteral("&Neu"));
    fresh->setObjectName(QStringLiteral("newMenu"));
    int number = 0;
    for (const BlankTemplate::Format format : BlankTemplate::formats()) {
        QAction* entry = fresh->addAction(QStringLiteral("&%1 %2").arg(++number).arg(BlankTemplate::caption(format)));
        connect(entry, &QAction::triggered, this, [this, format] {
            if (mayDropChanges())
                newTemplate(format);
        });
    }
    connect(action(file, QStringLiteral("Ö&ffnen..."), "openAction", QKeySequence::Open), &QAction::triggered, this,
        [this] {
            if (!mayDropChanges())
                return;
            const QString folder
                = m_document.fileName().isEmpty() ? m_formsFolder : QFileInfo(m_document.fileName()).absolutePath();
            const QString chosen = m_prompter.chooseOpenFile(QStringLiteral("Formular öffnen"), folder, templateFilter);
            if (!chosen.isEmpty())
                open(chosen);
        });
    QAction* saveAction = action(file, QStringLiteral("&Speichern"), "saveAction", QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, &DesignerWindow::save);
    connect(action(file, QStringLiteral("Speichern &unter..."), "saveAsAction",
                QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
        &QAction::triggered, this, &DesignerWindow::saveAs);
    file->addSeparator();
    connect(
        action(file, QStringLiteral("S&chließen"), "closeAction"), &QAction::triggered, this, &DesignerWindow::reject);

    QMenu* edit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("&Rückgängig"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("&Wiederholen"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    edit->addAction(undo);
    edit->addAction(redo);
    addAction(undo);
    addAction(redo);
    edit->addSeparator();
    connect(action(edit, QStringLiteral("&Kopieren"), "copyAction", QKeySequence::Copy), &QAction::triggered, this,
        &DesignerWindow::copySelected);
    connect(action(edit, QStringLiteral("&Einfügen"), "pasteAction", QKeySequence::Paste), &QAction::triggered, this,
        &DesignerWindow::paste);
    QAction* remove = action(edit, QStringLiteral("&Löschen"), "deleteAction");
    connect(remove, &QAction::triggered, this, &DesignerWindow::deleteSelected);
    // Entf is the page's own key: in a field of the panel it deletes characters, not objects.
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(action(edit, QStringLiteral("Alles &markieren"), "selectAllAction", QKeySequence::SelectAll),
        &QAction::triggered, this, [this] {
            for (QGraphicsItem* item : m_scene->items())
                if (item->flags() & QGraphicsItem::ItemIsSelectable)
                    item->setSelected(true);
        });
    edit->addSeparator();
    QAction* alignLeft = action(edit, QStringLiteral("&Links ausrichten"), "alignLeftAction");
    QAction* alignCentre = action(edit, QStringLiteral("&Zentriert ausrichten"), "alignCentreAction");
    QAction* alignRight = action(edit, QStringLiteral("Rec&hts ausrichten"), "alignRightAction");
    connect(alignLeft, &QAction::triggered, this, [this] { alignSelected(Alignment::Left); });
    connect(alignCentre, &QAction::triggered, this, [this] { alignSelected(Alignment::Centre); });
    connect(alignRight, &QAction::triggered, this, [this] { alignSelected(Alignment::Right); });
    edit->addSeparator();
    QAction* forward
        = action(edit, QStringLiteral("Nach &vorne"), "forwardAction", QKeySequence(QStringLiteral("Ctrl+PgUp")));
    QAction* back
        = action(edit, QStringLiteral("Nach &hinten"), "backAction", QKeySequence(QStringLiteral("Ctrl+PgDown")));
    connect(forward, &QAction::triggered, this, [this] { moveSelectedInOrder(true); });
    connect(back, &QAction::triggered, this, [this] { moveSelectedInOrder(false); });

    QMenu* insert = bar->addMenu(QStringLiteral("Ei&nfügen"));
    using Kind = CertificateObject::Kind;
    const std::pair<Kind, const char*> kinds[]
        = {{Kind::Text, "&Text"}, {Kind::Line, "&Linie"}, {Kind::Shape, "&Rechteck"}, {Kind::Picture, "&Bild..."},
            {Kind::CheckBox, "&Ankreuzfeld"}, {Kind::Barcode, "&Strichcode"}};
    QList<QAction*> insertActions;
    for (const auto& [kind, text] : kinds) {
        QAction* entry = action(insert, QString::fromUtf8(text), "insertAction");
        entry->setObjectName(
            QStringLiteral("insert%1Action").arg(TemplateObjects::elementName(kind).mid(4).chopped(4)));
        const Kind chosen = kind;
        connect(entry, &QAction::triggered, this, [this, chosen] {
            if (chosen == Kind::Picture)
                choosePicture();
            else
                addObject(chosen);
        });
        insertActions.append(entry);
    }

    QMenu* show = bar->addMenu(QStringLiteral("&Ansicht"));
    m_snapAction = action(show, QStringLiteral("Am &Raster einrasten"), "snapAction");
    m_snapAction->setCheckable(true);
    m_snapAction->setChecked(m_scene->snapToGrid());
    connect(m_snapAction, &QAction::toggled, this, [this](bool on) { m_scene->setSnapToGrid(on); });
    show->addSeparator();
    QAction* pageWidth = action(show, QStringLiteral("Seiten&breite"), "pageWidthAction");
    QAction* wholePage = action(show, QStringLiteral("&Ganze Seite"), "wholePageAction");
    QAction* trueSize = action(show, QStringLiteral("&100 %"), "trueSizeAction");
    QAction* zoomIn = action(show, QStringLiteral("Ver&größern"), "zoomInAction", QKeySequence::ZoomIn);
    QAction* zoomOut = action(show, QStringLiteral("Ver&kleinern"), "zoomOutAction", QKeySequence::ZoomOut);
    connect(pageWidth, &QAction::triggered, m_view, &DesignerView::fitWidth);
    connect(wholePage, &QAction::triggered, m_view, &DesignerView::fitPage);
    connect(trueSize, &QAction::triggered, this, [this] { m_view->setZoom(1); });
    connect(zoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    show->addSeparator();
    connect(action(show, QStringLiteral("&Eigenschaften"), "propertiesAction", QKeySequence(Qt::Key_F4)),
        &QAction::triggered, this, [this] { m_properties->focusFirstField(); });
    connect(action(show, QStringLiteral("&Formularseite"), "pageAction", QKeySequence(Qt::Key_F3)), &QAction::triggered,
        this, [this] { m_view->setFocus(Qt::ShortcutFocusReason); });

    tools->addAction(saveAction);
    tools->addAction(undo);
    tools->addAction(redo);
    tools->addSeparator();
    for (QAction* entry : insertActions)
        tools->addAction(entry);
    m_main->addToolBarBreak();
    QToolBar* viewTools = m_main->addToolBar(QStringLiteral("Ansicht"));
    viewTools->setObjectName(QStringLiteral("viewTools"));
    viewTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    viewTools->addAction(alignLeft);
    viewTools->addAction(alignCentre);
    viewTools->addAction(alignRight);
    viewTools->addAction(forward);
    viewTools->addAction(back);
    viewTools->addSeparator();
    viewTools->addAction(m_snapAction);
    viewTools->addAction(pageWidth);
    viewTools->addAction(wholePage);
    viewTools->addAction(trueSize);
    tools->addSeparator();
    auto* sampleLabel = new QLabel(QStringLiteral("Beis&piel:"), tools);
    sampleLabel->setBuddy(m_sampleList);
    tools->addWidget(sampleLabel);
    tools->addWidget(m_sampleList);
    connect(m_sampleList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= m_samples.size())
            return;
        m_document.setSample(m_samples.at(index).sources);
        if (m_document.pageCount() > 0)
            refresh(m_scene->selectedPaths());
    });
}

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

bool DesignerWindow::open(const QString& fileName)
{
    QString error;
    auto document = TemplateDocument::load(fileName, &error);
    if (!document || !m_document.reset(std::move(*document), QFileInfo(fileName).absoluteFilePath(), &error)) {
        m_prompter.error(error);
        return false;
    }
    // Asked of the file itself, which knows about shares and access lists as well as permissions.
    QFile probe(fileName);
    m_readOnly = !probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    m_undo->clear();
    m_page = -1;
    setCurrentPage(0);
    m_view->fitPage();
    updateTitle();
    return true;
}

void DesignerWindow::newTemplate(BlankTemplate::Format format)
{
    m_document.reset(BlankTemplate::create(format), QString(), nullptr);
    m_readOnly = false;
    m_undo->clear();
    m_page = -1;
    setCurrentPage(0);
    m_view->fitPage();
    // Not saved yet: closing asks even before a first change.
    m_undo->resetClean();
    updateTitle();
}

void DesignerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The whole page once the view has its size; later the user's zoom stays.
    if (!m_fitted) {
        m_fitted = true;
        QMetaObject::invokeMethod(m_view, &DesignerView::fitPage, Qt::QueuedConnection);
    }
}

bool DesignerWindow::isModified() const
{
    return !m_undo->isClean();
}

bool DesignerWindow::save()
{
    m_properties->commitPending();
    if (m_readOnly || m_document.fileName().isEmpty())
        return saveAs();
    QString error;
    if (!m_document.document().save(m_document.fileName(), &error)) {
        m_prompter.error(error);
        return false;
    }
    m_undo->setClean();
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs()
{
    m_properties->commitPending();
    const QString current = m_document.fileName();
    const QString proposed = current.isEmpty() || m_readOnly
        ? QDir(m_formsFolder)
              .filePath(current.isEmpty() ? QStringLiteral("Neue Urkunde.fr3") : QFileInfo(current).fileName())
        : current;
    QString chosen = m_prompter.chooseSaveFile(QStringLiteral("Formular speichern unter"), proposed, templateFilter);
    if (chosen.isEmpty())
        return false;
    if (QFileInfo(chosen).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".fr3");
    QString error;
    if (!m_document.document().save(chosen, &error)) {
        m_prompter.error(error);
        return false;
    }
    m_document.setFileName(QFileInfo(chosen).absoluteFilePath());
    m_readOnly = false;
    m_undo->setClean();
    updateTitle();
    return true;
}

bool DesignerWindow::mayDropChanges()
{
    m_properties->commitPending();
    if (!isModified())
        return true;
    Prompter::TaskDialog question;
    question.title = QStringLiteral("Formular");
    question.instruction = QStringLiteral("Änderungen speichern?");
    const QString name = m_document.fileName().isEmpty()
        ? QStringLiteral("Das neue Formular")
        : QStringLiteral("Das Formular \"%1\"").arg(QFileInfo(m_document.fileName()).fileName());
    question.content = name + QStringLiteral(" wurde geändert. Sollen die Änderungen gespeichert werden?");
    question.icon = Prompter::Icon::Question;
    const int saveAnswer = question.addButton(QStringLiteral("&Speichern"));
    const int discardAnswer = question.addButton(QStringLiteral("&Verwerfen"));
    question.addButton(QStringLiteral("Abbrechen"));
    question.defaultButton = saveAnswer;
    const int answer = m_prompter.taskDialog(question);
    if (answer == saveAnswer)
        return save();
    if (answer == discardAnswer)
        return true;
    // Back to work: the keys go to the designer again, also where no window manager hands them back.
    activateWindow();
    return false;
}

void DesignerWindow::reject()
{
    if (mayDropChanges())
        QDialog::reject();
}

void DesignerWindow::setCurrentPage(int page)
{
    if (page < 0 || page >= m_document.pageCount())
        return;
    m_page = page;
    {
        const QSignalBlocker blocker(m_pageTabs);
        while (m_pageTabs->count() > m_document.pageCount())
            m_pageTabs->removeTab(m_pageTabs->count() - 1);
        for (int index = 0; index < m_document.pageCount(); ++index) {
            const QString name = m_document.pageElement(index).attribute(QStringLiteral("Name"));
            const QString text = QStringLiteral("Seite &%1").arg(index + 1)
                + (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
            if (index < m_pageTabs->count())
                m_pageTabs->setTabText(index, text);
            else
                m_pageTabs->addTab(text);
        }
        m_pageTabs->setCurrentIndex(page);
        m_pageTabs->setVisible(m_document.pageCount() > 1);
    }
    m_view->setPageSizeMm(m_document.page(page).sizeMm);
    refresh({});
}

void DesignerWindow::refresh(const QList<Path>& selection)
{
    if (m_page < 0 || m_page >= m_document.pageCount())
        return;
    {
        const QSignalBlocker blocker(m_scene);
        m_scene->setPage(m_document.page(m_page), selection);
        m_scene->setHandleUnits(7 / (m_view->pixelsPerMm() / DesignerScene::unitsPerMm));
    }
    if (!selection.isEmpty())
        if (DesignerObjectItem* item = m_scene->itemOf(selection.first()))
            m_view->ensureVisible(item, 10, 10);
    updateProperties();
}

void DesignerWindow::updateProperties()
{
    m_note->clear();
    const QList<Path> selected = m_scene->selectedPaths();
    if (selected.isEmpty()) {
        m_properties->showObject(nullptr, nullptr, nullptr, 0);
        return;
    }
    const Path& first = selected.first();
    const CertificateObject* placed = m_document.placedObject(m_page, first);
    m_properties->showObject(m_document.element(first), placed, m_document.formObject(first), int(selected.size()));
    // A barcode whose value, filled in for the sample, its kind cannot hold is left off the certificate.
    if (selected.size() == 1 && placed && placed->kind == CertificateObject::Kind::Barcode) {
        if (placed->barcodeType == BarcodeType::Unsupported)
            m_note->setText(QStringLiteral("Diese Art von Strichcode druckt das Programm nicht."));
        else if (const auto refusal = CertificateBarcode::refusal(placed->barcodeType, placed->text))
            m_note->setText(QStringLiteral("Der Strichcode wird so nicht gedruckt: %1").arg(*refusal));
    }
}

QString DesignerWindow::note() const
{
    return m_note->text();
}

void DesignerWindow::updateTitle()
{
    const QString name = m_document.fileName().isEmpty() ? QStringLiteral("Neues Formular")
                                                         : QDir::toNativeSeparators(m_document.fileName());
    setWindowTitle(QStringLiteral("Formular gestalten - %1%2%3")
                       .arg(name, m_readOnly ? QStringLiteral(" (schreibgeschützt)") : QString(),
                           isModified() ? QStringLiteral(" *") : QString()));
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
