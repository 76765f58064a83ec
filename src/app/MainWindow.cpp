#include "MainWindow.h"

#include "app/AboutWindow.h"
#include "app/DataCommands.h"
#include "app/ParticipantGridModel.h"
#include "app/WindowPlacement.h"
#include "data/DatabaseStatus.h"
#include "data/engine/DataSource.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "dbadmin/gui/SelectDatabaseDialog.h"
#include "entry/gui/DataSheetWindow.h"
#include "entry/gui/ResultsWindow.h"
#include "entry/gui/SearchDialog.h"
#include "entry/gui/TournamentDialog.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "import/DBaseImport.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "print/gui/PrintCommands.h"

#include <QActionGroup>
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
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using SmallWindow::arial;

MainWindow::MainWindow(TournamentData& data, ProgramEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("mainWindow"));
    setFont(arial(12));
    setMinimumSize(500, 300);
    resize(656, 480);

    m_dataCommands = new DataCommands(m_data, m_environment, this);
    connect(m_dataCommands, &DataCommands::displayChanged, this, &MainWindow::updateDisplay);
    // The count and the group list follow every change of the participants, wherever it is made:
    // data sheet, results window, import or the commands here.
    connect(&m_data.participants().dataSource(), &DataSource::dataRefreshed, this, &MainWindow::followParticipants);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenu();
    buildToolBar();
    buildInfoBar();
    buildGrid();
    layout->addWidget(m_toolBar);
    layout->addWidget(m_infoBar);
    // The body keeps its place when the grid is hidden without a database.
    auto* body = new QWidget(central);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_grid);
    layout->addWidget(body, 1);
    setCentralWidget(central);
    buildStatusBar();
    m_searchDialog = new SearchDialog(this);
    connect(this, &MainWindow::resultsRequested, this, [this] { resultsWindow()->showResults(); });
}

// The entry windows are made when first wanted: building them (and the icons of their buttons)
// took a third of the main window's start.
ResultsWindow* MainWindow::resultsWindow()
{
    if (!m_resultsWindow) {
        m_resultsWindow = new ResultsWindow(m_data, this);
        connect(m_resultsWindow, &QDialog::finished, this, &MainWindow::followParticipants);
    }
    return m_resultsWindow;
}

DataSheetWindow* MainWindow::dataSheetWindow()
{
    if (!m_dataSheetWindow) {
        m_dataSheetWindow = new DataSheetWindow(m_data, this);
        connect(m_dataSheetWindow, &DataSheetWindow::searchRequested, this, &MainWindow::searchParticipant);
    }
    return m_dataSheetWindow;
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu()
{
    buildFileMenu();
    buildEditMenu();
    buildExtrasMenu();
    buildHelpMenu();
    for (QAction* menu : menuBar()->actions())
        returnFocusToGridAfter(menu->menu());
}

// Every command ends with the keyboard in the grid, whichever dialog or window it showed, so
// that the judge can go on with the arrow keys and Enter.
void MainWindow::returnFocusToGridAfter(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            returnFocusToGridAfter(action->menu());
        else
            connect(action, &QAction::triggered, this, [this] {
                if (m_grid->isVisible())
                    m_grid->setFocus();
            });
    }
}

