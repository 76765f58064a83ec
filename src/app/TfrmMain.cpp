/*
 * Builds the main window and connects its menus, tool bar, group filter and grid to the
 * participants' table, which is shared through dmData. FormCreate must succeed before the window
 * is used: it claims the single instance, loads the settings, checks the password and opens the
 * database. Commands change the table or the database, then refresh the table and the group list
 * where needed, and UpdateDisplay brings captions, counts and enabled states into line. FormClose
 * closes the database and saves the settings once.
 */
#include "TfrmMain.h"

#include "app/KWHelpers.h"
#include "app/ParticipantGridModel.h"
#include "app/Progini.h"
#include "app/TKWProg.h"
#include "app/WindowPlacement.h"
#include "app/gui/ShowInfo.h"
#include "data/TKWDBStatus.h"
#include "data/TPedalo.h"
#include "data/TdmData.h"
#include "data/engine/EngineError.h"
#include "dbadmin/TfrmDBSelect.h"
#include "entry/TDBSuchenFRM.h"
#include "entry/TfrmDatenblatt.h"
#include "entry/TfrmLeistungen.h"
#include "entry/TfrmWKSSchuldaten.h"
#include "import/DBaseImport.h"
#include "import/TfrmImportData.h"
#include "print/gui/FormularPrint.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "platform/gui/SmallWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using SmallWindow::arial;

// The order of the build calls counts: buildToolBar connects its buttons to actions that buildMenu
// makes, and the layout takes the panels and the grid that the other calls create.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(arial(12));
    setMinimumSize(500, 300);
    resize(656, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenu();
    buildToolBar();
    buildInfoBar();
    buildGrid();
    layout->addWidget(pnTools);
    layout->addWidget(pnTop);
    // The body keeps its place when the grid is hidden without a database.
    auto* body = new QWidget(central);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(dbgDaten);
    layout->addWidget(body, 1);
    setCentralWidget(central);
    buildStatusBar();
    m_search = new TDBSuchenFRM(this);
    // Commands that want the results window emit the signal. It is created here at the first
    // request and not before.
    connect(this, &TfrmMain::leistungenRequested, this, [this] { leistungen()->ShowLeistungen(); });
}

// The entry windows are made when first wanted: building them (and the icons of their buttons)
// took a third of the main window's start.
TfrmLeistungen* TfrmMain::leistungen()
{
    // The pointer stays null until the window is first wanted. Code that merely asks whether the
    // window is visible tests the pointer itself, since calling this method would create it. The
    // main window is its parent and deletes it.
    if (!m_leistungen)
        m_leistungen = new TfrmLeistungen(dmData().tbDaten, this);
    return m_leistungen;
}

TfrmDatenblatt* TfrmMain::datenblatt()
{
    if (!m_datenblatt) {
        m_datenblatt = new TfrmDatenblatt(dmData().tbDaten, this);
        // Connected just once, with the creation; a connection for each call would run the search
        // several times for one request.
        connect(m_datenblatt, &TfrmDatenblatt::searchRequested, this, &TfrmMain::acSearchExecute);
    }
    return m_datenblatt;
}

TfrmMain::~TfrmMain() = default;

