#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class SingleInstance;

// The program's main window: the hub from which every command is reached. Without an open
// database it shows an empty frame in which only the file and help menus work.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Runs the creation steps: single-instance guard, placement, settings, program password.
    // False when the program is to end (another instance runs, or the password was refused).
    bool FormCreate();
    void UpdateDisplay();

    QLabel* statusPanel(int index) const { return m_panels[index]; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void buildInfoBar();
    void buildMenu();
    void buildStatusBar();
    void activateFromAnotherStart();
    void FormClose();

    void mnuInfoClick();

    QFrame* pnTools = nullptr;
    QFrame* pnTop = nullptr;
    QLabel* lbProgName = nullptr;
    QLabel* lbWettkampfName = nullptr;
    QLabel* lbRiege = nullptr;
    QComboBox* cbFilterRiege = nullptr;
    QWidget* m_dataArea = nullptr;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuHilfe = nullptr;
    QLabel* m_panels[4] = {};
    SingleInstance* TzOnlyOne1 = nullptr;
    bool m_closed = false;
};