void MainWindow::buildFileMenu()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    QAction* select = m_fileMenu->addAction(databaseStatus().noun + QStringLiteral(" &auswählen..."));
    select->setObjectName(QStringLiteral("selectDatabaseAction"));
    connect(select, &QAction::triggered, this, &MainWindow::selectDatabase);
    m_fileMenu->addSeparator();
    m_printAction = m_fileMenu->addAction(QStringLiteral("&Drucken..."));
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setToolTip(QStringLiteral("Listen und Formulare drucken"));
    connect(m_printAction, &QAction::triggered, this, &MainWindow::printLists);
    QAction* printerSetup = m_fileMenu->addAction(QStringLiteral("Drucker einrichten..."));
    printerSetup->setObjectName(QStringLiteral("printerSetupAction"));
    connect(printerSetup, &QAction::triggered, this, [this] {
        QPrinter printer;
        QPrintDialog(&printer, this).exec();
    });
    m_fileMenu->addSeparator();
    QAction* quit = m_fileMenu->addAction(QStringLiteral("&Beenden"));
    quit->setObjectName(QStringLiteral("quitAction"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildEditMenu()
{
    m_editMenu = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    m_dataSheetAction = m_editMenu->addAction(QStringLiteral("Teilnehmerdaten..."));
    m_dataSheetAction->setObjectName(QStringLiteral("dataSheetAction"));
    connect(m_dataSheetAction, &QAction::triggered, this, &MainWindow::showDataSheet);
    m_resultsAction = m_editMenu->addAction(QStringLiteral("Leistungen..."));
    m_resultsAction->setObjectName(QStringLiteral("resultsAction"));
    connect(m_resultsAction, &QAction::triggered, this, &MainWindow::showResults);
    QAction* tournament = m_editMenu->addAction(QStringLiteral("Turnierdaten..."));
    tournament->setObjectName(QStringLiteral("tournamentDataAction"));
    connect(tournament, &QAction::triggered, this, &MainWindow::editTournamentData);
    m_editMenu->addSeparator();
    m_searchAction = m_editMenu->addAction(QStringLiteral("Teilnehmer &suchen..."));
    m_searchAction->setObjectName(QStringLiteral("searchAction"));
    m_searchAction->setShortcut(Qt::Key_F7);
    connect(m_searchAction, &QAction::triggered, this, &MainWindow::searchParticipant);
    QMenu* sortMenu = m_editMenu->addMenu(QStringLiteral("sortiert nach ..."));
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    m_sortOrders = new QActionGroup(this);
    struct SortOrder
    {
        const char* caption;
        const char* index;
        const char* objectName;
    };
    const SortOrder orders[] = {{"Startnummer", "", "sortByStartNumberAction"},
                                {"Gruppe", "ixGruppe", "sortByGroupAction"},
                                {"Name", "ixName", "sortByNameAction"},
                                {"Klasse", "ixKlasse", "sortByClassAction"}};
    for (const SortOrder& order : orders) {
        QAction* entry = sortMenu->addAction(QString::fromLatin1(order.caption));
        entry->setObjectName(QString::fromLatin1(order.objectName));
        entry->setData(QString::fromLatin1(order.index));
        entry->setCheckable(true);
        m_sortOrders->addAction(entry);
    }
    connect(m_sortOrders, &QActionGroup::triggered, this, &MainWindow::setSortOrder);
}

void MainWindow::buildExtrasMenu()
{
    m_extrasMenu = menuBar()->addMenu(QStringLiteral("&Extras"));
    m_extrasMenu->setObjectName(QStringLiteral("extrasMenu"));
    QMenu* import = m_extrasMenu->addMenu(QStringLiteral("Teilnehmerdaten importieren"));
    connect(import->addAction(QStringLiteral("Teilnehmer aus anderen KWS-Programmen..")), &QAction::triggered, this,
            &DBaseImport::showOtherProgramsNotice);
    QAction* dbase = import->addAction(QStringLiteral("Teilnehmer aus dBase-Datei..."));
    dbase->setObjectName(QStringLiteral("importDBaseAction"));
    connect(dbase, &QAction::triggered, m_dataCommands, &DataCommands::importFromDBase);
    import->addAction(QStringLiteral("Teilnehmer aus XML-Datei..."))->setEnabled(false);
    QAction* recalculate = m_extrasMenu->addAction(QStringLiteral("Neuberechnung..."));
    recalculate->setObjectName(QStringLiteral("recalculateAction"));
    connect(recalculate, &QAction::triggered, m_dataCommands, &DataCommands::recalculate);
    m_extrasMenu->addSeparator();
    QMenu* clearing = m_extrasMenu->addMenu(QStringLiteral("Daten löschen"));
    QAction* clearClass = clearing->addAction(QStringLiteral("Klasse löschen"));
    clearClass->setObjectName(QStringLiteral("clearClassAction"));
    connect(clearClass, &QAction::triggered, m_dataCommands, &DataCommands::clearClass);
    QAction* clearResults = clearing->addAction(QStringLiteral("alle Leistungen löschen"));
    clearResults->setObjectName(QStringLiteral("clearAllResultsAction"));
    connect(clearResults, &QAction::triggered, m_dataCommands, &DataCommands::clearAllResults);
}

void MainWindow::buildHelpMenu()
{
    m_helpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* desktopIcon = m_helpMenu->addAction(QStringLiteral("Programmsymbol auf Desktop"));
    desktopIcon->setObjectName(QStringLiteral("desktopIconAction"));
    connect(desktopIcon, &QAction::triggered, this, [this] { m_environment.createDesktopIcon(); });
    QAction* updates = m_helpMenu->addAction(QStringLiteral("Hilfe und &Updates im Internet..."));
    updates->setObjectName(QStringLiteral("updatesAction"));
    connect(updates, &QAction::triggered, this, [this] { m_environment.showUpdates(); });
    m_helpMenu->addSeparator();
    QAction* about = m_helpMenu->addAction(QStringLiteral("&Info..."));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { AboutWindow::showForProgram(this); });
}

void MainWindow::buildToolBar()
{
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setFixedHeight(52);
    m_toolBar->setFrameShape(QFrame::Box);
    m_toolBar->setAutoFillBackground(true);
    QPalette palette = m_toolBar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_toolBar->setPalette(palette);

    auto* layout = new QHBoxLayout(m_toolBar);
    layout->setContentsMargins(4, 2, 10, 2);
    // The mnemonics differ from each other and from the menu bar's ("&Datei" takes Alt+D).
    const std::pair<QString, QAction*> buttons[] = {{QStringLiteral("&Teilnehmer"), m_dataSheetAction},
                                                    {QStringLiteral("&Leistungen"), m_resultsAction},
                                                    {QStringLiteral("&Suchen"), m_searchAction},
                                                    {QStringLiteral("D&rucken..."), m_printAction}};
    for (const auto& [caption, action] : buttons) {
        auto* button = new QToolButton(m_toolBar);
        button->setText(caption);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(70);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    m_groupLabel = new QLabel(QStringLiteral("&Gruppe"), m_toolBar);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_groupLabel->setFont(arial(12, true));
    m_groupLabel->setCursor(Qt::PointingHandCursor);
    m_groupLabel->installEventFilter(this);
    m_groupFilter = new QComboBox(m_toolBar);
    m_groupFilter->setObjectName(QStringLiteral("groupFilter"));
    m_groupFilter->setFixedWidth(97);
    m_groupFilter->setMaxVisibleItems(20);
    m_groupFilter->setEditable(true);
    m_groupFilter->setInsertPolicy(QComboBox::NoInsert);
    connect(m_groupFilter, &QComboBox::editTextChanged, this, &MainWindow::filterByGroup);
    m_groupLabel->setBuddy(m_groupFilter);
    // The arrow keys step through the groups with the focus staying here; Enter goes on to the grid.
    connect(m_groupFilter->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_grid->setFocus(); });
    layout->addWidget(m_groupLabel);
    layout->addSpacing(5);
    layout->addWidget(m_groupFilter);
}

void MainWindow::buildInfoBar()
{
    m_infoBar = new QFrame(this);
    m_infoBar->setObjectName(QStringLiteral("infoBar"));
    m_infoBar->setFixedHeight(40);
    m_infoBar->setAutoFillBackground(true);
    QPalette palette = m_infoBar->palette();
    palette.setColor(QPalette::Window, QColor(235, 162, 80));
    palette.setColor(QPalette::WindowText, Qt::white);
    m_infoBar->setPalette(palette);

    auto* layout = new QHBoxLayout(m_infoBar);
    layout->setContentsMargins(8, 0, 10, 0);
    m_programNameLabel = new QLabel(QStringLiteral("Pedalo"), m_infoBar);
    m_programNameLabel->setObjectName(QStringLiteral("programNameLabel"));
    m_programNameLabel->setFont(arial(29));
    m_tournamentDateLabel = new QLabel(m_infoBar);
    m_tournamentDateLabel->setObjectName(QStringLiteral("tournamentDateLabel"));
    m_tournamentDateLabel->setFont(arial(19));
    m_tournamentDateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tournamentDateLabel->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_programNameLabel);
    layout->addStretch(1);
    layout->addWidget(m_tournamentDateLabel);
}