// Actions that the tool bar or UpdateDisplay need later are kept in members, the others live in
// their menus alone. The object names let an action be found without its German caption.
void TfrmMain::buildMenu()
{
    mnuDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    QAction* select = mnuDatei->addAction(DBStatus().Noun + QStringLiteral(" &auswählen..."));
    select->setObjectName(QStringLiteral("acDBSelect"));
    connect(select, &QAction::triggered, this, &TfrmMain::acDBSelectExecute);
    mnuDatei->addSeparator();
    acPrint = mnuDatei->addAction(QStringLiteral("&Drucken..."));
    acPrint->setObjectName(QStringLiteral("acPrint"));
    acPrint->setToolTip(QStringLiteral("Listen und Formulare drucken"));
    connect(acPrint, &QAction::triggered, this, &TfrmMain::acPrintExecute);
    QAction* printerSetup = mnuDatei->addAction(QStringLiteral("Drucker einrichten..."));
    printerSetup->setObjectName(QStringLiteral("mnuPrinterSetup"));
    connect(printerSetup, &QAction::triggered, this, [this] {
        QPrinter printer;
        QPrintDialog(&printer, this).exec();
    });
    mnuDatei->addSeparator();
    QAction* end = mnuDatei->addAction(QStringLiteral("&Beenden"));
    end->setObjectName(QStringLiteral("mnuBeenden"));
    connect(end, &QAction::triggered, this, &QWidget::close);

    mnuBearbeiten = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    mnuBearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    acDatenblatt = mnuBearbeiten->addAction(QStringLiteral("Teilnehmerdaten..."));
    acDatenblatt->setObjectName(QStringLiteral("acDatenblatt"));
    connect(acDatenblatt, &QAction::triggered, this, &TfrmMain::acDatenblattExecute);
    acLeistungen = mnuBearbeiten->addAction(QStringLiteral("Leistungen..."));
    acLeistungen->setObjectName(QStringLiteral("acLeistungen"));
    connect(acLeistungen, &QAction::triggered, this, &TfrmMain::acLeistungenExecute);
    QAction* schuldaten = mnuBearbeiten->addAction(QStringLiteral("Turnierdaten..."));
    schuldaten->setObjectName(QStringLiteral("acSchuldaten"));
    connect(schuldaten, &QAction::triggered, this, &TfrmMain::acSchuldatenExecute);
    mnuBearbeiten->addSeparator();
    acSearch = mnuBearbeiten->addAction(QStringLiteral("Teilnehmer &suchen..."));
    acSearch->setObjectName(QStringLiteral("acSearch"));
    acSearch->setShortcut(Qt::Key_F7);
    connect(acSearch, &QAction::triggered, this, &TfrmMain::acSearchExecute);
    QMenu* sortMenu = mnuBearbeiten->addMenu(QStringLiteral("sortiert nach ..."));
    sortMenu->setObjectName(QStringLiteral("mnuSort"));
    m_sortGroup = new QActionGroup(this);
    // Each order pairs its caption with the name of a table index. "Startnummer" has an empty
    // name, so choosing it sets no named index.
    const std::pair<const char*, const char*> orders[] = {
        {"Startnummer", ""}, {"Gruppe", "ixGruppe"}, {"Name", "ixName"}, {"Klasse", "ixKlasse"}};
    for (const auto& [caption, index] : orders) {
        QAction* entry = sortMenu->addAction(QString::fromLatin1(caption));
        entry->setObjectName(QStringLiteral("acSort") + QString::fromLatin1(caption));
        // The index name travels with the action, and acSetIndexExecute reads it back from there.
        entry->setData(QString::fromLatin1(index));
        entry->setCheckable(true);
        // An action group is exclusive by default, so ticking one order removes the tick from the
        // one before.
        m_sortGroup->addAction(entry);
    }
    connect(m_sortGroup, &QActionGroup::triggered, this, &TfrmMain::acSetIndexExecute);

    mnuExtras = menuBar()->addMenu(QStringLiteral("&Extras"));
    mnuExtras->setObjectName(QStringLiteral("mnuExtras"));
    QMenu* import = mnuExtras->addMenu(QStringLiteral("Teilnehmerdaten importieren"));
    connect(import->addAction(QStringLiteral("Teilnehmer aus anderen KWS-Programmen..")), &QAction::triggered, this,
            &DBaseImport::ShowOtherProgramsNotice);
    QAction* dbase = import->addAction(QStringLiteral("Teilnehmer aus dBase-Datei..."));
    dbase->setObjectName(QStringLiteral("mnuImportDBase"));
    connect(dbase, &QAction::triggered, this, &TfrmMain::mnuImportDBaseClick);
    import->addAction(QStringLiteral("Teilnehmer aus XML-Datei..."))->setEnabled(false);
    QAction* recalculate = mnuExtras->addAction(QStringLiteral("Neuberechnung..."));
    recalculate->setObjectName(QStringLiteral("acRecalculate"));
    connect(recalculate, &QAction::triggered, this, &TfrmMain::acRecalculateExecute);
    mnuExtras->addSeparator();
    QMenu* clearing = mnuExtras->addMenu(QStringLiteral("Daten löschen"));
    QAction* deleteClass = clearing->addAction(QStringLiteral("Klasse löschen"));
    deleteClass->setObjectName(QStringLiteral("mnuDelKlasse"));
    connect(deleteClass, &QAction::triggered, this, &TfrmMain::mnuDelKlasseClick);
    QAction* deleteResults = clearing->addAction(QStringLiteral("alle Leistungen löschen"));
    deleteResults->setObjectName(QStringLiteral("mnuDelLeistungen"));
    connect(deleteResults, &QAction::triggered, this, &TfrmMain::mnuDelLeistungenClick);

    mnuHilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    mnuHilfe->setObjectName(QStringLiteral("mnuHilfe"));
    QAction* desktopIcon = mnuHilfe->addAction(QStringLiteral("Programmsymbol auf Desktop"));
    desktopIcon->setObjectName(QStringLiteral("mnuDesktopIcon"));
    connect(desktopIcon, &QAction::triggered, this, [] { ProgEnv().CreateDesktopIcon(); });
    QAction* updates = mnuHilfe->addAction(QStringLiteral("Hilfe und &Updates im Internet..."));
    updates->setObjectName(QStringLiteral("mnuUpdates"));
    connect(updates, &QAction::triggered, this, [] { ProgEnv().ShowUpdates(); });
    mnuHilfe->addSeparator();
    QAction* info = mnuHilfe->addAction(QStringLiteral("&Info..."));
    info->setObjectName(QStringLiteral("mnuInfo"));
    connect(info, &QAction::triggered, this, [this] { ShowInfo(this, QString()); });
}

