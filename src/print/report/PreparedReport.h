#pragma once

#include "print/report/ReportPage.h"

#include <QSizeF>

// The pages a report has generated so far, with their paper size in millimetres.
struct PreparedReport
{
    QString title; // document name for printer queues and PDF files
    QSizeF pageSizeMm {210.0, 297.0};
    QList<ReportPage> pages;
};
