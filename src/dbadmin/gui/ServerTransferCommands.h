#pragma once

class Prompter;
class QWidget;
class TournamentData;

// "Auf Server übertragen..." and "Vom Server holen..." as the main window runs them: the
// administrator password, the dialog, the copy under a progress window that "Abbrechen" (or
// Escape) stops with nothing left behind, and the report.
class ServerTransferCommands
{
public:
    // The open tournament is closed first (an edit in progress saved) and opened again after.
    static void pushToServer(TournamentData& data, Prompter& prompter, QWidget* parent);
    static void fetchFromServer(TournamentData& data, Prompter& prompter, QWidget* parent);
};