void TfrmMain::buildToolBar()
{
    pnTools = new QFrame(this);
    pnTools->setObjectName(QStringLiteral("pnTools"));
    pnTools->setFixedHeight(52);
    pnTools->setFrameShape(QFrame::Box);
    // The panel paints its palette's white only with this set; otherwise the parent's background
    // shows through.
    pnTools->setAutoFillBackground(true);
    QPalette palette = pnTools->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pnTools->setPalette(palette);

    auto* layout = new QHBoxLayout(pnTools);
    layout->setContentsMargins(4, 2, 10, 2);
    const std::pair<QString, QAction*> buttons[] = {{QStringLiteral("Teilnehmer"), acDatenblatt},
                                                    {QStringLiteral("&Leistungen"), acLeistungen},
                                                    {QStringLiteral("&Suchen"), acSearch},
                                                    {QStringLiteral("&Drucken..."), acPrint}};
    for (const auto& [caption, action] : buttons) {
        auto* button = new QToolButton(pnTools);
        button->setText(caption);
        // The buttons have captions of their own, so they are tied to the actions by hand instead
        // of taking them over. A click triggers the action, and a button is enabled and disabled
        // along with its action, which is why UpdateDisplay need not know the buttons.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(70);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    lbRiege = new QLabel(QStringLiteral("Gruppe"), pnTools);
    lbRiege->setObjectName(QStringLiteral("lbRiege"));
    lbRiege->setFont(arial(12, true));
    lbRiege->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so its mouse events go through eventFilter.
    lbRiege->installEventFilter(this);
    cbFilterRiege = new QComboBox(pnTools);
    cbFilterRiege->setObjectName(QStringLiteral("cbFilterRiege"));
    cbFilterRiege->setFixedWidth(97);
    cbFilterRiege->setMaxVisibleItems(20);
    cbFilterRiege->setEditable(true);
    // A typed group filters the grid but is not added to the list, which holds just the groups
    // that FillGroupFilter put there.
    cbFilterRiege->setInsertPolicy(QComboBox::NoInsert);
    // This fires for each typed character and also when code changes the text, so FillGroupFilter
    // has to hold the handler back with m_filling.
    connect(cbFilterRiege, &QComboBox::editTextChanged, this, &TfrmMain::cbFilterRiegeChange);
    // After a choice from the list the keyboard goes back to the grid, where Enter opens the
    // results of the current participant.
    connect(cbFilterRiege, &QComboBox::activated, this, [this] { dbgDaten->setFocus(); });
    layout->addWidget(lbRiege);
    layout->addSpacing(5);
    layout->addWidget(cbFilterRiege);
}

void TfrmMain::buildInfoBar()
{
    pnTop = new QFrame(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(40);
    pnTop->setAutoFillBackground(true);
    QPalette palette = pnTop->palette();
    palette.setColor(QPalette::Window, QColor(235, 162, 80));
    palette.setColor(QPalette::WindowText, Qt::white);
    pnTop->setPalette(palette);

    auto* layout = new QHBoxLayout(pnTop);
    layout->setContentsMargins(8, 0, 10, 0);
    lbProgName = new QLabel(QStringLiteral("Pedalo"), pnTop);
    lbProgName->setObjectName(QStringLiteral("lbProgName"));
    lbProgName->setFont(arial(29));
    // Shows the tournament's date: UpdateDisplay fills it from Wettkampfdatum.
    lbWettkampfName = new QLabel(pnTop);
    lbWettkampfName->setObjectName(QStringLiteral("lbWettkampfName"));
    lbWettkampfName->setFont(arial(19));
    lbWettkampfName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbWettkampfName->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lbProgName);
    layout->addStretch(1);
    layout->addWidget(lbWettkampfName);
}

void TfrmMain::buildGrid()
{
    dbgDaten = new QTableView(this);
    dbgDaten->setObjectName(QStringLiteral("dbgDaten"));
    m_model = new ParticipantGridModel(dmData().tbDaten, this);
    dbgDaten->setModel(m_model);
    dbgDaten->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDaten->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDaten->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgDaten->verticalHeader()->hide();
    // Rows of one fixed height spare the view from measuring contents, which would mean reading
    // participants just to lay out the grid.
    dbgDaten->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgDaten->verticalHeader()->setDefaultSectionSize(28);
    dbgDaten->horizontalHeader()->setFixedHeight(28);
    dbgDaten->horizontalHeader()->setFont(arial(11));
    dbgDaten->horizontalHeader()->setHighlightSections(false);
    // The captions fit their narrow columns only without the style's extra padding.
    dbgDaten->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0px; }"));
    dbgDaten->setFont(arial(16));
    dbgDaten->setWordWrap(false);
    const auto& columns = ParticipantGridModel::columns();
    for (int i = 0; i < columns.size(); ++i) {
        dbgDaten->setColumnWidth(i, columns.at(i).width);
        // The second column takes the width that the others leave. With the horizontal scroll bar
        // switched off, this is what adapts the grid to the window's width.
        dbgDaten->horizontalHeader()->setSectionResizeMode(i, i == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    // Needed for Enter and Space on the grid, which eventFilter turns into the results command.
    dbgDaten->installEventFilter(this);
    connect(dbgDaten, &QAbstractItemView::doubleClicked, this, &TfrmMain::acLeistungenExecute);
    // The grid and the table's cursor follow each other.
    connect(m_model, &ParticipantGridModel::currentRowChanged, this, &TfrmMain::followCursor);
    // The selection model belongs to the model that is set, so this connection must come after
    // setModel. A click on row 7 moves the table to row 7; when the table then reports its new
    // row, followCursor finds row 7 already current and stops. The row comparisons on both sides
    // keep the two from calling each other without end.
    connect(dbgDaten->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Table& table = dmData().tbDaten;
                if (current.isValid() && table.isOpen() && table.row() != current.row())
                    table.moveTo(current.row());
            });
}

// Moves the grid to the table's record. A row of -1 (no record) or one beyond the model's rows is
// ignored, and the selection stays where it was.
void TfrmMain::followCursor(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (dbgDaten->currentIndex().row() != row)
        dbgDaten->setCurrentIndex(m_model->index(row, 0));
}

void TfrmMain::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    // One width for each panel. UpdateDisplay writes today's date into the first, the number of
    // participants into the second and the filter mark into the fourth. The object names count
    // from 1, so m_panels[0] is "statusPanel1".
    const int widths[4] = {80, 100, 40, 120};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_panels[i]->setFixedWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i]);
    }
}

