#pragma once

#include "print/report/ReportData.h"

// The current record as the band hooks and field texts see it.
class ReportRecord
{
public:
    ReportRecord(const ReportData& data, int row)
        : m_data(data)
        , m_row(row)
    {
    }

    QVariant value(const QString& field) const { return m_data.value(m_row, field); }
    QString text(const QString& field) const { return value(field).toString(); }

private:
    const ReportData& m_data;
    int m_row;
};
