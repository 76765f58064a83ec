#include "MainWindow.h"

#include "app/DataCommands.h"
#include "app/ParticipantGridModel.h"
#include "app/StatusPrinting.h"
#include "app/WindowPlacement.h"
#include "data/OtherStations.h"
#include "data/ParticipantColumn.h"
#include "data/ParticipantCommands.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "dbadmin/BackupMarker.h"
#include "dbadmin/InterruptedWork.h"
#include "dbadmin/gui/BackupWindowCommands.h"
#include "dbadmin/gui/DeletionReminder.h"
#include "dbadmin/gui/MaintenanceWindow.h"
#include "dbadmin/gui/PupilDataCommands.h"
#include "dbadmin/gui/SelectDatabaseDialog.h"
#include "dbadmin/gui/ServerTransferCommands.h"
#include "entry/gui/DataSheetWindow.h"
#include "entry/gui/ParticipantDeletion.h"
#include "entry/gui/ResultsWindow.h"
#include "entry/gui/SearchDialog.h"
#include "entry/gui/TournamentDialog.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "platform/gui/SmallWindow.h"
#include "print/gui/CertificateCommands.h"
#include "status/gui/LiveDisplayWindow.h"
#include "status/gui/StatusWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using SmallWindow::arial;

MainWindow::MainWindow(TournamentData& data, ProgramEnvironment& environment, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent)
    , m_data(data)
    , m_environment(environment)
    , m_prompter(prompter)
    , m_printCommands(data, prompter, this)
{
    setObjectName(QStringLiteral("mainWindow"));
    setFont(arial(12));
    setMinimumSize(500, 300);
    resize(656, 480);

    m_dataCommands = new DataCommands(m_data, m_environment, m_prompter, this);
    connect(m_dataCommands, &DataCommands::displayChanged, this, &MainWindow::updateDisplay);
    // The count and the group list follow every change of the participants, wherever it is made:
    // data sheet, results window, import or the commands here.
    connect(&m_data.participants(), &Participants::dataRefreshed, this, &MainWindow::followParticipants);
    connect(&m_data.participants(), &Participants::failed, this, &MainWindow::reportDataFailure);
    connect(&m_data.otherStations(), &OtherStations::tournamentGone, this, &MainWindow::closeDeletedTournament);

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
        m_resultsWindow = new ResultsWindow(m_data, m_prompter, this);
        // The refresh methods return early while this window is visible. The dialog is hidden
        // before finished is sent, so the call here passes that check and shows what was entered.
        connect(m_resultsWindow, &QDialog::finished, this, &MainWindow::followParticipants);
    }
    return m_resultsWindow;
}

DataSheetWindow* MainWindow::dataSheetWindow()
{
    if (!m_dataSheetWindow) {
        m_dataSheetWindow = new DataSheetWindow(m_data, m_prompter, this);
        connect(m_dataSheetWindow, &DataSheetWindow::searchRequested, this, &MainWindow::searchParticipant);
        connect(m_dataSheetWindow, &DataSheetWindow::informationRequested, this,
            [this](qint64 startNumber) { PupilDataCommands::writeInformation(m_data, m_prompter, startNumber); });
        connect(m_dataSheetWindow, &DataSheetWindow::participantDeleted, this,
            [this] { PupilDataCommands::noteBackupsAfterDeletion(m_data, m_prompter); });
    }
    return m_dataSheetWindow;
}

StatusWindow* MainWindow::statusWindow()
{
    if (!m_statusWindow) {
        m_statusWindow = new StatusWindow(m_data, m_prompter, this);
        m_statusWindow->setPrintHandler([this](const StatusWindow::PrintRequest& request) {
            return StatusPrinting::print(request, m_data, m_prompter, m_printCommands, m_statusWindow);
        });
        m_statusWindow->setDisplayHandler([this] { liveDisplayWindow()->choose(m_prompter, m_statusWindow); });
    }
    return m_statusWindow;
}