// False means that the program should not go on: another start already holds the instance, or the
// program password was wrong. A database that cannot be opened is no reason to stop, because the
// user can choose another one from the menu.
bool TfrmMain::FormCreate()
{
    TzOnlyOne1 = new SingleInstance(QStringLiteral("Pedalo"), this);
    if (!TzOnlyOne1->claim())
        return false;
    // A later start of the program ends at claim, and this running window comes to the front
    // instead.
    connect(TzOnlyOne1, &SingleInstance::activationRequested, this, &TfrmMain::activateFromAnotherStart);

    TKWProg& env = ProgEnv();
    setWindowTitle(env.ProgName);
    WindowPlacement::restore(this, objectName());
    // The settings supply the data folder and the database name, so they must be loaded before the
    // database is opened.
    Progini::LoadSettings();
    if (!env.CheckProgramPassword()) {
        // Marks the window as closed already, so that FormClose does not save settings or
        // placement after a refused password.
        m_closed = true;
        return false;
    }
    try {
        dmData().OpenDatabase(false);
        FillGroupFilter();
    } catch (const EngineError&) {
        // The open operation reports its own failures.
    }
    UpdateDisplay();
    return true;
}

// Brings the window into line with the database state and can be called at any time after the
// build. Commands call it after their work, so a new control that depends on an open database
// should be switched here.
void TfrmMain::UpdateDisplay()
{
    // While results are typed in, the main window keeps what it showed.
    if (m_leistungen && m_leistungen->isVisible())
        return;
    const TKWDBStatus& status = DBStatus();
    setWindowTitle(QString());
    lbWettkampfName->setText(FormatDateOrEmpty(QStringLiteral("d.m.yyyy"), Pedalo().Wettkampfdatum));
    m_panels[0]->setText(QLatin1Char(' ') + FormatDateOrEmpty(QStringLiteral("d.m.yyy"), Clock::today()));
    const bool open = status.IsOpen;
    Table& table = dmData().tbDaten;
    if (open) {
        setWindowTitle(status.Title + QStringLiteral(" - [") + ProgEnv().DatabaseName + QLatin1Char(']'));
        m_panels[1]->setText(QLatin1Char(' ') + QString::number(table.recordCount()) + QStringLiteral(" Teilnehmer"));
        m_panels[3]->setText(table.isFiltered() ? QStringLiteral("Filter EIN") : QString());
    } else {
        setWindowTitle(status.Title + QStringLiteral(" [Datenbank auswählen]"));
        // The first panel is left out, since today's date is shown without a database too.
        for (int i = 1; i < 4; ++i)
            m_panels[i]->clear();
    }
    mnuBearbeiten->menuAction()->setEnabled(open);
    mnuExtras->menuAction()->setEnabled(open);
    // Disabling the menu does not change the actions inside it, and the tool bar buttons follow
    // the actions. Those with a button are therefore switched one by one.
    acSearch->setEnabled(open);
    acDatenblatt->setEnabled(open);
    acPrint->setEnabled(open);
    acLeistungen->setEnabled(open);
    pnTools->setEnabled(open);
    dbgDaten->setVisible(open);
    cbFilterRiege->setVisible(open);
    lbRiege->setVisible(open);
    // Fewer than two entries means that the box holds at most "<alle>", so the groups have not
    // been filled in yet, or there are none. In that case they are loaded here.
    if (open && cbFilterRiege->count() < 2) {
        dmData().LoadGruppen();
        FillGroupFilter();
    }
}

