#pragma once

#include "status/LiveDisplaySettings.h"

#include <QDialog>

class BrowserDisplay;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScreen;
class QSpinBox;
class TournamentData;

// Chooses what the live display shows and where: the age groups, the screen, the seconds a page
// stays, and whether names are shown in full. The choice of groups, screen and seconds is this
// station's and is remembered in its program settings; full names are the tournament's consent.
// "Auch im Browser zeigen" switches the browser display on and off at once (it listens only
// while switched on) and shows its addresses with a QR code to scan.
class LiveDisplayDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice
    {
        Cancel,
        Show,
        Stop
    };

    // `shown`: a display is open, which the dialog offers to close.
    LiveDisplayDialog(
        TournamentData& data, Prompter& prompter, bool shown, BrowserDisplay& browser, QWidget* parent = nullptr);

    // Runs the dialog; on Show the choice has been stored.
    Choice execute();

    const LiveDisplaySettings& settings() const { return m_settings; }
    // The screen chosen in the dialog.
    QScreen* chosenScreen() const;
    // The screen a display goes to when none is remembered: one beside the screen of `window`.
    static QScreen* secondScreen(const QWidget* window);

    QListWidget* groupList() const { return m_groupList; }
    QComboBox* screenBox() const { return m_screenBox; }
    QSpinBox* secondsBox() const { return m_secondsBox; }
    QCheckBox* fullNamesBox() const { return m_fullNamesBox; }
    QCheckBox* browserBox() const { return m_browserBox; }
    QSpinBox* portBox() const { return m_portBox; }
    QLabel* addressLabel() const { return m_addressLabel; }
    QLabel* qrCodeLabel() const { return m_qrCodeLabel; }

private:
    void store();
    void updateButtons();
    QStringList checkedGroups() const;
    void switchBrowser(bool on);
    void showBrowserState();

    TournamentData& m_data;
    Prompter& m_prompter;
    LiveDisplaySettings m_settings;
    Choice m_choice = Choice::Cancel;
    QListWidget* m_groupList = nullptr;
    QComboBox* m_screenBox = nullptr;
    QSpinBox* m_secondsBox = nullptr;
    QCheckBox* m_fullNamesBox = nullptr;
    BrowserDisplay& m_browser;
    QCheckBox* m_browserBox = nullptr;
    QSpinBox* m_portBox = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLabel* m_qrCodeLabel = nullptr;
    QPushButton* m_showButton = nullptr;
};