void MainWindow::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Teilnehmerliste"));
    m_model = new ParticipantGridModel(m_data.participants(), this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(28);
    m_grid->horizontalHeader()->setFixedHeight(28);
    m_grid->horizontalHeader()->setFont(arial(11));
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The captions fit their narrow columns only without the style's extra padding.
    m_grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0px; }"));
    m_grid->setFont(arial(16));
    m_grid->setWordWrap(false);
    // Tab leaves the grid for the tool bar; the arrow keys move between the rows.
    m_grid->setTabKeyNavigation(false);
    const auto& columns = ParticipantGridModel::columns();
    for (int i = 0; i < columns.size(); ++i) {
        m_grid->setColumnWidth(i, columns.at(i).width);
        m_grid->horizontalHeader()->setSectionResizeMode(i, i == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &MainWindow::showResults);
    // The grid and the table's cursor follow each other.
    connect(m_model, &ParticipantGridModel::currentRowChanged, this, &MainWindow::followCursor);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Table& table = m_data.participants();
                if (current.isValid() && table.isOpen() && table.row() != current.row())
                    table.moveTo(current.row());
            });
}

void MainWindow::followCursor(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    const int widths[4] = {80, 100, 40, 120};
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_statusPanels[i]->setFixedWidth(widths[i]);
        m_statusPanels[i]->setFrameShape(QFrame::Panel);
        m_statusPanels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_statusPanels[i]);
    }
}