// Copies GruppenList into the box below "<alle>"; LoadGruppen must have run before if the groups
// may have changed. Groups "1" and "2" give the entries "<alle>", "1", "2". The text shown is kept
// while a filter is set, even if its group is no longer in the list.
void TfrmMain::FillGroupFilter()
{
    // Clearing, adding and setting the text all change the edit text. Without this flag each step
    // would run cbFilterRiegeChange and set or drop the table's filter.
    m_filling = true;
    // Read before clear, which empties the text as well.
    const QString text = cbFilterRiege->currentText();
    cbFilterRiege->clear();
    cbFilterRiege->addItems(dmData().GruppenList);
    cbFilterRiege->insertItem(0, QStringLiteral("<alle>"));
    cbFilterRiege->setEditText(GroupFilter.isEmpty() ? QStringLiteral("<alle>") : text);
    m_filling = false;
}

void TfrmMain::cbFilterRiegeChange(const QString& text)
{
    if (m_filling)
        return;
    // "<alle>" and an empty box both mean no filter. The choice is stored even while no table is
    // open.
    GroupFilter = text == QLatin1String("<alle>") ? QString() : text;
    Table& table = dmData().tbDaten;
    if (!table.isOpen())
        return;
    if (GroupFilter.isEmpty())
        table.clearFilter();
    else
        table.setFilter(QStringLiteral("Gruppe"), GroupFilter);
    // The filter changes the number of participants and the filter mark in the status bar.
    UpdateDisplay();
}

