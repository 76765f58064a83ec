#pragma once

#include <QMainWindow>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTableView;
class ParticipantGridModel;
class SingleInstance;
class SearchDialog;
class DataSheetWindow;
class ResultsWindow;

// The program's main window: the participants of the open tournament in a grid with group
// filter, sort orders and search, and the hub from which every command is reached. Without an
// open database it shows an empty frame in which only the file and help menus work.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the creation steps: single-instance guard, placement, settings, program password,
    // opening the database used last. False when the program is to end.
    bool start();
    void updateDisplay();
    void fillGroupFilter();

    QLabel* statusPanel(int index) const { return m_panels[index]; }
    QTableView* grid() const { return dbgDaten; }
    ResultsWindow* resultsWindow();
    DataSheetWindow* dataSheetWindow();

    // Command handlers, reachable from the menu, the tool bar and the keyboard.
    void selectDatabase();
    void searchParticipant();
    void showResults();
    void setSortOrder(QAction* entry);
    void recalculate();
    void editTournamentData();
    void showDataSheet();
    void printLists();
    void importFromDBase();
    void clearClass();
    void clearAllResults();

signals:
    // The results window is wanted for the current participant.
    void resultsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildInfoBar();
    void buildGrid();
    void buildMenu();
    void buildStatusBar();
    void activateFromAnotherStart();
    void finish();
    void cbFilterRiegeChange(const QString& text);
    void lbRiegeClick();
    void followCursor(int row);
    void afterDataChange();

    QFrame* pnTools = nullptr;
    QFrame* pnTop = nullptr;
    QLabel* lbProgName = nullptr;
    QLabel* lbWettkampfName = nullptr;
    QLabel* lbRiege = nullptr;
    QComboBox* cbFilterRiege = nullptr;
    QTableView* dbgDaten = nullptr;
    ParticipantGridModel* m_model = nullptr;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuBearbeiten = nullptr;
    QMenu* mnuExtras = nullptr;
    QMenu* mnuHilfe = nullptr;
    QAction* acSearch = nullptr;
    QAction* acLeistungen = nullptr;
    QAction* acDatenblatt = nullptr;
    QAction* acPrint = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    QLabel* m_panels[4] = {};
    SearchDialog* m_search = nullptr;
    ResultsWindow* m_leistungen = nullptr;
    DataSheetWindow* m_datenblatt = nullptr;
    SingleInstance* TzOnlyOne1 = nullptr;
    QString GroupFilter;
    bool m_filling = false;
    bool m_closed = false;
};
