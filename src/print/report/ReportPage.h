#pragma once

#include "print/report/ReportItem.h"

#include <QList>

// A prepared page: what to draw, in drawing order.
struct ReportPage
{
    QList<ReportItem> items;

    // The texts of the page, in drawing order; for tests and searching.
    QStringList texts() const
    {
        QStringList result;
        for (const ReportItem& item : items) {
            if (item.kind == ReportItem::Kind::Text)
                result.append(item.text);
        }
        return result;
    }
};
