#pragma once

#include <QString>
#include <QStringList>

// What the print system says about a printer queue, asked before a job is sent and after it was
// handed over: Qt's printer reports a job as printed as soon as the print system has been given
// it, even when the queue refuses it. With CUPS the queue itself is asked; elsewhere only what
// QPrinterInfo knows.
class PrinterQueue
{
public:
    // The installed printers and the system's default printer (empty when there is none).
    static QStringList names();
    static QString defaultName();

    // Why a job sent now would not be printed (German, complete sentences); empty when the
    // printer takes jobs.
    static QString refusal(const QString& name);

    // Marks the jobs the queue has had so far, before a job is sent.
    static int lastJob(const QString& name);
    // Why the job titled `title` sent after `lastJob` was not taken or did not get through;
    // empty when it was handed over, or where the print system does not tell.
    static QString jobRefusal(const QString& name, int lastJob, const QString& title);
};
