#pragma once

#include "print/report/ListReport.h"
#include "print/report/PreparedReport.h"
#include "print/report/ReportData.h"

#include <QObject>

// Prepares the pages of a list report from its rows, one page per step, so that a preview can
// show the first page while the rest is still being generated.
class ReportGenerator : public QObject
{
    Q_OBJECT

public:
    ReportGenerator(ListReport report, ReportData data, QObject* parent = nullptr);

    // Generates one more page; false once the report is complete.
    bool generateNextPage();
    void generateAll();
    bool isFinished() const { return m_finished; }

    const PreparedReport& prepared() const { return m_prepared; }
    int pageCount() const { return int(m_prepared.pages.size()); }

signals:
    void pageAvailable(int pages);
    void progress(int percent);

private:
    enum class Fit
    {
        Placed,
        ColumnFull
    };

    void placeBand(ReportPage& page, const ReportBand& band, double x, double y, double width, int row);
    void placeBar(ReportPage& page, const QRectF& area, const ReportControl& control, const ReportRecord& record);
    // The text a control prints; a field's is cut to fit the control's width.
    QString controlText(const ReportControl& control, const ReportRecord& record) const;
    Fit fillColumn(ReportPage& page, double x, double width);
    bool startsGroup(int row) const;

    ListReport m_report;
    ReportData m_data;
    PreparedReport m_prepared;
    int m_row = 0;
    bool m_finished = false;
    double m_bodyTop = 0.0;
    double m_bodyBottom = 0.0;
    double m_y = 0.0;
};
