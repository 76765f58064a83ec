#pragma once

#include "print/ListCatalog.h"

#include <QString>

class Prompter;
class QWidget;
class TournamentData;

// The print command: the print selection dialog, then the chosen list as a preview or straight
// on the default printer.
class PrintCommands
{
public:
    enum class Output
    {
        Preview,
        Printer
    };

    // The main window's "Drucken" command: runs the selection dialog and prints what it chose.
    static void printSelection(TournamentData& data, Prompter& prompter, QWidget* parent);
    // Runs the list whose title is `title` (compared exactly), or for a template name with ".fr3"
    // its certificates, which always go through their preview; any other title does nothing.
    static void printList(TournamentData& data, Prompter& prompter, const QString& title, Output output);

    // Where the last printList call sent its list, whether or not the title named one.
    static Output lastOutput() { return s_output; }

private:
    static void run(TournamentData& data, Prompter& prompter, ListKind kind);

    static inline Output s_output = Output::Printer;
    // The window the preview belongs to while the selection dialog's choice runs.
    static inline QWidget* s_parent = nullptr;
    static inline bool s_busy = false;
};
