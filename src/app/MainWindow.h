#pragma once

#include "print/gui/PrintCommands.h"

#include <QMainWindow>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTableView;
class DataCommands;
class DataSheetWindow;
class ParticipantGridModel;
class ProgramEnvironment;
class Prompter;
class ResultsWindow;
class SearchDialog;
class SingleInstance;
class LiveDisplayWindow;
class StatusWindow;
class TournamentData;

// The program's main window: the participants of the open tournament in a grid with group
// filter, sort orders and search, and the hub from which every command is reached. Without an
// open database it shows an empty frame in which only the file and help menus work. The
// commands that change the data in bulk (import, recalculation, clearing) are its DataCommands.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Everything the window and its commands ask or tell goes through `prompter`.
    MainWindow(TournamentData& data, ProgramEnvironment& environment, Prompter& prompter, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the creation steps: single-instance guard, placement, settings, program password,
    // opening the database used last. False when the program is to end.
    bool start();
    void updateDisplay();
    void fillGroupFilter();

    QLabel* statusPanel(int index) const { return m_statusPanels[index]; }
    QLabel* placePanel() const { return m_placePanel; }
    QTableView* grid() const { return m_grid; }
    DataCommands* dataCommands() const { return m_dataCommands; }
    ResultsWindow* resultsWindow();
    DataSheetWindow* dataSheetWindow();
    StatusWindow* statusWindow();
    LiveDisplayWindow* liveDisplayWindow();

    // Command handlers, reachable from the menu, the tool bar and the keyboard.
    void selectDatabase();
    void showMaintenance();
    void pushToServer();
    void fetchFromServer();
    void searchParticipant();
    void showResults();
    void setSortOrder(QAction* entry);
    void editTournamentData();
    void showDataSheet();
    void showStatus();
    void showLiveDisplay();
    void printLists();

signals:
    // The results window is wanted for the current participant.
    void resultsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the open database changed: group filter, lists and display follow it.
    void showOpenedTournament();
    void buildMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildExtrasMenu();
    void buildHelpMenu();
    void returnFocusToGridAfter(QMenu* menu);
    void buildToolBar();
    void buildInfoBar();
    void buildGrid();
    void buildStatusBar();
    void activateFromAnotherStart();
    void finish();
    // With the reminder switched on, offers a backup of a database changed since its last one.
    void remindOfBackup();
    void filterByGroup(const QString& text);
    void showAllGroups();
    void followCursor(int row);
    // After a post, delete or refresh of the participants: the groups, the count and the menus.
    void followParticipants();
    // Reads the groups again; the filter's list is filled again only when they differ.
    void reloadGroups();
    // Tells what the participants could not do, after the event that asked for it (the grid
    // painting its rows, a reset of its model), never inside it; one notice at a time, as the
    // reads of one keystroke may all meet the same lock.
    void reportDataFailure(const QString& message);
    // The tournament was deleted on the server: closed here, so that no grid or display shows
    // its rows as current, and said once.
    void closeDeletedTournament();

    TournamentData& m_data;
    ProgramEnvironment& m_environment;
    Prompter& m_prompter;
    DataCommands* m_dataCommands = nullptr;
    PrintCommands m_printCommands;

    QFrame* m_toolBar = nullptr;
    QFrame* m_infoBar = nullptr;
    QLabel* m_programNameLabel = nullptr;
    QLabel* m_tournamentDateLabel = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_groupFilter = nullptr;
    QTableView* m_grid = nullptr;
    ParticipantGridModel* m_model = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_extrasMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_resultsAction = nullptr;
    QAction* m_dataSheetAction = nullptr;
    QAction* m_statusAction = nullptr;
    QAction* m_displayAction = nullptr;
    QAction* m_printAction = nullptr;
    QActionGroup* m_sortOrders = nullptr;
    QLabel* m_statusPanels[4] = {};
    // Where the open tournament is, while it is on a server.
    QLabel* m_placePanel = nullptr;
    SearchDialog* m_searchDialog = nullptr;
    ResultsWindow* m_resultsWindow = nullptr;
    DataSheetWindow* m_dataSheetWindow = nullptr;
    StatusWindow* m_statusWindow = nullptr;
    LiveDisplayWindow* m_liveDisplayWindow = nullptr;
    SingleInstance* m_singleInstance = nullptr;
    // The group typed or chosen in the filter; empty for all groups.
    QString m_groupFilterText;
    bool m_fillingGroupFilter = false;
    // Set while the filter or the order changes: the records are the same, so are the groups.
    bool m_changingView = false;
    bool m_closed = false;
    bool m_dataFailurePending = false;
};