LiveDisplayWindow* MainWindow::liveDisplayWindow()
{
    if (!m_liveDisplayWindow)
        m_liveDisplayWindow = new LiveDisplayWindow(m_data, this);
    return m_liveDisplayWindow;
}

void MainWindow::showLiveDisplay()
{
    if (m_data.isOpen())
        liveDisplayWindow()->choose(m_prompter, this);
}

void MainWindow::showStatus()
{
    if (m_data.isOpen())
        statusWindow()->showStatus();
}

MainWindow::~MainWindow() = default;

void MainWindow::followCursor(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Setting the index anew would jump to column 0, so a row that is already current is left
    // alone.
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

bool MainWindow::start()
{
    m_singleInstance = new SingleInstance(QStringLiteral("Pedalo"), this);
    if (!m_singleInstance->claim())
        return false;
    connect(m_singleInstance, &SingleInstance::activationRequested, this, &MainWindow::activateFromAnotherStart);

    setWindowTitle(m_environment.programName);
    WindowPlacement::restore(m_environment, this, SettingsKeys::mainWindowPlacement);
    ProgramSettings(m_environment).load();
    if (!m_prompter.passes(m_environment.access.checkProgramPassword())) {
        m_closed = true;
        return false;
    }
    m_prompter.show(InterruptedWork::takeUp(m_environment.dataFolder()));
    // A database that does not open is reported; the window then shows the empty frame.
    m_prompter.show(m_data.openDatabase(false));
    DeletionReminder(m_data, m_prompter).remindOfAll();
    fillGroupFilter();
    updateDisplay();
    m_dataCommands->offerToFinishRecalculation();
    return true;
}

void MainWindow::updateDisplay()
{
    // While results are typed in, the main window keeps what it showed.
    if (m_resultsWindow && m_resultsWindow->isVisible())
        return;
    setWindowTitle(QString());
    m_tournamentDateLabel->setText(formatDateOrEmpty(QStringLiteral("d.m.yyyy"), m_data.settings().date));
    m_statusPanels[0]->setText(QLatin1Char(' ') + formatDateOrEmpty(QStringLiteral("d.m.yyy"), Clock::today()));
    const bool open = m_data.isOpen();
    Participants& table = m_data.participants();
    if (open) {
        // A tournament on a server says which: several stations may show tournaments of one name.
        const ServerAddress& server = m_environment.server;
        const bool onServer = m_environment.run.onServer;
        setWindowTitle(m_environment.programName + QStringLiteral(" - [") + m_environment.run.databaseName
            + (onServer ? QStringLiteral(" auf ") + server.shownHost() : QString()) + QLatin1Char(']'));
        m_placePanel->setText(onServer ? QStringLiteral(" Server %1:%2/%3, Benutzer %4")
                                             .arg(server.shownHost())
                                             .arg(server.port)
                                             .arg(server.database, server.user)
                                       : QString());
        m_placePanel->setVisible(onServer);
        m_statusPanels[1]->setText(QLatin1Char(' ') + QString::number(table.recordCount()) + QStringLiteral(" Teilnehmer"));
        // Riders without a sex are in no age group and on no result list of one, until entered.
        const int ungrouped = m_data.lists().ungrouped();
        m_statusPanels[2]->setText(ungrouped > 0 ? QStringLiteral(" %1 ohne Geschlecht").arg(ungrouped) : QString());
        m_statusPanels[3]->setText(table.isFiltered() ? QStringLiteral("Filter EIN") : QString());
    } else {
        setWindowTitle(m_environment.programName + QStringLiteral(" [Datenbank auswählen]"));
        for (int i = 1; i < 4; ++i)
            m_statusPanels[i]->clear();
        m_placePanel->clear();
        m_placePanel->hide();
    }
    m_editMenu->menuAction()->setEnabled(open);
    m_extrasMenu->menuAction()->setEnabled(open);
    m_searchAction->setEnabled(open);
    m_dataSheetAction->setEnabled(open);
    m_printAction->setEnabled(open);
    m_resultsAction->setEnabled(open);
    m_statusAction->setEnabled(open);
    m_displayAction->setEnabled(open);
    // The status of a tournament no longer open means nothing.
    if (!open && m_statusWindow)
        m_statusWindow->hide();
    if (!open && m_liveDisplayWindow) {
        m_liveDisplayWindow->close();
        m_liveDisplayWindow->browserDisplay().stop();
    }
    m_toolBar->setEnabled(open);
    m_grid->setVisible(open);
    m_groupFilter->setVisible(open);
    m_groupLabel->setVisible(open);
    if (open && m_groupFilter->count() < 2) {
        m_data.lists().loadGroups();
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
    if (!m_data.isOpen())
        return;
    reloadGroups();
    updateDisplay();
}

void MainWindow::reportDataFailure(const QString& message)
{
    // A burst of failures gives one message, with the text of the first: the flag stays set until
    // the call that shows it has returned. The message comes from the event loop, outside the
    // operation that failed, and the lambda needs its own copy of the text because the reference
    // may end with this call.
    if (std::exchange(m_dataFailurePending, true))
        return;
    QTimer::singleShot(0, this, [this, message] {
        m_prompter.error(message);
        m_dataFailurePending = false;
    });
}

void MainWindow::closeDeletedTournament()
{
    const QString name = m_environment.run.databaseName;
    m_data.closeDatabase();
    updateDisplay();
    m_prompter.warning(QStringLiteral("Das Turnier \"%1\" ist auf dem Server %2 nicht mehr vorhanden: es wurde dort "
                                      "gelöscht.\rDiese Station zeigt es nicht mehr. Bitte wählen Sie ein anderes "
                                      "Turnier (Datei > Turnier auswählen).")
                           .arg(name, m_environment.server.shownAddress()));
}

void MainWindow::reloadGroups()
{
    m_data.lists().loadGroups();
    QStringList shown;
    for (int i = 1; i < m_groupFilter->count(); ++i)
        shown.append(m_groupFilter->itemText(i));
    // Refilling resets the box, so it happens only when the groups differ. The comparison starts
    // at entry 1 because entry 0 stands for all groups.
    if (shown != m_data.lists().groups())
        fillGroupFilter();
}

void MainWindow::fillGroupFilter()
{
    // Clearing the box and setting its text would otherwise reach filterByGroup, which would alter
    // the filter in the middle of the refill.
    m_fillingGroupFilter = true;
    // Read before clear, which empties the edit field; it is put back below if a group filter is
    // active.
    const QString text = m_groupFilter->currentText();
    m_groupFilter->clear();
    m_groupFilter->addItems(m_data.lists().groups());
    m_groupFilter->insertItem(0, QStringLiteral("<alle>"));
    m_groupFilter->setEditText(m_groupFilterText.isEmpty() ? QStringLiteral("<alle>") : text);
    m_fillingGroupFilter = false;
}

void MainWindow::filterByGroup(const QString& text)
{
    if (m_fillingGroupFilter)
        return;
    m_groupFilterText = text == QLatin1String("<alle>") ? QString() : text;
    Participants& table = m_data.participants();
    if (!table.isOpen())
        return;
    {
        // A refresh reported by the participants during the filter change is ignored by
        // followParticipants while the flag is set; the one updateDisplay below is enough.
        const QScopedValueRollback changingView(m_changingView, true);
        if (m_groupFilterText.isEmpty())
            table.clearFilter();
        else
            table.setFilter(ParticipantColumn::group, m_groupFilterText);
    }
    updateDisplay();
}

// Selecting entry 0 sends no signal when it is already the current index, so the filter is lifted
// by a direct call.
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
        if (key == Qt::Key_Delete) {
            if (deleteCurrentParticipant(m_data, m_prompter))
                PupilDataCommands::noteBackupsAfterDeletion(m_data, m_prompter);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each entry carries the name of its index as data; the same name, compared without regard to
// case, finds the entry to tick again after a failure.
void MainWindow::setSortOrder(QAction* entry)
{
    QString error;
    bool sorted = false;
    {
        const QScopedValueRollback changingView(m_changingView, true);
        sorted = ParticipantCommands(m_data).sortParticipants(entry->data().toString(), &error);
    }
    if (!sorted) {
        // The grid keeps its order, and the menu ticks that order again.
        const QString shown = m_data.participants().indexName();
        for (QAction* order : m_sortOrders->actions())
            order->setChecked(order->data().toString().compare(shown, Qt::CaseInsensitive) == 0);
        m_prompter.error(QStringLiteral("Die Reihenfolge konnte nicht geändert werden.\r") + error);
        return;
    }
    entry->setChecked(true);
    m_prompter.beep();
    updateDisplay();
}

void MainWindow::searchParticipant()
{
    m_searchDialog->setTitle(QStringLiteral("Startnummer oder Namen eingeben"));
    m_searchDialog->setSearchText(QString());
    if (!m_searchDialog->run())
        return;
    const QString text = m_searchDialog->searchText();
    switch (ParticipantCommands(m_data).findParticipant(text, true)) {
    case ParticipantCommands::SearchResult::Found:
        updateDisplay();
        // From the data sheet, the search only moves the sheet to the participant.
        if (!m_dataSheetWindow || !m_dataSheetWindow->isVisible())
            emit resultsRequested();
        break;
    case ParticipantCommands::SearchResult::NotFound:
        m_prompter.message(QStringLiteral("Schüler ") + text + QStringLiteral(" nicht gefunden"));
        break;
    case ParticipantCommands::SearchResult::InvalidValue:
        m_prompter.message(QStringLiteral("ungültiger Suchwert"));
        break;
    }
}

void MainWindow::showResults()
{
    // isOpen is asked first, so isEmpty is not called on a closed table.
    if (!m_data.participants().isOpen() || m_data.participants().isEmpty()) {
        m_prompter.beep();
        m_prompter.message(
            QStringLiteral("Eingabe: Leistungen\r\n\r\nEs sind keine Schüler vorhanden, die etwas leisten können.\r\n"
                           "Bitte geben Sie zunächst Schülerdaten ein oder übernehmen Sie diese über "
                           "\"Extras>Datenimport\" aus Ihrem Schülerverwaltungsprogramm."));
        return;
    }
    emit resultsRequested();
}

void MainWindow::selectDatabase()
{
    if (!m_prompter.passes(m_environment.checkDataFolder()))
        return;
    SelectDatabaseDialog::selectDatabase(m_data, m_prompter, this);
    // Runs whatever came of the dialog, so the window returns to all groups even if the same
    // tournament stays open.
    showOpenedTournament();
}

void MainWindow::showOpenedTournament()
{
    // The group filter belongs to the tournament shown; another one (or a restored one) starts
    // with all groups.
    m_groupFilterText.clear();
    if (m_data.participants().isOpen())
        m_data.participants().clearFilter();
    m_data.lists().loadGroups();
    fillGroupFilter();
    updateDisplay();
    m_dataCommands->offerToFinishRecalculation();
}

void MainWindow::showMaintenance()
{
    // The checks run in this order, and a refused password keeps the folder check from being made.
    if (!m_prompter.passes(m_environment.access.checkAdminPassword())
        || !m_prompter.passes(m_environment.checkDataFolder()))
        return;
    // Closed before the maintenance window gets the data, and shown as closed, so that the
    // commands of this window are not offered for a database under maintenance.
    // showOpenedTournament fills the window again from whatever is open afterwards.
    m_data.closeDatabase();
    updateDisplay();
    MaintenanceWindow::showMaintenance(m_data, m_prompter, this);
    showOpenedTournament();
}

void MainWindow::pushToServer()
{
    ServerTransferCommands::pushToServer(m_data, m_prompter, this);
    showOpenedTournament();
}

void MainWindow::fetchFromServer()
{
    ServerTransferCommands::fetchFromServer(m_data, m_prompter, this);
}

void MainWindow::showDataSheet()
{
    dataSheetWindow()->showSheet();
    // The sheet can bring in new groups, hence the refill after it; unlike in reloadGroups, it is
    // done without a comparison.
    m_data.lists().loadGroups();
    fillGroupFilter();
}

void MainWindow::printLists()
{
    m_printCommands.printSelection();
    updateDisplay();
}

void MainWindow::editTournamentData()
{
    if (!m_prompter.passes(m_data.checkWritable()))
        return;
    TournamentDialog dialog(m_environment, m_prompter, this);
    connect(&dialog, &TournamentDialog::editTemplatesRequested, &dialog,
        [this, &dialog] { CertificateCommands::editTemplates(m_environment, m_prompter, &dialog, &m_data); });
    const int yearBefore = m_data.settings().year;
    QString error;
    if (dialog.run(m_data.settings())) {
        if (!m_data.settings().save(&error))
            m_prompter.error(error);
        else
            m_dataCommands->offerRecalculationForYear(m_data.settings().year, yearBefore);
    }
    m_data.lists().loadGroups();
    updateDisplay();
}

void MainWindow::activateFromAnotherStart()
{
    // Only the minimized bit is cleared, so a window that was maximized before comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::finish()
{
    // m_closed also stops a second close from asking and saving again.
    if (m_closed)
        return;
    m_closed = true;
    remindOfBackup();
    m_data.closeDatabase();
    QString error;
    // Both are saved before either result is looked at; joined with && in one expression, a
    // failure of the first would skip the second.
    const bool settingsSaved = ProgramSettings(m_environment).save(&error);
    const bool placementSaved = WindowPlacement::save(m_environment, this, SettingsKeys::mainWindowPlacement);
    if (!settingsSaved || !placementSaved)
        m_prompter.message(QStringLiteral("Fehler"));
}

void MainWindow::remindOfBackup()
{
    const QString database = m_environment.run.databaseName;
    // A server tournament is saved to by every station and kept by the server: the time of this
    // station's last backup says nothing about whether the others' saves are backed up, and the
    // data folder holds no table of it to compare. Its backups are made from "Datensicherung".
    if (!m_environment.run.autoBackup || database.isEmpty() || m_environment.run.onServer)
        return;
    const QString folder = m_environment.dataFolder() + database;
    if (!QFileInfo(folder).isDir() || !BackupMarker::changedSinceBackup(m_environment, folder))
        return;
    // "Ja" answers Enter here: a backup only writes a new archive, and the save dialog still asks
    // before it would replace a file, while "Nein" leaves a day's results without a copy.
    const bool backUp = m_prompter.question(QStringLiteral("Die Datenbank \"") + database
            + QStringLiteral("\" wurde seit der letzten Datensicherung geändert.\r\r"
                             "Möchten Sie jetzt eine Datensicherung erstellen?"),
        m_environment.programName, Prompter::Answer::Yes);
    if (!backUp)
        return;
    m_data.closeDatabase();
    const QString archive = BackupWindowCommands(m_prompter).chooseArchive(m_environment, database);
    if (!archive.isEmpty())
        BackupWindowCommands(m_prompter).backUp(m_data, {}, database, archive);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Typed input of an open entry window is settled as closing that window settles it; a window
    // that has to stay (its input could not be saved) keeps the program running.
    for (QWidget* window : {static_cast<QWidget*>(m_resultsWindow), static_cast<QWidget*>(m_dataSheetWindow)}) {
        // A window not yet made is null, and a hidden one is passed over. The first refusal
        // returns at once: finish is not reached, the database stays open and a window later in
        // the list is left as it is.
        if (window && window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    // Comes after the entry windows, which still need the open database to save their input.
    finish();
    QMainWindow::closeEvent(event);
}
