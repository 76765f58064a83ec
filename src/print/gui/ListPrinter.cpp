#include "ListPrinter.h"

#include "platform/Prompter.h"
#include "print/report/ReportPainter.h"

#include <QPrinter>

bool ListPrinter::print(Prompter& prompter, const PreparedReport& report, QPrinter& printer, int copies)
{
    printer.setDocName(report.title);
    printer.setFullPage(true);
    // The copies are painted here, so that every printer driver gets the complete list each time.
    printer.setCopyCount(1);
    if (ReportPainter::paint(report, printer, copies))
        return true;
    prompter.error(
        QStringLiteral("Die Liste konnte nicht gedruckt werden (Drucker \"%1\").").arg(printer.printerName()));
    return false;
}
