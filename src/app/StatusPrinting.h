#pragma once

#include "status/gui/StatusWindow.h"

class PrintCommands;
class Prompter;
class QWidget;
class TournamentData;

// What the tournament status asks to print, done by the print commands: the result list of some
// age groups, the winners sheet, the certificates of a complete group.
class StatusPrinting
{
public:
    // True when a list went to the printer.
    static bool print(const StatusWindow::PrintRequest& request, TournamentData& data, Prompter& prompter,
        PrintCommands& commands, QWidget* parent);

private:
    // The template for the certificates: the only one, or the one the user chooses; empty when
    // there is none or the choice was cancelled.
    static QString chooseTemplate(TournamentData& data, Prompter& prompter);
};
