// Building the main window: its menus, tool bar, info bar, grid and status bar.
#include "MainWindow.h"

#include "app/AboutWindow.h"
#include "app/DataCommands.h"
#include "app/ProgramLinks.h"
#include "app/ParticipantGridModel.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "import/DBaseImport.h"
#include "platform/Prompter.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Shell.h"
#include "print/gui/CertificateCommands.h"
#include "print/gui/PrinterSetup.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

using SmallWindow::arial;

// Has to run before buildToolBar, whose buttons connect to actions created in the file and edit
// menus; until then those members are null. m_dataCommands must already exist as well, because the
// extras menu uses it as a receiver. The order of the calls is the order of the menus in the bar.
void MainWindow::buildMenu()
{
    buildFileMenu();
    buildEditMenu();
    buildExtrasMenu();
    buildHelpMenu();
    // Comes after all four menus are filled, because only the entries present now are connected.
    // An action added to a menu later needs its own connection to bring the focus back.
    for (QAction* menu : menuBar()->actions())
        returnFocusToGridAfter(menu->menu());
}

// Every command ends with the keyboard in the grid, whichever dialog or window it showed, so
// that the judge can go on with the arrow keys and Enter.
void MainWindow::returnFocusToGridAfter(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // An entry that opens a submenu is no command itself, so the walk goes down into it: from
        // the extras menu through the import submenu to the dBase entry, for example.
        if (action->menu())
            returnFocusToGridAfter(action->menu());
        else
            connect(action, &QAction::triggered, this, [this] {
                // Slots run in the order they were connected, and this one comes after the
                // command's own handler, so a modal dialog is already closed when the focus moves.
                // m_grid is read only when an action is triggered, so the menus can be built
                // before the grid. A hidden grid is not given the focus.
                if (m_grid->isVisible())
                    m_grid->setFocus();
            });
    }
}

void MainWindow::buildFileMenu()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    QAction* select = m_fileMenu->addAction(QStringLiteral("Turnier &auswählen..."));
    select->setObjectName(QStringLiteral("selectDatabaseAction"));
    connect(select, &QAction::triggered, this, &MainWindow::selectDatabase);
    QAction* maintenance = m_fileMenu->addAction(QStringLiteral("Daten&sicherung..."));
    maintenance->setObjectName(QStringLiteral("maintenanceAction"));
    connect(maintenance, &QAction::triggered, this, &MainWindow::showMaintenance);
    QAction* push = m_fileMenu->addAction(QStringLiteral("Auf Se&rver übertragen..."));
    push->setObjectName(QStringLiteral("pushToServerAction"));
    connect(push, &QAction::triggered, this, &MainWindow::pushToServer);
    QAction* fetch = m_fileMenu->addAction(QStringLiteral("Vom Server &holen..."));
    fetch->setObjectName(QStringLiteral("fetchFromServerAction"));
    connect(fetch, &QAction::triggered, this, &MainWindow::fetchFromServer);
    m_fileMenu->addSeparator();
    m_printAction = m_fileMenu->addAction(QStringLiteral("&Drucken..."));
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setToolTip(QStringLiteral("Listen und Formulare drucken"));
    connect(m_printAction, &QAction::triggered, this, &MainWindow::printLists);
    QAction* printerSetup = m_fileMenu->addAction(QStringLiteral("Drucker einrichten..."));
    printerSetup->setObjectName(QStringLiteral("printerSetupAction"));
    connect(printerSetup, &QAction::triggered, this, [this] { PrinterSetup::run(m_environment, m_prompter, this); });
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
    m_statusAction = m_editMenu->addAction(QStringLiteral("Turnierstand..."));
    m_statusAction->setObjectName(QStringLiteral("statusAction"));
    m_statusAction->setShortcut(Qt::Key_F8);
    connect(m_statusAction, &QAction::triggered, this, &MainWindow::showStatus);
    m_displayAction = m_editMenu->addAction(QStringLiteral("Anzeige..."));
    m_displayAction->setObjectName(QStringLiteral("displayAction"));
    connect(m_displayAction, &QAction::triggered, this, &MainWindow::showLiveDisplay);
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
    QAction* otherPrograms = import->addAction(QStringLiteral("Teilnehmer aus anderen KWS-Programmen.."));
    otherPrograms->setObjectName(QStringLiteral("importOtherProgramsAction"));
    connect(
        otherPrograms, &QAction::triggered, this, [this] { m_prompter.message(DBaseImport::otherProgramsNotice()); });
    QAction* dbase = import->addAction(QStringLiteral("Teilnehmer aus dBase-Datei..."));
    dbase->setObjectName(QStringLiteral("importDBaseAction"));
    connect(dbase, &QAction::triggered, m_dataCommands, &DataCommands::importFromDBase);
    QAction* sheet = import->addAction(QStringLiteral("Teilnehmer aus Tabelle (CSV, Excel)..."));
    sheet->setObjectName(QStringLiteral("importSheetAction"));
    connect(sheet, &QAction::triggered, m_dataCommands, &DataCommands::importFromSheet);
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
    m_extrasMenu->addSeparator();
    QAction* editTemplates = m_extrasMenu->addAction(QStringLiteral("Formulare anpassen..."));
    editTemplates->setObjectName(QStringLiteral("editTemplatesAction"));
    connect(editTemplates, &QAction::triggered, this,
        [this] { CertificateCommands::editTemplates(m_environment, m_prompter, this, &m_data); });
}

