#include "MainWindow.h"

#include "app/AboutWindow.h"
#include "app/ParticipantGridModel.h"
#include "app/WindowPlacement.h"
#include "data/DatabaseStatus.h"
#include "data/engine/EngineError.h"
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
#include "import/gui/ImportDialog.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/gui/SmallWindow.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "print/gui/PrintCommands.h"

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

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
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
    m_search = new SearchDialog(this);
    connect(this, &MainWindow::resultsRequested, this, [this] { resultsWindow()->showResults(); });
}

// The entry windows are made when first wanted: building them (and the icons of their buttons)
// took a third of the main window's start.
ResultsWindow* MainWindow::resultsWindow()
{
    if (!m_leistungen)
        m_leistungen = new ResultsWindow(tournamentData().participants(), this);
    return m_leistungen;
}

DataSheetWindow* MainWindow::dataSheetWindow()
{
    if (!m_datenblatt) {
        m_datenblatt = new DataSheetWindow(tournamentData().participants(), this);
        connect(m_datenblatt, &DataSheetWindow::searchRequested, this, &MainWindow::searchParticipant);
    }
    return m_datenblatt;
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenu()
{
    mnuDatei = menuBar()->addMenu(QStringLiteral("&Datei"));
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    QAction* select = mnuDatei->addAction(databaseStatus().noun + QStringLiteral(" &auswählen..."));
    select->setObjectName(QStringLiteral("acDBSelect"));
    connect(select, &QAction::triggered, this, &MainWindow::selectDatabase);
    mnuDatei->addSeparator();
    acPrint = mnuDatei->addAction(QStringLiteral("&Drucken..."));
    acPrint->setObjectName(QStringLiteral("acPrint"));
    acPrint->setToolTip(QStringLiteral("Listen und Formulare drucken"));
    connect(acPrint, &QAction::triggered, this, &MainWindow::printLists);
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
    connect(acDatenblatt, &QAction::triggered, this, &MainWindow::showDataSheet);
    acLeistungen = mnuBearbeiten->addAction(QStringLiteral("Leistungen..."));
    acLeistungen->setObjectName(QStringLiteral("acLeistungen"));
    connect(acLeistungen, &QAction::triggered, this, &MainWindow::showResults);
    QAction* schuldaten = mnuBearbeiten->addAction(QStringLiteral("Turnierdaten..."));
    schuldaten->setObjectName(QStringLiteral("acSchuldaten"));
    connect(schuldaten, &QAction::triggered, this, &MainWindow::editTournamentData);
    mnuBearbeiten->addSeparator();
    acSearch = mnuBearbeiten->addAction(QStringLiteral("Teilnehmer &suchen..."));
    acSearch->setObjectName(QStringLiteral("acSearch"));
    acSearch->setShortcut(Qt::Key_F7);
    connect(acSearch, &QAction::triggered, this, &MainWindow::searchParticipant);
    QMenu* sortMenu = mnuBearbeiten->addMenu(QStringLiteral("sortiert nach ..."));
    sortMenu->setObjectName(QStringLiteral("mnuSort"));
    m_sortGroup = new QActionGroup(this);
    const std::pair<const char*, const char*> orders[] = {
        {"Startnummer", ""}, {"Gruppe", "ixGruppe"}, {"Name", "ixName"}, {"Klasse", "ixKlasse"}};
    for (const auto& [caption, index] : orders) {
        QAction* entry = sortMenu->addAction(QString::fromLatin1(caption));
        entry->setObjectName(QStringLiteral("acSort") + QString::fromLatin1(caption));
        entry->setData(QString::fromLatin1(index));
        entry->setCheckable(true);
        m_sortGroup->addAction(entry);
    }
    connect(m_sortGroup, &QActionGroup::triggered, this, &MainWindow::setSortOrder);

    mnuExtras = menuBar()->addMenu(QStringLiteral("&Extras"));
    mnuExtras->setObjectName(QStringLiteral("mnuExtras"));
    QMenu* import = mnuExtras->addMenu(QStringLiteral("Teilnehmerdaten importieren"));
    connect(import->addAction(QStringLiteral("Teilnehmer aus anderen KWS-Programmen..")), &QAction::triggered, this,
            &DBaseImport::showOtherProgramsNotice);
    QAction* dbase = import->addAction(QStringLiteral("Teilnehmer aus dBase-Datei..."));
    dbase->setObjectName(QStringLiteral("mnuImportDBase"));
    connect(dbase, &QAction::triggered, this, &MainWindow::importFromDBase);
    import->addAction(QStringLiteral("Teilnehmer aus XML-Datei..."))->setEnabled(false);
    QAction* recalculate = mnuExtras->addAction(QStringLiteral("Neuberechnung..."));
    recalculate->setObjectName(QStringLiteral("acRecalculate"));
    connect(recalculate, &QAction::triggered, this, &MainWindow::recalculate);
    mnuExtras->addSeparator();
    QMenu* clearing = mnuExtras->addMenu(QStringLiteral("Daten löschen"));
    QAction* deleteClass = clearing->addAction(QStringLiteral("Klasse löschen"));
    deleteClass->setObjectName(QStringLiteral("mnuDelKlasse"));
    connect(deleteClass, &QAction::triggered, this, &MainWindow::clearClass);
    QAction* deleteResults = clearing->addAction(QStringLiteral("alle Leistungen löschen"));
    deleteResults->setObjectName(QStringLiteral("mnuDelLeistungen"));
    connect(deleteResults, &QAction::triggered, this, &MainWindow::clearAllResults);

    mnuHilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
    mnuHilfe->setObjectName(QStringLiteral("mnuHilfe"));
    QAction* desktopIcon = mnuHilfe->addAction(QStringLiteral("Programmsymbol auf Desktop"));
    desktopIcon->setObjectName(QStringLiteral("mnuDesktopIcon"));
    connect(desktopIcon, &QAction::triggered, this, [] { programEnvironment().createDesktopIcon(); });
    QAction* updates = mnuHilfe->addAction(QStringLiteral("Hilfe und &Updates im Internet..."));
    updates->setObjectName(QStringLiteral("mnuUpdates"));
    connect(updates, &QAction::triggered, this, [] { programEnvironment().showUpdates(); });
    mnuHilfe->addSeparator();
    QAction* info = mnuHilfe->addAction(QStringLiteral("&Info..."));
    info->setObjectName(QStringLiteral("mnuInfo"));
    connect(info, &QAction::triggered, this, [this] { AboutWindow::showForProgram(this); });
}

void MainWindow::buildToolBar()
{
    pnTools = new QFrame(this);
    pnTools->setObjectName(QStringLiteral("pnTools"));
    pnTools->setFixedHeight(52);
    pnTools->setFrameShape(QFrame::Box);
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
    lbRiege->installEventFilter(this);
    cbFilterRiege = new QComboBox(pnTools);
    cbFilterRiege->setObjectName(QStringLiteral("cbFilterRiege"));
    cbFilterRiege->setFixedWidth(97);
    cbFilterRiege->setMaxVisibleItems(20);
    cbFilterRiege->setEditable(true);
    cbFilterRiege->setInsertPolicy(QComboBox::NoInsert);
    connect(cbFilterRiege, &QComboBox::editTextChanged, this, &MainWindow::cbFilterRiegeChange);
    connect(cbFilterRiege, &QComboBox::activated, this, [this] { dbgDaten->setFocus(); });
    layout->addWidget(lbRiege);
    layout->addSpacing(5);
    layout->addWidget(cbFilterRiege);
}

void MainWindow::buildInfoBar()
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
    lbWettkampfName = new QLabel(pnTop);
    lbWettkampfName->setObjectName(QStringLiteral("lbWettkampfName"));
    lbWettkampfName->setFont(arial(19));
    lbWettkampfName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbWettkampfName->setCursor(Qt::PointingHandCursor);
    layout->addWidget(lbProgName);
    layout->addStretch(1);
    layout->addWidget(lbWettkampfName);
}

