#pragma once

#include "print/ListCatalog.h"
#include "print/ListHeading.h"
#include "print/report/ListReport.h"

// The six list layouts: four two-column start lists built from one description, and the two
// result lists with their place numbering.
class ListLayouts
{
public:
    static ListReport build(ListKind kind, const ListHeading& heading);
    // Arial, which fontconfig maps to Liberation Sans where Arial is missing.
    static QFont arial(double points, bool bold = false, bool underline = false);
    // The time as the result lists print it: to the hundredth, without zeros that say nothing,
    // the locale's separator; no time prints nothing.
    static QString formatTime(const QVariant& seconds);
    // "Gruppe  M 1", or "ohne Gruppe" for riders without one.
    static QString groupHeading(const QString& prefix, const QString& group);
    // The title and organizer every list prints at the top, the version and page number at the foot.
    static void addPageHeader(ListReport& report, const ListHeading& heading, double height);
    static void addPageFooter(ListReport& report, const ListHeading& heading, bool pageNumber);

private:
    static ListReport startList(ListKind kind, const ListHeading& heading);
    static ListReport resultList(ListKind kind, const ListHeading& heading);
};
