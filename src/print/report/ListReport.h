#pragma once

#include "print/report/ReportBand.h"

#include <QMarginsF>
#include <QSizeF>

// A banded list report: the page and its bands. The page header and footer span the page
// between the side margins; column header, group header and details fill one column after the
// other.
struct ListReport
{
    QString title;
    QSizeF pageSizeMm {210.0, 297.0};
    QMarginsF marginsMm; // left, top, right, bottom
    int columns = 1;
    double columnGapMm = 0.0;

    ReportBand pageHeader;
    ReportBand columnHeader;
    double columnHeaderSpacerMm = 0.0;
    ReportBand groupHeader; // empty height = no groups
    ReportBand detail;
    ReportBand pageFooter;

    double pageWidthMm() const { return pageSizeMm.width() - marginsMm.left() - marginsMm.right(); }
    double columnWidthMm() const { return (pageWidthMm() - columnGapMm * (columns - 1)) / columns; }
};