void MainWindow::buildGrid()
{
    dbgDaten = new QTableView(this);
    dbgDaten->setObjectName(QStringLiteral("dbgDaten"));
    m_model = new ParticipantGridModel(tournamentData().participants(), this);
    dbgDaten->setModel(m_model);
    dbgDaten->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDaten->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDaten->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgDaten->verticalHeader()->hide();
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
        dbgDaten->horizontalHeader()->setSectionResizeMode(i, i == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
    }
    dbgDaten->installEventFilter(this);
    connect(dbgDaten, &QAbstractItemView::doubleClicked, this, &MainWindow::showResults);
    // The grid and the table's cursor follow each other.
    connect(m_model, &ParticipantGridModel::currentRowChanged, this, &MainWindow::followCursor);
    connect(dbgDaten->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                Table& table = tournamentData().participants();
                if (current.isValid() && table.isOpen() && table.row() != current.row())
                    table.moveTo(current.row());
            });
}

void MainWindow::followCursor(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (dbgDaten->currentIndex().row() != row)
        dbgDaten->setCurrentIndex(m_model->index(row, 0));
}

void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("statusBar"));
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

bool MainWindow::start()
{
    TzOnlyOne1 = new SingleInstance(QStringLiteral("Pedalo"), this);
    if (!TzOnlyOne1->claim())
        return false;
    connect(TzOnlyOne1, &SingleInstance::activationRequested, this, &MainWindow::activateFromAnotherStart);

    ProgramEnvironment& env = programEnvironment();
    setWindowTitle(env.programName);
    WindowPlacement::restore(this, SettingsKeys::mainWindowPlacement);
    ProgramSettings::load();
    if (!env.checkProgramPassword()) {
        m_closed = true;
        return false;
    }
    try {
        tournamentData().openDatabase(false);
        fillGroupFilter();
    } catch (const EngineError&) {
        // The open operation reports its own failures.
    }
    updateDisplay();
    return true;
}

