#include "PrintCommands.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/CommandResult.h"
#include "platform/Prompter.h"
#include "print/gui/CertificateCommands.h"
#include "print/gui/ListPreviewWindow.h"
#include "print/gui/PrintSelectionDialog.h"
#include "print/gui/PrinterSetup.h"
#include "print/printer/PrinterOutput.h"
#include "print/report/ReportPainter.h"
#include "print/ListPrint.h"

#include <QCoreApplication>
#include <QPrinter>

PrintCommands::PrintCommands(TournamentData& data, Prompter& prompter, QWidget* parent)
    : m_data(data)
    , m_prompter(prompter)
    , m_parent(parent)
{
}

void PrintCommands::printSelection()
{
    // The selection comes back after each list until "Schließen": a teacher prints several
    // lists in a row.
    PrintSelectionDialog dialog(m_data, m_prompter, m_parent);
    while (dialog.run())
        printList(dialog.selection(), dialog.previewWanted() ? Output::Preview : Output::Printer);
}

void PrintCommands::printList(const QString& title, Output output)
{
    m_output = output;
    QCoreApplication::processEvents();
    if (const ListEntry* entry = ListCatalog::find(title))
        run(entry->kind);
    else if (title.contains(QLatin1String(".fr3")))
        CertificateCommands::showCertificates(m_data, m_prompter, title, m_parent);
}

bool PrintCommands::printGroups(ListKind kind, const QStringList& groups, Output output)
{
    m_output = output;
    QCoreApplication::processEvents();
    return run(kind, groups);
}

bool PrintCommands::run(ListKind kind, const QStringList& groups)
{
    // The second list is not even queried.
    if (m_busy)
        return false;
    CommandResult prepared;
    std::unique_ptr<ReportGenerator> generator = ListPrint::prepare(m_data, ListCatalog::entry(kind), groups, prepared);
    m_prompter.show(prepared);
    if (!generator)
        return false;
    m_busy = true;
    QCoreApplication::processEvents();
    bool printed = false;
    if (m_output == Output::Preview) {
        ListPreviewWindow::showPreview(m_data.environment(), m_prompter, std::move(generator), m_parent);
    } else {
        generator->generateAll();
        printed = printDirectly(generator->prepared());
    }
    m_busy = false;
    return printed;
}

// Straight to the current printer, without a dialog; without any printer the list may become a PDF
// file. True when the printer took the job.
bool PrintCommands::printDirectly(const PreparedReport& report)
{
    ProgramEnvironment& environment = m_data.environment();
    bool savePdf = false;
    if (!PrinterSetup::printerInstalled(m_prompter, QStringLiteral("die Liste"), &savePdf)) {
        if (!savePdf)
            return false;
        const QString fileName = m_prompter.chooseSaveFile(QStringLiteral("Liste als PDF-Datei speichern"),
            environment.saveFolder() + report.title + QStringLiteral(".pdf"), QStringLiteral("PDF-Dateien (*.pdf)"));
        if (fileName.isEmpty())
            return false;
        QString error;
        if (ReportPainter::writePdf(report, fileName, environment.dataFolder(), &error))
            environment.rememberSaveFolder(fileName);
        else
            m_prompter.error(error);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    PrinterSetup::prepare(printer, environment, report.title);
    CommandResult result;
    {
        BusyCursor busy(m_prompter);
        result = PrinterOutput::printList(report, printer);
    }
    m_prompter.show(result);
    return result.succeeded();
}
