#pragma once

#include "data/ListRows.h"

#include <QHash>

// The rows a report walks through, in query order, with fields found by name.
class ReportData
{
public:
    ReportData() = default;
    explicit ReportData(ListRows result);

    int count() const { return int(m_result.rows.size()); }
    // Null when the row or the field does not exist.
    QVariant value(int row, const QString& field) const;

private:
    ListRows m_result;
    QHash<QString, int> m_columns;
};
