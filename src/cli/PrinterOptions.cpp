#include "PrinterOptions.h"

#include "cli/CliCommands.h"
#include "print/printer/PrinterOutput.h"
#include "print/printer/PrinterQueue.h"

#include <QPrinter>

std::optional<PrinterOptions> PrinterOptions::read(const QStringList& arguments)
{
    PrinterOptions options;
    options.printer = CliCommands::option(arguments, QStringLiteral("--printer"));
    if (const QString copies = CliCommands::option(arguments, QStringLiteral("--copies")); !copies.isEmpty()) {
        bool ok = false;
        options.copies = copies.toInt(&ok);
        if (!ok || options.copies < 1 || options.copies > 999) {
            CliCommands::error(QStringLiteral("Ungültige Anzahl der Exemplare: ") + copies);
            return std::nullopt;
        }
    }
    if (const QString pages = CliCommands::option(arguments, QStringLiteral("--pages")); !pages.isEmpty()) {
        options.pages = QPageRanges::fromString(pages);
        if (options.pages.isEmpty()) {
            CliCommands::error(QStringLiteral("Ungültige Seitenangabe (etwa 2-3 oder 1,4): ") + pages);
            return std::nullopt;
        }
    }
    return options;
}

namespace {
// Qt's printer keeps a name it does not know to itself and prints elsewhere: such a name is refused first.
std::optional<CommandResult> unknownPrinter(const QString& name)
{
    if (PrinterQueue::names().contains(name))
        return std::nullopt;
    CommandResult result;
    result.outcome = CommandResult::Outcome::Refused;
    result.tell(CommandResult::Notice::Kind::Error, PrinterQueue::refusal(name));
    return result;
}
} // namespace

CommandResult PrinterOptions::printList(const PreparedReport& report) const
{
    if (const auto refused = unknownPrinter(printer))
        return *refused;
    QPrinter queue(QPrinter::HighResolution);
    queue.setPrinterName(printer);
    return PrinterOutput::printList(report, queue, copies, pages);
}

CommandResult PrinterOptions::printCertificates(
    const std::vector<CertificatePage>& certificates, QPointF offsetMm, const QString& documentName) const
{
    if (const auto refused = unknownPrinter(printer))
        return *refused;
    QPrinter queue(QPrinter::HighResolution);
    queue.setPrinterName(printer);
    queue.setDocName(documentName);
    queue.setCopyCount(copies);
    return PrinterOutput::printCertificates(certificates, queue, offsetMm, pages);
}