// Goes back to all groups. The handler is called directly as well, because setting the entry
// signals no change when the box already shows "<alle>".
void TfrmMain::lbRiegeClick()
{
    cbFilterRiege->setCurrentIndex(0);
    cbFilterRiegeChange(cbFilterRiege->itemText(0));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbRiege && event->type() == QEvent::MouseButtonRelease) {
        lbRiegeClick();
        // Returning true ends the event here, so neither the label nor the grid handles it a
        // second time.
        return true;
    }
    if (watched == dbgDaten && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the key of the main block and Enter that of the number pad; Qt tells them
        // apart, so both are listed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            acLeistungenExecute();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::acSetIndexExecute(QAction* entry)
{
    entry->setChecked(true);
    Table& table = dmData().tbDaten;
    table.setIndexName(entry->data().toString());
    // The new order starts at its first participant instead of somewhere in the middle, where the
    // old record has moved to.
    table.first();
    prompter().beep();
    UpdateDisplay();
}

// Looks for the text as the beginning of a name, ignoring case, and tries the start number only if
// no name fits. "12" therefore finds no name as a rule and goes on to a start number beginning
// with 12. A hit moves the table's cursor, and the grid follows it. If the table rejects the text
// with an error, the user is told that the search value is invalid.
void TfrmMain::acSearchExecute()
{
    m_search->SetTitle(QStringLiteral("Startnummer oder Namen eingeben"));
    m_search->SearchText.clear();
    if (!m_search->Execute())
        return;
    const QString text = m_search->SearchText;
    Table& table = dmData().tbDaten;
    try {
        const Table::LocateOptions nameOptions = Table::CaseInsensitive | Table::PartialKey;
        if (table.locate(QStringLiteral("Name"), {text}, nameOptions)
            || table.locate(QStringLiteral("Startnummer"), {text}, Table::PartialKey)) {
            UpdateDisplay();
            // If the participant's data window is open, the search stays with it; otherwise the
            // results of the participant found are opened.
            if (!m_datenblatt || !m_datenblatt->isVisible())
                emit leistungenRequested();
            return;
        }
        prompter().message(QStringLiteral("Schüler ") + text + QStringLiteral(" nicht gefunden"));
    } catch (const EngineError&) {
        prompter().message(QStringLiteral("ungültiger Suchwert"));
    }
}

// Serves the menu, the tool bar, a double click and the grid's keys alike. The check for an open
// table comes first, so an unopened one is not asked whether it is empty.
void TfrmMain::acLeistungenExecute()
{
    if (!dmData().tbDaten.isOpen() || dmData().tbDaten.isEmpty()) {
        prompter().beep();
        prompter().message(
            QStringLiteral("Eingabe: Leistungen\r\n\r\nEs sind keine Schüler vorhanden, die etwas leisten können.\r\n"
                           "Bitte geben Sie zunächst Schülerdaten ein oder übernehmen Sie diese über "
                           "\"Extras>Datenimport\" aus Ihrem Schülerverwaltungsprogramm."));
        return;
    }
    emit leistungenRequested();
}

void TfrmMain::acDBSelectExecute()
{
    // CheckDataFolder has already shown the reason when it fails.
    if (!ProgEnv().CheckDataFolder())
        return;
    TfrmDBSelect::SelectDatabase(this);
    // The group filter belongs to the tournament shown; another one starts with all groups.
    GroupFilter.clear();
    // The filter is cleared on the table directly, because FillGroupFilter suppresses the handler
    // that would otherwise do it.
    if (dmData().tbDaten.isOpen())
        dmData().tbDaten.clearFilter();
    // LoadGruppen comes before FillGroupFilter, which copies the list it renews.
    dmData().LoadGruppen();
    FillGroupFilter();
    UpdateDisplay();
}

// Recalculates the points of the whole tournament after the administrator password, a confirmation
// and the date. The wait window encloses just the calculation, and messages follow once it is
// hidden and the grid shows the new values.
void TfrmMain::acRecalculateExecute()
{
    TKWProg& env = ProgEnv();
    if (!env.CheckAdminPassword())
        return;
    Prompter::TaskDialog dialog;
    dialog.title = env.ProgName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Neuberechnung Punkte?");
    dialog.content = QStringLiteral(
        "<b>Möchten Sie eine Neuberechnung der Punkte durchführen?</b><br><br>Eine Neuberechnung kann erforderlich "
        "sein nach Computerabsturz, nach Import von Wettkampfdaten aus anderen Dateien oder nach Änderung der "
        "Berechnungsformeln oder nach Änderung des Wettkampfjahrs.<br><br>Bei größerer Teilnehmerzahl, kann die "
        "Berechnung mehrere Minuten dauern");
    dialog.commandLinks = true;
    dialog.addButton(QStringLiteral("Neuberechnung ausführen"));
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    if (prompter().taskDialog(dialog) == 101)
        return;

    TPedalo& pedalo = Pedalo();
    // A tournament without a valid date starts from today, so the input box has something to
    // offer.
    if (!pedalo.Wettkampfdatum.isValid())
        pedalo.Wettkampfdatum = Clock::today();
    const QString preset = FormatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), pedalo.Wettkampfdatum);
    // Cancelling the input gives the preset back, so the recalculation goes on with the date that
    // was offered.
    const QString answer = prompter()
                               .input(QStringLiteral("Turnierdaten"), QStringLiteral("Turnierdatum (TT.MM.YYYY)"), preset)
                               .value_or(preset);
    pedalo.setDateAndYear(answer);
    pedalo.Save();

    env.ShowWait(QString());
    UpdateDisplay();
    QString failure;
    bool completed = false;
    try {
        completed = dmData().RecalculateAll();
    } catch (const EngineError& error) {
        // The message is only kept here. Shown at once, it would open while the wait window is
        // still up and the grid still has the old values.
        failure = error.message();
    }
    env.HideWait();
    Table& table = dmData().tbDaten;
    // The table has to read its records again to show the new points.
    table.refresh();
    table.first();
    UpdateDisplay();
    // A walk that stopped early (the user gave up waiting for a lock, or an error) is not reported done.
    if (completed)
        prompter().message(TdmData::RecalculationDone());
    if (!failure.isEmpty())
        prompter().error(failure);
}