bool MainWindow::start()
{
    m_singleInstance = new SingleInstance(QStringLiteral("Pedalo"), this);
    if (!m_singleInstance->claim())
        return false;
    connect(m_singleInstance, &SingleInstance::activationRequested, this, &MainWindow::activateFromAnotherStart);

    setWindowTitle(m_environment.programName);
    WindowPlacement::restore(this, SettingsKeys::mainWindowPlacement);
    ProgramSettings::load();
    if (!m_environment.checkProgramPassword()) {
        m_closed = true;
        return false;
    }
    // A database that does not open has been reported; the window then shows the empty frame.
    m_data.openDatabase(false);
    fillGroupFilter();
    updateDisplay();
    return true;
}

void MainWindow::updateDisplay()
{
    // While results are typed in, the main window keeps what it showed.
    if (m_resultsWindow && m_resultsWindow->isVisible())
        return;
    const DatabaseStatus& status = databaseStatus();
    setWindowTitle(QString());
    m_tournamentDateLabel->setText(formatDateOrEmpty(QStringLiteral("d.m.yyyy"), tournamentSettings().date));
    m_statusPanels[0]->setText(QLatin1Char(' ') + formatDateOrEmpty(QStringLiteral("d.m.yyy"), Clock::today()));
    const bool open = status.isOpen;
    Table& table = m_data.participants();
    if (open) {
        setWindowTitle(status.title + QStringLiteral(" - [") + m_environment.databaseName + QLatin1Char(']'));
        m_statusPanels[1]->setText(QLatin1Char(' ') + QString::number(table.recordCount()) + QStringLiteral(" Teilnehmer"));
        m_statusPanels[3]->setText(table.isFiltered() ? QStringLiteral("Filter EIN") : QString());
    } else {
        setWindowTitle(status.title + QStringLiteral(" [Datenbank auswählen]"));
        for (int i = 1; i < 4; ++i)
            m_statusPanels[i]->clear();
    }
    m_editMenu->menuAction()->setEnabled(open);
    m_extrasMenu->menuAction()->setEnabled(open);
    m_searchAction->setEnabled(open);
    m_dataSheetAction->setEnabled(open);
    m_printAction->setEnabled(open);
    m_resultsAction->setEnabled(open);
    m_toolBar->setEnabled(open);
    m_grid->setVisible(open);
    m_groupFilter->setVisible(open);
    m_groupLabel->setVisible(open);
    if (open && m_groupFilter->count() < 2) {
        m_data.loadGroups();
        fillGroupFilter();
    }
}

void MainWindow::followParticipants()
{
    // Choosing a filter or an order leaves the groups as they are, and the text typed into the
    // filter stays untouched.
    if (m_changingView || (m_resultsWindow && m_resultsWindow->isVisible()))
        return;
    // Whoever opens or closes the database fills the window afterwards.
    if (!databaseStatus().isOpen || !m_data.participants().isOpen())
        return;
    reloadGroups();
    updateDisplay();
}

void MainWindow::reloadGroups()
{
    m_data.loadGroups();
    QStringList shown;
    for (int i = 1; i < m_groupFilter->count(); ++i)
        shown.append(m_groupFilter->itemText(i));
    if (shown != m_data.groups())
        fillGroupFilter();
}

void MainWindow::fillGroupFilter()
{
    m_fillingGroupFilter = true;
    const QString text = m_groupFilter->currentText();
    m_groupFilter->clear();
    m_groupFilter->addItems(m_data.groups());
    m_groupFilter->insertItem(0, QStringLiteral("<alle>"));
    m_groupFilter->setEditText(m_groupFilterText.isEmpty() ? QStringLiteral("<alle>") : text);
    m_fillingGroupFilter = false;
}

