#pragma once

#include "status/StatusCounter.h"
#include "status/TournamentStatus.h"

#include <QDialog>
#include <functional>
#include <optional>

class Prompter;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TournamentData;

// The tournament status ("Turnierstand"): riders, ridden and still to ride for every age group
// and class, following every save; the names of who still has to ride on demand; and from here the
// result list of chosen, complete or changed age groups, the certificates of a complete one or of
// all complete ones, and the winners sheet.
class StatusWindow : public QDialog
{
    Q_OBJECT

public:
    // What the window asks the program to print. Printing belongs to another part of the program,
    // which the caller hands in as the print handler.
    struct PrintRequest
    {
        enum class List
        {
            ResultsByGroup,
            Winners,
            Certificates
        };
        List list = List::ResultsByGroup;
        QStringList groups; // for the result list and the certificates
        bool preview = false;
    };
    // True when the list went to the printer (not only to a preview).
    using PrintHandler = std::function<bool(const PrintRequest& request)>;

    StatusWindow(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    void setPrintHandler(PrintHandler handler) { m_printHandler = std::move(handler); }
    // Opens the live display, which the program keeps beside this window.
    void setDisplayHandler(std::function<void()> handler) { m_displayHandler = std::move(handler); }
    // Shows the window with fresh counts.
    void showStatus();
    // Counts again; the window does so on every save while it is shown.
    void refresh();

    const TournamentStatus& status() const { return m_status; }
    QTreeWidget* groupTable() const { return m_groupTable; }
    QTreeWidget* classTable() const { return m_classTable; }
    QListWidget* waitingList() const { return m_waitingList; }

private:
    QTreeWidget* addTable(const char* name, const QString& firstColumn);
    void fillTable(QTreeWidget* table, const QList<TournamentStatus::Line>& lines, const QString& emptyName);
    void showWaiting();
    // Fills the names of the line asked for last; false with the error if they cannot be read.
    bool fillWaiting(QString* error);
    QStringList chosenGroups() const;
    void printResults(const QStringList& groups);
    void printChosen();
    void printComplete();
    void printChanged();
    void printWinners();
    void printCertificates();
    void printAllCertificates();
    void saveWinnerChoices();
    void updateButtons();

    TournamentData& m_data;
    Prompter& m_prompter;
    PrintHandler m_printHandler;
    std::function<void()> m_displayHandler;
    TournamentStatus m_status;
    QLabel* m_summary = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_groupTable = nullptr;
    QTreeWidget* m_classTable = nullptr;
    QLabel* m_waitingLabel = nullptr;
    QListWidget* m_waitingList = nullptr;
    // The line whose names are shown, to show them again after a save.
    struct WaitingLine
    {
        StatusCounter::Grouping grouping;
        QString name;
        QString caption;
    };
    std::optional<WaitingLine> m_waitingLine;
    QPushButton* m_namesButton = nullptr;
    QPushButton* m_chosenButton = nullptr;
    QPushButton* m_completeButton = nullptr;
    QPushButton* m_changedButton = nullptr;
    QPushButton* m_certificatesButton = nullptr;
    QPushButton* m_allCertificatesButton = nullptr;
    QSpinBox* m_placesBox = nullptr;
    QCheckBox* m_publicBox = nullptr;
    QCheckBox* m_fullNamesBox = nullptr;
    QPushButton* m_winnersButton = nullptr;
    QCheckBox* m_previewBox = nullptr;
    QPushButton* m_displayButton = nullptr;
};
