#pragma once

#include "print/report/ReportControl.h"

#include <QList>

// A horizontal strip of a report: its height, its texts, frame lines along its edges, vertical
// lines inside it and an optional background fill. Hooks run with the current record.
struct ReportBand
{
    enum Frame
    {
        NoFrame = 0,
        Top = 1,
        Bottom = 2,
        Left = 4,
        Right = 8,
        AllSides = 15
    };

    double height = 0.0; // mm
    QList<ReportControl> controls;
    int frame = NoFrame;
    QList<double> verticalLines; // x in mm, from the band's top to its bottom
    QColor fill; // invalid = no fill
    double lineWidth = 0.2; // mm

    // Group header: a group starts whenever this field's value changes.
    QString groupField;
    bool repeatOnNewPage = false;

    std::function<void(const ReportRecord&)> beforePrint;
    std::function<void(const ReportRecord&)> afterPrint;

    bool isEmpty() const { return height <= 0.0; }
};