// None of these entries touches m_data; they work from the environment and the prompter alone.
void MainWindow::buildHelpMenu()
{
    m_helpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* desktopIcon = m_helpMenu->addAction(QStringLiteral("Programmsymbol auf Desktop"));
    desktopIcon->setObjectName(QStringLiteral("desktopIconAction"));
    connect(desktopIcon, &QAction::triggered, this,
        [this] { m_prompter.show(ProgramLinks::createDesktopIcon(m_environment)); });
    QAction* updates = m_helpMenu->addAction(QStringLiteral("Hilfe und &Updates im Internet..."));
    updates->setObjectName(QStringLiteral("updatesAction"));
    connect(updates, &QAction::triggered, this, [this] {
        // updatesQuestion stores in ok the answer that means consent, so the question must be
        // built before the comparison. With any other answer, including a dismissed dialog that
        // returns a different value, no page is opened.
        int ok = 0;
        const Prompter::TaskDialog question = ProgramLinks::updatesQuestion(m_environment.programName, &ok);
        if (m_prompter.taskDialog(question) == ok)
            Shell::instance().openUrl(QUrl(ProgramLinks::webAddress()));
    });
    m_helpMenu->addSeparator();
    QAction* about = m_helpMenu->addAction(QStringLiteral("&Info..."));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { AboutWindow::showForProgram(m_environment, this); });
}

// Builds the buttons as second triggers for existing menu actions, with the group filter at the
// right. The grid may be built later, since Enter in the filter reads m_grid only when it is
// pressed.
void MainWindow::buildToolBar()
{
    m_toolBar = new QFrame(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setFixedHeight(52);
    m_toolBar->setFrameShape(QFrame::Box);
    m_toolBar->setAutoFillBackground(true);
    // The white shows only together with setAutoFillBackground above, as a plain child frame does
    // not fill its own background.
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
        // The button triggers the action instead of calling the handler, so a click takes the same
        // path as the menu entry and also ends with the focus in the grid. The button keeps its
        // own shorter caption and mnemonic.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        // Only later changes are passed on. Button and action both start enabled, so they agree as
        // long as no action is disabled before this connection is made.
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(70);
        layout->addWidget(button);
    }
    // The stretch takes up the spare width and pushes the group filter to the right edge.
    layout->addStretch(1);
    m_groupLabel = new QLabel(QStringLiteral("&Gruppe"), m_toolBar);
    m_groupLabel->setObjectName(QStringLiteral("groupLabel"));
    m_groupLabel->setFont(arial(12, true));
    m_groupLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; its mouse events reach the window through eventFilter.
    m_groupLabel->installEventFilter(this);
    m_groupFilter = new QComboBox(m_toolBar);
    m_groupFilter->setObjectName(QStringLiteral("groupFilter"));
    m_groupFilter->setFixedWidth(97);
    m_groupFilter->setMaxVisibleItems(20);
    m_groupFilter->setEditable(true);
    // Without this, Enter would add the typed text to the list, which is meant to hold only the
    // groups put there by the program.
    m_groupFilter->setInsertPolicy(QComboBox::NoInsert);
    // Fires on every change of the text, whether typed, chosen from the list or set by code.
    // Clearing or refilling the list can therefore reach filterByGroup too.
    connect(m_groupFilter, &QComboBox::editTextChanged, this, &MainWindow::filterByGroup);
    // The buddy makes the label's mnemonic, Alt+G, move the focus to the filter. It can be set
    // only once the combo box exists.
    m_groupLabel->setBuddy(m_groupFilter);
    // The arrow keys step through the groups with the focus staying here; Enter goes on to the grid.
    connect(m_groupFilter->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_grid->setFocus(); });
    layout->addWidget(m_groupLabel);
    layout->addSpacing(5);
    layout->addWidget(m_groupFilter);
}

