#include "PrinterQueue.h"

#include <QPrinterInfo>

#include <algorithm>

#ifdef PEDALO_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {
QString notPrinted()
{
    return QStringLiteral(" Es wurde nichts gedruckt.");
}

QString notInstalled(const QString& name)
{
    return QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet.").arg(name) + notPrinted();
}

#ifdef PEDALO_HAVE_CUPS
// The reasons a teacher can do something about, in the words the printer's panel would use.
QString stateReasons(const QString& reasons)
{
    static const std::pair<const char*, const char*> known[]
        = {{"media-jam", "Papierstau"}, {"media-empty", "kein Papier"}, {"media-needed", "kein Papier"},
            {"toner-empty", "Toner leer"}, {"marker-supply-empty", "Toner leer"}, {"door-open", "Klappe offen"},
            {"cover-open", "Klappe offen"}, {"offline", "nicht erreichbar"}};
    QStringList said;
    for (const auto& [keyword, text] : known) {
        if (reasons.contains(QLatin1String(keyword)) && !said.contains(QString::fromUtf8(text)))
            said << QString::fromUtf8(text);
    }
    return said.join(QStringLiteral(", "));
}

QString destinationOption(const cups_dest_t* destination, const char* name)
{
    return QString::fromUtf8(cupsGetOption(name, destination->num_options, destination->options));
}
#endif
} // namespace

QStringList PrinterQueue::names()
{
    return QPrinterInfo::availablePrinterNames();
}

QString PrinterQueue::defaultName()
{
    return QPrinterInfo::defaultPrinterName();
}

#ifdef PEDALO_HAVE_CUPS

QString PrinterQueue::refusal(const QString& name)
{
    cups_dest_t* destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!destination)
        return notInstalled(name);
    const bool accepting = destinationOption(destination, "printer-is-accepting-jobs") != QLatin1String("false");
    const bool stopped = destinationOption(destination, "printer-state").toInt() == IPP_PSTATE_STOPPED;
    const QString reasons = stateReasons(destinationOption(destination, "printer-state-reasons"));
    cupsFreeDests(1, destination);
    const QString because = reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons);
    if (!accepting)
        return QStringLiteral("Der Drucker \"%1\" nimmt keine Aufträge an%2.").arg(name, because) + notPrinted();
    if (stopped)
        return QStringLiteral("Der Drucker \"%1\" ist angehalten%2.").arg(name, because) + notPrinted()
            + QStringLiteral("\r\n\r\nBitte beheben Sie die Störung und geben Sie den Drucker in der Druckerverwaltung "
                             "wieder frei.");
    return {};
}

int PrinterQueue::lastJob(const QString& name)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i)
        last = std::max(last, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return last;
}

QString PrinterQueue::jobRefusal(const QString& name, int lastJob, const QString& title)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    bool handedOver = false;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id <= lastJob || QString::fromUtf8(jobs[i].title) != title)
            continue;
        handedOver = true;
        stopped = stopped || jobs[i].state == IPP_JSTATE_ABORTED || jobs[i].state == IPP_JSTATE_CANCELED;
    }
    cupsFreeJobs(count, jobs);
    if (!handedOver) {
        const QString queue = refusal(name);
        return queue.isEmpty()
            ? QStringLiteral("Der Drucker \"%1\" hat den Auftrag nicht angenommen.").arg(name) + notPrinted()
            : queue;
    }
    if (stopped)
        return QStringLiteral("Der Auftrag an den Drucker \"%1\" wurde abgebrochen. Bitte prüfen Sie, was "
                              "gedruckt wurde.")
            .arg(name);
    return {};
}

#else

QString PrinterQueue::refusal(const QString& name)
{
    const QPrinterInfo printer = QPrinterInfo::printerInfo(name);
    if (printer.isNull())
        return notInstalled(name);
    if (printer.state() == QPrinter::Error)
        return QStringLiteral("Der Drucker \"%1\" meldet eine Störung.").arg(name) + notPrinted();
    return {};
}

int PrinterQueue::lastJob(const QString&)
{
    return 0;
}

QString PrinterQueue::jobRefusal(const QString&, int, const QString&)
{
    return {};
}

#endif
