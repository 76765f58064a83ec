#pragma once

#include "print/ListCatalog.h"

#include <QString>

class QWidget;

// The print command: the print selection dialog, then the chosen list as a preview or straight
// on the default printer.
class PrintCommands
{
public:
    // The main window's "Drucken" command: runs the selection dialog and prints what it chose.
    static void printSelection(QWidget* parent);
    // Runs the list whose title is `text` (compared exactly); any other text does nothing.
    static void printSelection(const QString& text, bool preview);

    static void printStartListByNumber();
    static void printStartListByName();
    static void printStartListByGroup();
    static void printStartListByClass();
    static void printResultList();
    static void printResultsByClass();

    // Set by every printSelection: preview (true) or straight printing.
    static inline bool previewMode = false;

private:
    static void printList(ListKind kind);

    static inline QWidget* s_parent = nullptr;
    static inline bool s_busy = false;
};
