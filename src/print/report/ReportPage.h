#pragma once

#include "print/report/ReportItem.h"

#include <QList>

// A prepared page: what to draw, in drawing order.
struct ReportPage
{
    QList<ReportItem> items;

    // The first text item with exactly this text; null when there is none.
    const ReportItem* findText(const QString& text) const
    {
        for (const ReportItem& item : items) {
            if (item.kind == ReportItem::Kind::Text && item.text == text)
                return &item;
        }
        return nullptr;
    }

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