void TfrmMain::acDatenblattExecute()
{
    datenblatt()->ShowDatenblatt();
    // Loading renews GruppenList and filling copies it into the box; one without the other would
    // leave the old groups on display.
    dmData().LoadGruppen();
    FillGroupFilter();
}

void TfrmMain::acPrintExecute()
{
    FormularPrint::PrintSelection(this);
    UpdateDisplay();
}

void TfrmMain::mnuImportDBaseClick()
{
    TfrmImportData::ImportFromDBase(this);
    FillGroupFilter();
    UpdateDisplay();
}

void TfrmMain::acSchuldatenExecute()
{
    TfrmWKSSchuldaten dialog(this);
    // Nothing is saved when the dialog is cancelled, and the message appears only if saving was
    // tried and failed.
    if (dialog.Execute(Pedalo()) && !Pedalo().Save())
        prompter().message(QStringLiteral("Fehler"));
    dmData().LoadGruppen();
    UpdateDisplay();
}

// For commands that change records by an SQL statement, past the table. The table is read again
// first, then the group list is loaded, copied into the box and the counts are updated.
void TfrmMain::afterDataChange()
{
    dmData().tbDaten.refresh();
    dmData().LoadGruppen();
    FillGroupFilter();
    UpdateDisplay();
}

void TfrmMain::mnuDelKlasseClick()
{
    if (!ProgEnv().CheckAdminPassword())
        return;
    // The class comes from the current record in the grid and is read before anything is deleted.
    // A participant without a class gives an empty text.
    const QString klasse = dmData().tbDaten.value(QStringLiteral("Klasse")).toString();
    if (!prompter().question(QStringLiteral("Möchten Sie alle Schüler der Klasse \"") + klasse
                                 + QStringLiteral("\" wirklich aus der Datenbank löschen?") + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"),
                             QStringLiteral("Pedalo")))
        return;
    // The class is bound twice, once to compare and once to test for empty. With "7a" the second
    // part is false and just class 7a goes; with an empty class the records without a value go
    // too.
    try {
        // An empty class stands for the participants without one, which are stored without a value.
        dmData().Qy.exec(QStringLiteral("DELETE FROM turnierdaten\nWHERE Klasse = ? OR (? = '' AND Klasse IS NULL)"),
                         {klasse, klasse});
    } catch (const EngineError& error) {
        // The display is renewed after a failure as well, so the grid shows what is really stored
        // while the message is open.
        afterDataChange();
        prompter().error(error.message());
        return;
    }
    afterDataChange();
}

