#include "CliCommands.h"

#include "cli/PrinterOptions.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "print/certificate/CertificatePrint.h"
#include "print/certificate/PrintCalibration.h"

#include <QFileInfo>

// Certificates of the selected participants into a PDF file or on a printer, as the certificate
// preview would print them.
int CliCommands::certificates(const QStringList& arguments)
{
    const QString pdf = option(arguments, QStringLiteral("--pdf"));
    const std::optional<PrinterOptions> printer = PrinterOptions::read(arguments);
    if (!printer)
        return 2;
    if (pdf.isEmpty() == printer->printer.isEmpty() || option(arguments, QStringLiteral("--db")).isEmpty()) {
        error(usage());
        return 2;
    }
    CertificateSelection selection;
    selection.group = option(arguments, QStringLiteral("--group"));
    selection.className = option(arguments, QStringLiteral("--class"));
    selection.withoutResult = arguments.contains(QStringLiteral("--also-without-result"));
    for (const auto& [name, bound] : {std::pair {"--from", &selection.fromNumber}, {"--to", &selection.toNumber}}) {
        const QString text = option(arguments, QLatin1String(name));
        bool ok = text.isEmpty();
        if (!text.isEmpty())
            *bound = text.toInt(&ok);
        if (!ok) {
            error(QStringLiteral("Ungültige Startnummer: ") + text);
            return 2;
        }
    }
    if ((!pdf.isEmpty() && !outputAllowed(pdf)) || !openDatabase(arguments))
        return 1;
    QString form = option(arguments, QStringLiteral("--template"));
    if (form.isEmpty())
        form = TournamentData::defaultCertificateFile();
    if (!form.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        form += QStringLiteral(".fr3");
    const QString path = QFileInfo(form).isFile()
        ? form
        : CertificatePrint::findTemplate(form, m_data.databaseFolder(), m_data.environment().formsFolder());
    QString failure;
    QStringList notes;
    std::optional<std::vector<CertificatePage>> pages;
    if (path.isEmpty())
        failure = QStringLiteral("Das Formular \"%1\" wurde nicht gefunden.").arg(form);
    else
        pages = CertificatePrint::prepare(m_data, path, selection, &failure, &notes);
    m_data.closeDatabase();
    for (const QString& note : std::as_const(notes))
        error(note);
    if (!pages) {
        error(failure);
        return 1;
    }
    if (!pdf.isEmpty()) {
        if (!CertificateRenderer::writePdf(
                *pages, pdf, m_data.environment().dataFolder(), m_data.environment().programName, &failure)) {
            error(failure);
            return 1;
        }
        return 0;
    }
    const QPointF offset = PrintCalibration::offsetFor(m_data.environment(), printer->printer);
    return m_prompter.passes(printer->printCertificates(*pages, offset, QFileInfo(path).completeBaseName())) ? 0 : 1;
}
