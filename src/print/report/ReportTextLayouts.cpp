#include "ReportTextLayouts.h"

#include <QPainter>

ReportTextLayouts::ReportTextLayouts(const PreparedReport& report)
{
    for (const ReportPage& page : report.pages) {
        for (const ReportItem& item : page.items) {
            if (item.kind == ReportItem::Kind::Text && !item.text.isEmpty())
                ++m_repeats[Key {item.text, item.font}];
        }
    }
    m_repeats.removeIf([](const QHash<Key, int>::iterator it) { return it.value() < 2; });
}

// A single line without anything that drawText treats specially: breaks, tabs, mnemonics,
// variants of different length, trailing blanks (kept or dropped by alignment), lines drawn
// with the text.
bool ReportTextLayouts::canLayOut(const ReportItem& item)
{
    constexpr int Horizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
    if ((item.alignment & ~Horizontal) != 0 || item.font.underline() || item.font.overline() || item.font.strikeOut()
        || item.text.back().isSpace())
        return false;
    for (const QChar c : item.text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

ReportTextLayouts::Layout ReportTextLayouts::layOut(
    const QString& text, const QFont& font, Qt::LayoutDirection direction) const
{
    Layout result;
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // No wrapping: the width drawText gives a line it does not break.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0.0, 0.0));
    const bool single = !layout->createLine().isValid();
    layout->endLayout();
    if (!single)
        return result;
    result.naturalWidth = line.naturalTextWidth();
    result.advance = line.horizontalAdvance();
    result.height = line.ascent() + line.descent();
    result.layout = std::move(layout);
    return result;
}

bool ReportTextLayouts::draw(QPainter& painter, const ReportItem& item, const QRectF& deviceRect)
{
    const Key key {item.text, item.font};
    auto found = m_layouts.find(key);
    if (found == m_layouts.end()) {
        if (!m_repeats.contains(key))
            return false;
        found = m_layouts.insert(
            key, canLayOut(item) ? layOut(item.text, painter.font(), painter.layoutDirection()) : Layout());
    }
    const Layout& text = *found;
    if (!text.layout)
        return false;
    const QRectF& r = deviceRect;
    double boundsX = 0.0;
    double lineX = 0.0;
    if (item.alignment & Qt::AlignRight) {
        boundsX = r.width() - text.naturalWidth;
        lineX = r.width() - text.advance;
    } else if (item.alignment & Qt::AlignHCenter) {
        boundsX = (r.width() - text.naturalWidth) / 2;
        lineX = (r.width() - text.advance) / 2;
    }
    // Like drawText, clipped to its rectangle only where it would reach beyond it.
    const bool clip = !r.contains(QRectF(r.x() + boundsX, r.y(), text.naturalWidth, text.height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    text.layout->lineAt(0).draw(&painter, QPointF(r.x() + lineX, r.y()));
    if (clip)
        painter.restore();
    return true;
}