// Clears the results and points of each participant but keeps the participants. The statement has
// no condition, so it also reaches those hidden by the group filter.
void TfrmMain::mnuDelLeistungenClick()
{
    if (!ProgEnv().CheckAdminPassword())
        return;
    if (!prompter().question(QStringLiteral("Möchten Sie wirklich alle bereits eingegebenen Leistungen aus der "
                                            "Datenbank löschen?\r\n\r\n(Klicken Sie auf NEIN, wenn Sie abbrechen "
                                            "möchten)"),
                             QStringLiteral("Pedalo")))
        return;
    QString failure;
    {
        // The inner block ends the busy cursor before an error message can open.
        BusyCursor busy;
        try {
            dmData().Qy.exec(QStringLiteral("UPDATE turnierdaten\nSET A1=Null\n, A2=Null\n, A3=Null\n, A4=Null\n"
                                            ", A5=Null\n, A6=Null\n, A7=Null\n, A8=Null\n, Zahl=Null\n"
                                            ", Punkte_FKontrolle=Null\n, Punkte_Aufgaben=Null\n, Zeit_Min=Null\n"
                                            ", Zeit_S=Null\n, Punkte_Summe=Null\n, MDruck=Null"));
        } catch (const EngineError& error) {
            // Kept until the table has been read again, then shown.
            failure = error.message();
        }
        prompter().beep();
    }
    dmData().tbDaten.refresh();
    if (!failure.isEmpty())
        prompter().error(failure);
}

void TfrmMain::activateFromAnotherStart()
{
    // Removes just the minimized state, so a window that was maximized before comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Runs its work once, however often the window is closed. The flag is set before the work, so a
// close during it changes nothing.
void TfrmMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    dmData().CloseDatabase();
    QString error;
    const bool settingsSaved = Progini::SaveSettings(&error);
    // Both saves are carried out before either result is looked at, so a failure of the settings
    // does not cost the window placement; one message covers both.
    const bool placementSaved = WindowPlacement::save(this, objectName());
    if (!settingsSaved || !placementSaved)
        prompter().message(QStringLiteral("Fehler"));
}

// Closing by the menu, the title bar or code passes through here, so the clean-up needs no other
// call.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}
