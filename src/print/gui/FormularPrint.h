#pragma once

#include "print/ListCatalog.h"

#include <QString>

class QWidget;

// The print command: the print selection dialog, then the chosen list as a preview or straight
// on the default printer.
class FormularPrint
{
public:
    // The main window's "Drucken" command: runs the selection dialog and prints what it chose.
    static void PrintSelection(QWidget* parent);
    // Runs the list whose title is `text` (compared exactly); any other text does nothing.
    static void PrintSelection(const QString& text, bool preview);

    static void PrintStartlisteNummern();
    static void PrintStartlisteNamen();
    static void PrintStartlisteGruppen();
    static void PrintStartlisteKlassen();
    static void PrintErgebnisliste();
    static void PrintErgebnisseKlassen();

    // Set by every PrintSelection: preview (true) or straight printing.
    static inline bool PreviewMode = false;

private:
    static void printList(ListKind kind);

    static inline QWidget* s_parent = nullptr;
    static inline bool s_busy = false;
};