void MainWindow::updateDisplay()
{
    // While results are typed in, the main window keeps what it showed.
    if (m_leistungen && m_leistungen->isVisible())
        return;
    const DatabaseStatus& status = databaseStatus();
    setWindowTitle(QString());
    lbWettkampfName->setText(formatDateOrEmpty(QStringLiteral("d.m.yyyy"), tournamentSettings().date));
    m_panels[0]->setText(QLatin1Char(' ') + formatDateOrEmpty(QStringLiteral("d.m.yyy"), Clock::today()));
    const bool open = status.isOpen;
    Table& table = tournamentData().participants();
    if (open) {
        setWindowTitle(status.title + QStringLiteral(" - [") + programEnvironment().databaseName + QLatin1Char(']'));
        m_panels[1]->setText(QLatin1Char(' ') + QString::number(table.recordCount()) + QStringLiteral(" Teilnehmer"));
        m_panels[3]->setText(table.isFiltered() ? QStringLiteral("Filter EIN") : QString());
    } else {
        setWindowTitle(status.title + QStringLiteral(" [Datenbank auswählen]"));
        for (int i = 1; i < 4; ++i)
            m_panels[i]->clear();
    }
    mnuBearbeiten->menuAction()->setEnabled(open);
    mnuExtras->menuAction()->setEnabled(open);
    acSearch->setEnabled(open);
    acDatenblatt->setEnabled(open);
    acPrint->setEnabled(open);
    acLeistungen->setEnabled(open);
    pnTools->setEnabled(open);
    dbgDaten->setVisible(open);
    cbFilterRiege->setVisible(open);
    lbRiege->setVisible(open);
    if (open && cbFilterRiege->count() < 2) {
        tournamentData().loadGroups();
        fillGroupFilter();
    }
}