void MainWindow::filterByGroup(const QString& text)
{
    if (m_fillingGroupFilter)
        return;
    m_groupFilterText = text == QLatin1String("<alle>") ? QString() : text;
    Table& table = m_data.participants();
    if (!table.isOpen())
        return;
    {
        const QScopedValueRollback changingView(m_changingView, true);
        if (m_groupFilterText.isEmpty())
            table.clearFilter();
        else
            table.setFilter(QStringLiteral("Gruppe"), m_groupFilterText);
    }
    updateDisplay();
}

void MainWindow::showAllGroups()
{
    m_groupFilter->setCurrentIndex(0);
    filterByGroup(m_groupFilter->itemText(0));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_groupLabel && event->type() == QEvent::MouseButtonRelease) {
        showAllGroups();
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            showResults();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setSortOrder(QAction* entry)
{
    QString error;
    bool sorted = false;
    {
        const QScopedValueRollback changingView(m_changingView, true);
        sorted = m_data.sortParticipants(entry->data().toString(), &error);
    }
    if (!sorted) {
        // The grid keeps its order, and the menu ticks that order again.
        const QString shown = m_data.participants().indexName();
        for (QAction* order : m_sortOrders->actions())
            order->setChecked(order->data().toString().compare(shown, Qt::CaseInsensitive) == 0);
        prompter().error(QStringLiteral("Die Reihenfolge konnte nicht geändert werden.\r") + error);
        return;
    }
    entry->setChecked(true);
    prompter().beep();
    updateDisplay();
}

void MainWindow::searchParticipant()
{
    m_searchDialog->setTitle(QStringLiteral("Startnummer oder Namen eingeben"));
    m_searchDialog->setSearchText(QString());
    if (!m_searchDialog->run())
        return;
    const QString text = m_searchDialog->searchText();
    switch (m_data.findParticipant(text, true)) {
    case TournamentData::SearchResult::Found:
        updateDisplay();
        // From the data sheet, the search only moves the sheet to the participant.
        if (!m_dataSheetWindow || !m_dataSheetWindow->isVisible())
            emit resultsRequested();
        break;
    case TournamentData::SearchResult::NotFound:
        prompter().message(QStringLiteral("Schüler ") + text + QStringLiteral(" nicht gefunden"));
        break;
    case TournamentData::SearchResult::InvalidValue:
        prompter().message(QStringLiteral("ungültiger Suchwert"));
        break;
    }
}

void MainWindow::showResults()
{
    if (!m_data.participants().isOpen() || m_data.participants().isEmpty()) {
        prompter().beep();
        prompter().message(
            QStringLiteral("Eingabe: Leistungen\r\n\r\nEs sind keine Schüler vorhanden, die etwas leisten können.\r\n"
                           "Bitte geben Sie zunächst Schülerdaten ein oder übernehmen Sie diese über "
                           "\"Extras>Datenimport\" aus Ihrem Schülerverwaltungsprogramm."));
        return;
    }
    emit resultsRequested();
}

void MainWindow::selectDatabase()
{
    if (!m_environment.checkDataFolder())
        return;
    SelectDatabaseDialog::selectDatabase(m_data, this);
    // The group filter belongs to the tournament shown; another one starts with all groups.
    m_groupFilterText.clear();
    if (m_data.participants().isOpen())
        m_data.participants().clearFilter();
    m_data.loadGroups();
    fillGroupFilter();
    updateDisplay();
}

void MainWindow::showDataSheet()
{
    dataSheetWindow()->showSheet();
    m_data.loadGroups();
    fillGroupFilter();
}

void MainWindow::printLists()
{
    PrintCommands::printSelection(m_data, this);
    updateDisplay();
}

void MainWindow::editTournamentData()
{
    TournamentDialog dialog(this);
    if (dialog.run(tournamentSettings()) && !tournamentSettings().save())
        prompter().message(QStringLiteral("Fehler"));
    m_data.loadGroups();
    updateDisplay();
}

void MainWindow::activateFromAnotherStart()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    m_data.closeDatabase();
    QString error;
    const bool settingsSaved = ProgramSettings::save(&error);
    const bool placementSaved = WindowPlacement::save(this, SettingsKeys::mainWindowPlacement);
    if (!settingsSaved || !placementSaved)
        prompter().message(QStringLiteral("Fehler"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Typed input of an open entry window is settled as closing that window settles it; a window
    // that has to stay (its input could not be saved) keeps the program running.
    for (QWidget* window : {static_cast<QWidget*>(m_resultsWindow), static_cast<QWidget*>(m_dataSheetWindow)}) {
        if (window && window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    finish();
    QMainWindow::closeEvent(event);
}
