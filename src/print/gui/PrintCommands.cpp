#include "PrintCommands.h"

#include "print/gui/ListPreviewWindow.h"
#include "print/gui/ListPrinter.h"
#include "print/gui/PrintSelectionDialog.h"
#include "print/ListPrint.h"

#include <QCoreApplication>
#include <QPrinter>

void PrintCommands::printSelection(QWidget* parent)
{
    QString selection;
    bool preview = false;
    {
        PrintSelectionDialog dialog(parent);
        if (!dialog.run())
            return;
        selection = dialog.selection;
        preview = dialog.previewWanted;
    }
    s_parent = parent;
    printSelection(selection, preview);
    s_parent = nullptr;
}

void PrintCommands::printSelection(const QString& text, bool preview)
{
    previewMode = preview;
    QCoreApplication::processEvents();
    if (const ListEntry* entry = ListCatalog::find(text))
        printList(entry->kind);
}

void PrintCommands::printStartListByNumber()
{
    printList(ListKind::StartlisteNummern);
}

void PrintCommands::printStartListByName()
{
    printList(ListKind::StartlisteNamen);
}

void PrintCommands::printStartListByGroup()
{
    printList(ListKind::StartlisteGruppen);
}

void PrintCommands::printStartListByClass()
{
    printList(ListKind::StartlisteKlassen);
}

void PrintCommands::printResultList()
{
    printList(ListKind::Ergebnisliste);
}

void PrintCommands::printResultsByClass()
{
    printList(ListKind::ErgebnisseKlassen);
}

void PrintCommands::printList(ListKind kind)
{
    // A list still being generated (a preview open) is not interrupted by a second one, which
    // is not even queried.
    if (s_busy)
        return;
    std::unique_ptr<ReportGenerator> generator = ListPrint::prepare(ListCatalog::entry(kind));
    if (!generator)
        return;
    s_busy = true;
    QCoreApplication::processEvents();
    if (previewMode) {
        ListPreviewWindow::showPreview(std::move(generator), s_parent);
    } else {
        generator->generateAll();
        QPrinter printer(QPrinter::HighResolution);
        ListPrinter::print(generator->prepared(), printer);
    }
    s_busy = false;
}
