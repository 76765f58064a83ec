#include "PrinterOutput.h"

#include "environment/ProgramEnvironment.h"
#include "print/printer/PrinterQueue.h"
#include "print/report/ReportPainter.h"

#include <QPrinter>
#include <functional>

namespace {
bool printsToQueue(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat;
}

CommandResult refused(const QString& text)
{
    CommandResult result;
    result.outcome = CommandResult::Outcome::Refused;
    result.tell(CommandResult::Notice::Kind::Error, text);
    return result;
}

// Checks the queue, paints, and asks the queue whether it took the job.
CommandResult sendToPrinter(QPrinter& printer, const QString& failure, const std::function<bool()>& paint)
{
    const QString name = printer.printerName();
    int lastJob = 0;
    if (printsToQueue(printer)) {
        if (name.isEmpty())
            return refused(PrinterOutput::noPrinter());
        if (const QString refusal = PrinterQueue::refusal(name); !refusal.isEmpty())
            return refused(refusal);
        lastJob = PrinterQueue::lastJob(name);
    }
    if (!paint()) {
        CommandResult result;
        result.outcome = CommandResult::Outcome::Failed;
        result.tell(CommandResult::Notice::Kind::Error, failure.arg(name));
        return result;
    }
    if (printsToQueue(printer)) {
        if (const QString refusal = PrinterQueue::jobRefusal(name, lastJob, printer.docName()); !refusal.isEmpty()) {
            CommandResult result;
            result.outcome = CommandResult::Outcome::Failed;
            result.tell(CommandResult::Notice::Kind::Error, refusal);
            return result;
        }
    }
    return {};
}

template <typename Pages> Pages chosenPages(const Pages& all, const QPageRanges& pages)
{
    if (pages.isEmpty())
        return all;
    Pages chosen;
    for (int index = 0; index < int(all.size()); ++index) {
        if (pages.contains(index + 1))
            chosen.push_back(all[index]);
    }
    return chosen;
}
} // namespace

QString PrinterOutput::currentPrinter(const ProgramEnvironment& environment)
{
    const QStringList installed = PrinterQueue::names();
    if (installed.contains(environment.run.printer))
        return environment.run.printer;
    // Without a default the first printer stands in, as the print dialog would offer it.
    const QString systemDefault = PrinterQueue::defaultName();
    return systemDefault.isEmpty() ? installed.value(0) : systemDefault;
}

QString PrinterOutput::rangeProblem(const QPageRanges& pages, int count)
{
    if (pages.isEmpty() || (pages.firstPage() >= 1 && pages.lastPage() <= count))
        return {};
    return count == 1 ? QStringLiteral("Es gibt nur eine Seite.")
                      : QStringLiteral("Es gibt nur die Seiten 1 bis %1.").arg(count);
}

CommandResult PrinterOutput::printList(
    const PreparedReport& report, QPrinter& printer, int copies, const QPageRanges& pages)
{
    if (const QString problem = rangeProblem(pages, int(report.pages.size())); !problem.isEmpty())
        return refused(problem);
    printer.setDocName(report.title);
    printer.setFullPage(true);
    // The copies are painted here, so that every printer driver gets the complete list each time.
    printer.setCopyCount(1);
    PreparedReport chosen = report;
    chosen.pages = chosenPages(report.pages, pages);
    return sendToPrinter(printer, QStringLiteral("Die Liste konnte nicht gedruckt werden (Drucker \"%1\")."),
        [&] { return ReportPainter::paint(chosen, printer, std::max(1, copies)); });
}

CommandResult PrinterOutput::printCertificates(
    const std::vector<CertificatePage>& certificates, QPrinter& printer, QPointF offsetMm, const QPageRanges& pages)
{
    if (const QString problem = rangeProblem(pages, int(certificates.size())); !problem.isEmpty())
        return refused(problem);
    printer.setFullPage(true);
    // The queue's job is found again by its title.
    if (printer.docName().isEmpty())
        printer.setDocName(QStringLiteral("Urkunden"));
    const std::vector<CertificatePage> chosen = chosenPages(certificates, pages);
    const QPointF offset = printsToQueue(printer) ? offsetMm : QPointF();
    return sendToPrinter(printer, QStringLiteral("Die Urkunden konnten nicht gedruckt werden (Drucker \"%1\")."),
        [&] { return CertificateRenderer::paint(chosen, printer, true, offset); });
}
