#pragma once

#include "platform/CommandResult.h"
#include "print/certificate/CertificateRenderer.h"
#include "print/report/PreparedReport.h"

#include <QPageRanges>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The options that send a list or certificates to a printer queue instead of a PDF file:
// --printer NAME, --copies N, --pages 2-3. The queue is asked whether it takes the job, and
// whether it did, as in the windows.
struct PrinterOptions
{
    QString printer;
    int copies = 1;
    QPageRanges pages;

    // The options given; nullopt after saying on stderr what is wrong with them.
    static std::optional<PrinterOptions> read(const QStringList& arguments);

    CommandResult printList(const PreparedReport& report) const;
    // `offsetMm`: the printer's stored print position.
    CommandResult printCertificates(
        const std::vector<CertificatePage>& certificates, QPointF offsetMm, const QString& documentName) const;
};
