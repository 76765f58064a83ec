#include "PrinterSetup.h"

#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "print/printer/PrinterOutput.h"
#include "print/printer/PrinterQueue.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

std::function<bool(QPrinter&, QWidget*)> PrinterSetup::runSetupDialog = [](QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drucker einrichten"));
    // Nothing is printed here: no pages, no file, and the button that ends it says so.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    return dialog.exec() == QDialog::Accepted;
};

bool PrinterSetup::run(ProgramEnvironment& environment, Prompter& prompter, QWidget* parent)
{
    if (PrinterQueue::names().isEmpty()) {
        prompter.message(PrinterOutput::noPrinter());
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, environment, QString());
    if (!runSetupDialog(printer, parent) || printer.outputFormat() != QPrinter::NativeFormat)
        return false;
    environment.run.printer = printer.printerName();
    return true;
}

bool PrinterSetup::printerInstalled(Prompter& prompter, const QString& what, bool* savePdf)
{
    *savePdf = false;
    if (!PrinterQueue::names().isEmpty())
        return true;
    *savePdf = prompter.question(PrinterOutput::noPrinter()
            + QStringLiteral("\r\n\r\nMöchten Sie %1 stattdessen als PDF-Datei speichern?").arg(what),
        QStringLiteral("Drucken"), Prompter::Answer::Yes, false);
    return false;
}

void PrinterSetup::prepare(
    QPrinter& printer, const ProgramEnvironment& environment, const QString& documentName, int pages)
{
    printer.setPrinterName(PrinterOutput::currentPrinter(environment));
    // The print dialog names its file after the document, where it offers to print into one.
    if (!documentName.isEmpty())
        printer.setDocName(documentName);
    if (pages > 0) {
        printer.setFromTo(1, pages);
        printer.setPrintRange(QPrinter::AllPages);
    }
}

QPageRanges PrinterSetup::chosenPages(const QPrinter& printer)
{
    return printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
}

void PrinterSetup::offerPages(QPrintDialog& dialog, int pages)
{
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, pages));
}
