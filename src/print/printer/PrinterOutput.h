#pragma once

#include "platform/CommandResult.h"
#include "print/certificate/CertificateRenderer.h"
#include "print/report/PreparedReport.h"

#include <QPageRanges>
#include <QPointF>
#include <QString>
#include <vector>

class ProgramEnvironment;
class QPrinter;

// Sends lists and certificates to a printer and says what became of them: a printer that is not
// there, stopped or refusing jobs is told before anything is sent, and a job the print system
// did not take after it. A printer set to write a PDF file is painted on without those checks.
class PrinterOutput
{
public:
    static QString noPrinter() { return QStringLiteral("Es ist kein Drucker eingerichtet."); }

    // The printer direct prints go to: the one chosen in the printer setup during this run while
    // it is still installed, else the system's default; empty when there is no printer at all.
    static QString currentPrinter(const ProgramEnvironment& environment);

    // Every page in `pages` (all when empty, numbered from 1) once per copy.
    static CommandResult printList(
        const PreparedReport& report, QPrinter& printer, int copies = 1, const QPageRanges& pages = {});
    // The certificates in `pages` (all when empty), shifted by the printer's offset; a printer
    // writing a PDF file gets no offset.
    static CommandResult printCertificates(const std::vector<CertificatePage>& certificates, QPrinter& printer,
        QPointF offsetMm, const QPageRanges& pages = {});
    // Why a page range cannot be printed from `count` pages; empty when it can.
    static QString rangeProblem(const QPageRanges& pages, int count);
};