// Puts the program name at the left and the tournament date at the right. Both labels take the
// white text colour from the bar's palette; the date label stays empty until the display is
// updated.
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

// The order matters: the model comes before the column settings, since the header has no sections
// without it, and before the connection to the selection model, since setModel installs a new one.
void MainWindow::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Teilnehmerliste"));
    // The model's constructor already resets itself and emits currentRowChanged. followCursor is
    // connected further down and does not see that first signal, so the grid's first row must be
    // set by a later one.
    m_model = new ParticipantGridModel(m_data.participants(), this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With one whole row selected at a time, the grid's selection can stand for the single current
    // record of the table.
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The stretched name column absorbs the width, so no horizontal bar is needed. The vertical
    // bar stays visible so that the columns do not shift when the number of rows changes.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    // With a fixed height, no row has to be read from the database just to measure it.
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
        // Column 1 is the name, so this index must follow the order in
        // ParticipantGridModel::columns(). The name's listed width of 238 gives way to the
        // stretch; the other seven add up to 397, so a visible width of 700 leaves 303 for the
        // name.
        m_grid->horizontalHeader()->setSectionResizeMode(i, i == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    // Shows the window the grid's key events before the table view handles them. Mouse events go
    // to the grid's viewport and do not pass through this filter.
    m_grid->installEventFilter(this);
    // The index in the signal is dropped: showResults works on the current participant, which the
    // first click has already made current through the connection below.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &MainWindow::showResults);
    // The grid and the table's cursor follow each other.
    connect(m_model, &ParticipantGridModel::currentRowChanged, this, &MainWindow::followCursor);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Participants& table = m_data.participants();
                // The comparison ends the round trip between grid and table. A click on row 7 with
                // the table on row 4 calls moveTo(7); when the table moved first and the grid
                // follows it to row 7, both already agree and nothing is called. An invalid index,
                // as in an empty grid, leaves the table where it is.
                if (current.isValid() && table.isOpen() && table.row() != current.row())
                    table.moveTo(current.row());
            });
}

void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    const int widths[4] = {80, 100, 130, 120};
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        m_statusPanels[i]->setFixedWidth(widths[i]);
        m_statusPanels[i]->setFrameShape(QFrame::Panel);
        m_statusPanels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_statusPanels[i]);
    }
    m_placePanel = new QLabel(this);
    m_placePanel->setObjectName(QStringLiteral("statusPlace"));
    m_placePanel->setAccessibleName(QStringLiteral("Ort des Turniers"));
    m_placePanel->setFrameShape(QFrame::Panel);
    m_placePanel->setFrameShadow(QFrame::Sunken);
    m_placePanel->hide();
    statusBar()->addPermanentWidget(m_placePanel);
    m_statusPanels[2]->setToolTip(QStringLiteral(
        "Teilnehmer ohne Geschlecht erhalten keine Altersgruppe. Tragen Sie das Geschlecht im Datenblatt ein."));
}
