#pragma once

#include "print/report/PreparedReport.h"

class QPagedPaintDevice;
class QPainter;

// Draws prepared pages: one page onto any painter, or a whole report onto a paged device
// (a PDF writer or a printer), which is set to the report's paper without margins.
class ReportPainter
{
public:
    static void paintPage(QPainter& painter, const ReportPage& page, double dotsPerMm);
    // Every page `copies` times; false when the device cannot be painted on.
    static bool paint(const PreparedReport& report, QPagedPaintDevice& device, int copies = 1);
    // Writes the report as a PDF file; false with *error when the file cannot be written or is one
    // of the tournaments' own files in `dataFolder`.
    static bool writePdf(
        const PreparedReport& report, const QString& fileName, const QString& dataFolder, QString* error = nullptr);
};
