#pragma once

#include "print/report/PreparedReport.h"

#include <QHash>
#include <QTextLayout>
#include <memory>

class QPainter;

// The texts that stand more than once in a report, laid out once for the device and drawn from
// that layout wherever they stand: places, points, times, headings and captions repeat on every
// page, and laying a text out costs more than drawing it. A text is drawn exactly as
// QPainter::drawText(rect, alignment | Qt::AlignTop, text) draws it.
class ReportTextLayouts
{
public:
    explicit ReportTextLayouts(const PreparedReport& report);

    // Draws a text item with the painter's font and pen, which must be the item's; false when the
    // text is not one laid out here and has to be drawn the usual way.
    bool draw(QPainter& painter, const ReportItem& item, const QRectF& deviceRect);

private:
    struct Key
    {
        QString text;
        QFont font;
        bool operator==(const Key& other) const { return text == other.text && font == other.font; }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.text, key.font); }

    struct Layout
    {
        std::shared_ptr<QTextLayout> layout; // null: the text is drawn the usual way
        double naturalWidth = 0.0;
        double advance = 0.0;
        double height = 0.0;
    };

    static bool canLayOut(const ReportItem& item);
    Layout layOut(const QString& text, const QFont& font, Qt::LayoutDirection direction) const;

    QHash<Key, int> m_repeats; // texts standing more than once, before they are laid out
    QHash<Key, Layout> m_layouts;
};
