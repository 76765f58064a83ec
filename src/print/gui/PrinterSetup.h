#pragma once

#include <QPageRanges>
#include <QString>
#include <functional>

class ProgramEnvironment;
class Prompter;
class QPrintDialog;
class QPrinter;
class QWidget;

// The program's printer: the printer setup that chooses it, and what the print commands do
// before their print dialog.
class PrinterSetup
{
public:
    // "Drucker einrichten...": the system's print dialog, as a setup with an "OK" button; the
    // printer chosen there becomes the one direct prints go to during this run. False when
    // cancelled or when there is no printer (after saying so).
    static bool run(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent);
    // Runs the setup dialog on the printer; replaceable for tests.
    static std::function<bool(QPrinter&, QWidget*)> runSetupDialog;

    // True when a printer is installed. Otherwise says so and asks whether `what` ("die Liste",
    // "die Urkunden") is to be saved as a PDF file instead; *savePdf tells the answer.
    static bool printerInstalled(Prompter& prompter, const QString& what, bool* savePdf);
    // A printer set to the current printer and to the pages 1 to `pages`, ready for the print dialog.
    static void prepare(
        QPrinter& printer, const ProgramEnvironment& environment, const QString& documentName, int pages = 0);
    // Lets the dialog choose among the pages 1 to `pages`.
    static void offerPages(QPrintDialog& dialog, int pages);
    // The pages chosen in the print dialog; empty for all.
    static QPageRanges chosenPages(const QPrinter& printer);
};
