/*
 * Turns a print request, from the selection dialog or a call for one fixed list, into a list kind,
 * and passes it to one routine that prepares the list and previews or prints it. The preview flag
 * and parent window travel in static members, so they must be set before that routine runs.
 */
#include "FormularPrint.h"

#include "print/ListPrint.h"
#include "print/TDBPrintFRM.h"
#include "print/TfrmKWQRPreview.h"
#include "print/gui/ListPrinter.h"

#include <QCoreApplication>
#include <QPrinter>

void FormularPrint::PrintSelection(QWidget* parent)
{
    QString selection;
    bool preview = false;
    {
        // The inner block destroys the dialog before printing starts, so its results are copied
        // out first.
        TDBPrintFRM dialog(parent);
        if (!dialog.Execute())
            return;
        selection = dialog.Selection;
        preview = dialog.PreviewWanted;
    }
    s_parent = parent;
    PrintSelection(selection, preview);
    s_parent = nullptr;
}

void FormularPrint::PrintSelection(const QString& text, bool preview)
{
    PreviewMode = preview;
    QCoreApplication::processEvents();
    if (const ListEntry* entry = ListCatalog::find(text))
        printList(entry->kind);
}

void FormularPrint::PrintStartlisteNummern()
{
    printList(ListKind::StartlisteNummern);
}

void FormularPrint::PrintStartlisteNamen()
{
    printList(ListKind::StartlisteNamen);
}

void FormularPrint::PrintStartlisteGruppen()
{
    printList(ListKind::StartlisteGruppen);
}

void FormularPrint::PrintStartlisteKlassen()
{
    printList(ListKind::StartlisteKlassen);
}

void FormularPrint::PrintErgebnisliste()
{
    printList(ListKind::Ergebnisliste);
}

void FormularPrint::PrintErgebnisseKlassen()
{
    printList(ListKind::ErgebnisseKlassen);
}

void FormularPrint::printList(ListKind kind)
{
    // A list still being generated (a preview open) is not interrupted by a second one, which
    // is not even queried.
    if (s_busy)
        return;
    // Without a generator the method returns before the busy flag is set, so the next request is
    // not blocked.
    std::unique_ptr<ReportGenerator> generator = ListPrint::prepare(ListCatalog::entry(kind));
    if (!generator)
        return;
    // Set before processEvents(), which may deliver another print command; that one then stops at
    // the check above.
    s_busy = true;
    QCoreApplication::processEvents();
    if (PreviewMode) {
        TfrmKWQRPreview::ShowPreview(std::move(generator), s_parent);
    } else {
        generator->generateAll();
        QPrinter printer(QPrinter::HighResolution);
        ListPrinter::print(generator->prepared(), printer);
    }
    s_busy = false;
}
