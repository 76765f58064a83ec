#pragma once

#include "print/ListCatalog.h"
#include "print/report/PreparedReport.h"

#include <QString>

class Prompter;
class QWidget;
class TournamentData;

// The print command of one window: the print selection dialog, then the chosen list as a preview
// or straight on the current printer.
class PrintCommands
{
public:
    enum class Output
    {
        Preview,
        Printer
    };

    // `parent` owns the dialogs and previews; it outlives the commands.
    PrintCommands(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // The main window's "Drucken" command: runs the selection dialog and prints what it chose,
    // until the dialog is closed.
    void printSelection();
    // Runs the list whose title is `title` (compared exactly), or for a template name with ".fr3"
    // its certificates, which always go through their preview; any other title does nothing.
    void printList(const QString& title, Output output);
    // The list of the participants of these groups only (all when empty); true when it went to
    // the printer.
    bool printGroups(ListKind kind, const QStringList& groups, Output output);

    // Where the last printList call sent its list, whether or not the title named one.
    Output lastOutput() const { return m_output; }

private:
    bool run(ListKind kind, const QStringList& groups = {});
    bool printDirectly(const PreparedReport& report);

    TournamentData& m_data;
    Prompter& m_prompter;
    QWidget* m_parent;
    Output m_output = Output::Printer;
    // A list still being generated (its preview open) is not interrupted by a second one.
    bool m_busy = false;
};
