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
class TDBSuchenFRM;
class TfrmDatenblatt;
class TfrmLeistungen;

// The program's main window: the participants of the open tournament in a grid with group
// filter, sort orders and search, and the hub from which every command is reached. Without an
// open database it shows an empty frame in which only the file and help menus work.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Runs the creation steps: single-instance guard, placement, settings, program password,
    // opening the database used last. False when the program is to end.
    bool FormCreate();
    void UpdateDisplay();
    void FillGroupFilter();

    QLabel* statusPanel(int index) const { return m_panels[index]; }
    QTableView* grid() const { return dbgDaten; }
    TfrmLeistungen* leistungen();
    TfrmDatenblatt* datenblatt();

    // Command handlers, reachable from the menu, the tool bar and the keyboard.
    void acDBSelectExecute();
    void acSearchExecute();
    void acLeistungenExecute();
    void acSetIndexExecute(QAction* entry);
    void acRecalculateExecute();
    void acSchuldatenExecute();
    void acDatenblattExecute();
    void acPrintExecute();
    void mnuImportDBaseClick();
    void mnuDelKlasseClick();
    void mnuDelLeistungenClick();

signals:
    // The results window is wanted for the current participant.
    void leistungenRequested();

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
    void FormClose();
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
    TDBSuchenFRM* m_search = nullptr;
    TfrmLeistungen* m_leistungen = nullptr;
    TfrmDatenblatt* m_datenblatt = nullptr;
    SingleInstance* TzOnlyOne1 = nullptr;
    QString GroupFilter;
    bool m_filling = false;
    bool m_closed = false;
};
