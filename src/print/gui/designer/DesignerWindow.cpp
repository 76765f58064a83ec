#include "DesignerWindow.h"

#include "DesignerProperties.h"
#include "DesignerScene.h"
#include "DesignerView.h"
#include "DesignerWindowInternals.h"
#include "TemplateEdits.h"
#include "platform/Prompter.h"
#include "print/certificate/TemplateObjects.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

using DesignerWindowInternals::templateFilter;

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

void DesignerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The whole page once the view has its size; later the user's zoom stays.
    if (!m_fitted) {
        m_fitted = true;
        QMetaObject::invokeMethod(m_view, &DesignerView::fitPage, Qt::QueuedConnection);
    }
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
