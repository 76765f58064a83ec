#include "ReportGenerator.h"

#include "print/report/ReportTextFit.h"

#include <algorithm>

ReportGenerator::ReportGenerator(ListReport report, ReportData data, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report))
    , m_data(std::move(data))
{
    m_prepared.title = m_report.title;
    m_prepared.pageSizeMm = m_report.pageSizeMm;
    m_bodyTop = m_report.marginsMm.top() + m_report.pageHeader.height;
    m_bodyBottom = m_report.pageSizeMm.height() - m_report.marginsMm.bottom() - m_report.pageFooter.height;
}

bool ReportGenerator::generateNextPage()
{
    if (m_finished)
        return false;
    ReportPage page;
    const double left = m_report.marginsMm.left();
    // With no rows this is -1, for which ReportData returns null, so header fields print empty.
    const int headerRow = qMin(m_row, m_data.count() - 1);
    placeBand(page, m_report.pageHeader, left, m_report.marginsMm.top(), m_report.pageWidthMm(), headerRow);
    const double columnWidth = m_report.columnWidthMm();
    for (int column = 0; column < m_report.columns; ++column) {
        // With a left margin of 10, columns of 60 and a gap of 5, the columns start at 10, 75 and
        // 140. Placed means the rows have run out, so the remaining columns stay empty.
        if (fillColumn(page, left + column * (columnWidth + m_report.columnGapMm), columnWidth) == Fit::Placed)
            break;
    }
    m_finished = m_row >= m_data.count();
    // The footer sees the last record placed so far: with rows 0 to 29 done, m_row is 30 and the
    // footer gets 29.
    placeBand(page, m_report.pageFooter, left, m_bodyBottom, m_report.pageWidthMm(), qMin(m_row, m_data.count()) - 1);
    // Appended only after the footer, because controlText prints pageCount() + 1 as the number of
    // the page in progress.
    m_prepared.pages.append(page);
    emit pageAvailable(pageCount());
    emit progress(m_data.count() == 0 ? 100 : m_row * 100 / m_data.count());
    return !m_finished;
}

void ReportGenerator::generateAll()
{
    while (generateNextPage()) { }
}

bool ReportGenerator::startsGroup(int row) const
{
    const QString& field = m_report.groupHeader.groupField;
    if (m_report.groupHeader.isEmpty())
        return false;
    // Row 0 has no predecessor and opens a group in any case.
    return row == 0 || m_data.value(row, field).toString() != m_data.value(row - 1, field).toString();
}

// Places column header, group headers and details from the current record on until the column
// is full (ColumnFull) or the rows have run out (Placed).
ReportGenerator::Fit ReportGenerator::fillColumn(ReportPage& page, double x, double width)
{
    m_y = m_bodyTop;
    const auto place = [&](const ReportBand& band, int row) {
        placeBand(page, band, x, m_y, width, row);
        m_y += band.height;
    };
    const int count = m_data.count();
    if (!m_report.columnHeader.isEmpty() || m_report.columnHeaderSpacerMm > 0.0) {
        place(m_report.columnHeader, qMin(m_row, count - 1));
        m_y += m_report.columnHeaderSpacerMm;
    }
    const double columnTop = m_y;
    const ReportBand& group = m_report.groupHeader;
    // A group running on into a new column or page gets its heading again where asked for.
    if (m_row < count && m_row > 0 && group.repeatOnNewPage && !startsGroup(m_row))
        place(group, m_row);

    while (m_row < count) {
        const bool newGroup = startsGroup(m_row);
        // A heading never stands alone at the bottom of a column.
        const double needed = (newGroup ? group.height : 0.0) + m_report.detail.height;
        // The tolerance keeps rounding in the summed heights from pushing out a row that fits
        // exactly. At the column's top a row is placed even if it is too tall, since no later
        // column would offer more room.
        if (!(m_y + needed <= m_bodyBottom + 1e-6 || m_y == columnTop))
            return Fit::ColumnFull;
        if (newGroup) {
            place(group, m_row);
            // Called for a new group only; the repeated heading above does not run this hook.
            if (group.afterPrint)
                group.afterPrint(ReportRecord(m_data, m_row));
        }
        const ReportRecord record(m_data, m_row);
        if (m_report.detail.beforePrint)
            m_report.detail.beforePrint(record);
        place(m_report.detail, m_row);
        if (m_report.detail.afterPrint)
            m_report.detail.afterPrint(record);
        ++m_row;
    }
    return Fit::Placed;
}

QString ReportGenerator::controlText(const ReportControl& control, const ReportRecord& record) const
{
    QString text;
    switch (control.kind) {
    case ReportControl::Kind::Label:
        text = control.text;
        break;
    case ReportControl::Kind::Field:
        text = record.text(control.field);
        break;
    case ReportControl::Kind::PageNumber:
        text = control.text + QString::number(pageCount() + 1);
        break;
    case ReportControl::Kind::Bar:
        break;
    }
    if (control.onPrint)
        text = control.onPrint(text, record);
    // A field holds whatever was typed, up to 40 + 40 characters of a name: cut at its own edge
    // so that it never runs into the next column.
    if (control.kind == ReportControl::Kind::Field) {
        const QString end = control.keptEnd ? control.keptEnd(record) : QString();
        return ReportTextFit::elided(text, end, control.font, control.rect.width());
    }
    return text;
}

void ReportGenerator::placeBand(ReportPage& page, const ReportBand& band, double x, double y, double width, int row)
{
    if (band.isEmpty())
        return;
    const QRectF area(x, y, width, band.height);
    if (band.fill.isValid())
        page.items.append({ReportItem::Kind::Fill, area, {}, {}, 0, band.fill, 0.0});
    const ReportRecord record(m_data, row);
    for (const ReportControl& control : band.controls) {
        if (control.kind == ReportControl::Kind::Bar) {
            placeBar(page, control.rect.translated(x, y), control, record);
            continue;
        }
        page.items.append({ReportItem::Kind::Text, control.rect.translated(x, y), controlText(control, record),
            control.font, control.alignment, control.color, 0.0});
    }
    const auto line = [&](QPointF from, QPointF to) {
        page.items.append({ReportItem::Kind::Line, QRectF(from, to), {}, {}, 0, Qt::black, band.lineWidth});
    };
    if (band.frame & ReportBand::Top)
        line(area.topLeft(), area.topRight());
    if (band.frame & ReportBand::Bottom)
        line(area.bottomLeft(), area.bottomRight());
    if (band.frame & ReportBand::Left)
        line(area.topLeft(), area.bottomLeft());
    if (band.frame & ReportBand::Right)
        line(area.topRight(), area.bottomRight());
    for (double lineX : band.verticalLines)
        line(QPointF(x + lineX, y), QPointF(x + lineX, y + band.height));
}

void ReportGenerator::placeBar(
    ReportPage& page, const QRectF& area, const ReportControl& control, const ReportRecord& record)
{
    // A row without a share draws no bar at all, not even its track.
    const QVariant share = record.value(control.field);
    if (share.isNull())
        return;
    if (control.trackColor.isValid())
        page.items.append({ReportItem::Kind::Fill, area, {}, {}, 0, control.trackColor, 0.0});
    const double length = std::clamp(share.toDouble(), 0.0, 1.0) * area.width();
    if (length > 0.0)
        page.items.append({ReportItem::Kind::Fill, QRectF(area.topLeft(), QSizeF(length, area.height())), {}, {}, 0,
            control.color, 0.0});
}