void MainWindow::fillGroupFilter()
{
    m_filling = true;
    const QString text = cbFilterRiege->currentText();
    cbFilterRiege->clear();
    cbFilterRiege->addItems(tournamentData().groups());
    cbFilterRiege->insertItem(0, QStringLiteral("<alle>"));
    cbFilterRiege->setEditText(GroupFilter.isEmpty() ? QStringLiteral("<alle>") : text);
    m_filling = false;
}

void MainWindow::cbFilterRiegeChange(const QString& text)
{
    if (m_filling)
        return;
    GroupFilter = text == QLatin1String("<alle>") ? QString() : text;
    Table& table = tournamentData().participants();
    if (!table.isOpen())
        return;
    if (GroupFilter.isEmpty())
        table.clearFilter();
    else
        table.setFilter(QStringLiteral("Gruppe"), GroupFilter);
    updateDisplay();
}

void MainWindow::lbRiegeClick()
{
    cbFilterRiege->setCurrentIndex(0);
    cbFilterRiegeChange(cbFilterRiege->itemText(0));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbRiege && event->type() == QEvent::MouseButtonRelease) {
        lbRiegeClick();
        return true;
    }
    if (watched == dbgDaten && event->type() == QEvent::KeyPress) {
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
    entry->setChecked(true);
    Table& table = tournamentData().participants();
    table.setIndexName(entry->data().toString());
    table.first();
    prompter().beep();
    updateDisplay();
}

void MainWindow::searchParticipant()
{
    m_search->setTitle(QStringLiteral("Startnummer oder Namen eingeben"));
    m_search->searchText.clear();
    if (!m_search->run())
        return;
    const QString text = m_search->searchText;
    Table& table = tournamentData().participants();
    try {
        const Table::LocateOptions nameOptions = Table::CaseInsensitive | Table::PartialKey;
        if (table.locate(QStringLiteral("Name"), {text}, nameOptions)
            || table.locate(QStringLiteral("Startnummer"), {text}, Table::PartialKey)) {
            updateDisplay();
            if (!m_datenblatt || !m_datenblatt->isVisible())
                emit resultsRequested();
            return;
        }
        prompter().message(QStringLiteral("Schüler ") + text + QStringLiteral(" nicht gefunden"));
    } catch (const EngineError&) {
        prompter().message(QStringLiteral("ungültiger Suchwert"));
    }
}

void MainWindow::showResults()
{
    if (!tournamentData().participants().isOpen() || tournamentData().participants().isEmpty()) {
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
    if (!programEnvironment().checkDataFolder())
        return;
    SelectDatabaseDialog::selectDatabase(tournamentData(), this);
    // The group filter belongs to the tournament shown; another one starts with all groups.
    GroupFilter.clear();
    if (tournamentData().participants().isOpen())
        tournamentData().participants().clearFilter();
    tournamentData().loadGroups();
    fillGroupFilter();
    updateDisplay();
}

void MainWindow::recalculate()
{
    ProgramEnvironment& env = programEnvironment();
    if (!env.checkAdminPassword())
        return;
    Prompter::TaskDialog dialog;
    dialog.title = env.programName;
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

    TournamentSettings& pedalo = tournamentSettings();
    if (!pedalo.date.isValid())
        pedalo.date = Clock::today();
    const QString preset = formatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), pedalo.date);
    const QString answer = prompter()
                               .input(QStringLiteral("Turnierdaten"), QStringLiteral("Turnierdatum (TT.MM.YYYY)"), preset)
                               .value_or(preset);
    pedalo.setDateAndYear(answer);
    pedalo.save();

    env.showWait(QString());
    updateDisplay();
    QString failure;
    bool completed = false;
    try {
        completed = tournamentData().recalculateAll();
    } catch (const EngineError& error) {
        failure = error.message();
    }
    env.hideWait();
    Table& table = tournamentData().participants();
    table.refresh();
    table.first();
    updateDisplay();
    // A walk that stopped early (the user gave up waiting for a lock, or an error) is not reported done.
    if (completed)
        prompter().message(TournamentData::recalculationDone());
    if (!failure.isEmpty())
        prompter().error(failure);
}

