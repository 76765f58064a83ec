#include "PrintCommands.h"

#include "data/TournamentData.h"
#include "platform/CommandResult.h"
#include "platform/Prompter.h"
#include "print/gui/CertificateCommands.h"
#include "print/gui/ListPreviewWindow.h"
#include "print/gui/ListPrinter.h"
#include "print/gui/PrintSelectionDialog.h"
#include "print/ListPrint.h"

#include <QCoreApplication>
#include <QPrinter>

void PrintCommands::printSelection(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    QString selection;
    Output output = Output::Printer;
    {
        PrintSelectionDialog dialog(data, prompter, parent);
        if (!dialog.run())
            return;
        selection = dialog.selection();
        output = dialog.previewWanted() ? Output::Preview : Output::Printer;
    }
    s_parent = parent;
    printList(data, prompter, selection, output);
    s_parent = nullptr;
}

void PrintCommands::printList(TournamentData& data, Prompter& prompter, const QString& title, Output output)
{
    s_output = output;
    QCoreApplication::processEvents();
    if (const ListEntry* entry = ListCatalog::find(title))
        run(data, prompter, entry->kind);
    else if (title.contains(QLatin1String(".fr3")))
        CertificateCommands::showCertificates(data, prompter, title, s_parent);
}

void PrintCommands::run(TournamentData& data, Prompter& prompter, ListKind kind)
{
    // A list still being generated (a preview open) is not interrupted by a second one, which
    // is not even queried.
    if (s_busy)
        return;
    CommandResult prepared;
    std::unique_ptr<ReportGenerator> generator = ListPrint::prepare(data, ListCatalog::entry(kind), prepared);
    prompter.show(prepared);
    if (!generator)
        return;
    s_busy = true;
    QCoreApplication::processEvents();
    if (s_output == Output::Preview) {
        ListPreviewWindow::showPreview(data.environment(), prompter, std::move(generator), s_parent);
    } else {
        generator->generateAll();
        QPrinter printer(QPrinter::HighResolution);
        ListPrinter::print(prompter, generator->prepared(), printer);
    }
    s_busy = false;
}
