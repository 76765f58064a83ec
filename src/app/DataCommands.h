#pragma once

#include <QDate>
#include <QObject>
#include <optional>

class ProgramEnvironment;
class Prompter;
class QWidget;
class TournamentData;

// The commands of the main window's Extras menu that change many participants at once: import,
// recalculation, clearing a class or all results. Each reads as check, ask, call, report; the
// window follows through the signals.
class DataCommands : public QObject
{
    Q_OBJECT

public:
    // The window is the parent of the dialogs the commands show.
    DataCommands(TournamentData& data, ProgramEnvironment& environment, Prompter& prompter, QWidget* window);

    void importFromDBase();
    void importFromSheet();
    void recalculate();
    // After the tournament year changed in the tournament data: every age group is out of date,
    // so the recalculation is offered at once, with the date just stored.
    void offerRecalculationForYear(int year, int yearBefore);
    // A recalculation that did not finish when the tournament was last used: asked whether to
    // finish it now, with "No" as the default.
    void offerToFinishRecalculation();
    void clearClass();
    void clearAllResults();

signals:
    // The participants changed: the window shows them again.
    void displayChanged();

private:
    // Asks for the tournament date the recalculation works with; nothing when the user cancels or
    // types no date.
    std::optional<QDate> confirmRecalculation();
    void runRecalculation(const QDate& date);

    TournamentData& m_data;
    ProgramEnvironment& m_environment;
    Prompter& m_prompter;
    QWidget* m_window;
};