void MainWindow::showDataSheet()
{
    dataSheetWindow()->showSheet();
    tournamentData().loadGroups();
    fillGroupFilter();
}

void MainWindow::printLists()
{
    PrintCommands::printSelection(tournamentData(), this);
    updateDisplay();
}

void MainWindow::importFromDBase()
{
    ImportDialog::importFromDBase(tournamentData(), this);
    fillGroupFilter();
    updateDisplay();
}

void MainWindow::editTournamentData()
{
    TournamentDialog dialog(this);
    if (dialog.run(tournamentSettings()) && !tournamentSettings().save())
        prompter().message(QStringLiteral("Fehler"));
    tournamentData().loadGroups();
    updateDisplay();
}

void MainWindow::afterDataChange()
{
    tournamentData().participants().refresh();
    tournamentData().loadGroups();
    fillGroupFilter();
    updateDisplay();
}

void MainWindow::clearClass()
{
    if (!programEnvironment().checkAdminPassword())
        return;
    const QString klasse = tournamentData().participants().value(QStringLiteral("Klasse")).toString();
    if (!prompter().question(QStringLiteral("Möchten Sie alle Schüler der Klasse \"") + klasse
                                 + QStringLiteral("\" wirklich aus der Datenbank löschen?") + QStringLiteral("\r\n\r\n")
                                 + QStringLiteral("(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)"),
                             QStringLiteral("Pedalo")))
        return;
    try {
        // An empty class stands for the participants without one, which are stored without a value.
        tournamentData().query().exec(QStringLiteral("DELETE FROM turnierdaten\nWHERE Klasse = ? OR (? = '' AND Klasse IS NULL)"),
                         {klasse, klasse});
    } catch (const EngineError& error) {
        afterDataChange();
        prompter().error(error.message());
        return;
    }
    afterDataChange();
}

void MainWindow::clearAllResults()
{
    if (!programEnvironment().checkAdminPassword())
        return;
    if (!prompter().question(QStringLiteral("Möchten Sie wirklich alle bereits eingegebenen Leistungen aus der "
                                            "Datenbank löschen?\r\n\r\n(Klicken Sie auf NEIN, wenn Sie abbrechen "
                                            "möchten)"),
                             QStringLiteral("Pedalo")))
        return;
    QString failure;
    {
        BusyCursor busy;
        try {
            tournamentData().query().exec(QStringLiteral("UPDATE turnierdaten\nSET A1=Null\n, A2=Null\n, A3=Null\n, A4=Null\n"
                                            ", A5=Null\n, A6=Null\n, A7=Null\n, A8=Null\n, Zahl=Null\n"
                                            ", Punkte_FKontrolle=Null\n, Punkte_Aufgaben=Null\n, Zeit_Min=Null\n"
                                            ", Zeit_S=Null\n, Punkte_Summe=Null\n, MDruck=Null"));
        } catch (const EngineError& error) {
            failure = error.message();
        }
        prompter().beep();
    }
    tournamentData().participants().refresh();
    if (!failure.isEmpty())
        prompter().error(failure);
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
    tournamentData().closeDatabase();
    QString error;
    const bool settingsSaved = ProgramSettings::save(&error);
    const bool placementSaved = WindowPlacement::save(this, SettingsKeys::mainWindowPlacement);
    if (!settingsSaved || !placementSaved)
        prompter().message(QStringLiteral("Fehler"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    finish();
    QMainWindow::closeEvent(event);
}
