#pragma once

#include "data/engine/Query.h"

#include <QHash>

// The rows a report walks through, in query order, with fields found by name.
class ReportData
{
public:
    ReportData() = default;
    explicit ReportData(Query::Result result);

    int count() const { return int(m_result.rows.size()); }
    // Null when the row or the field does not exist.
    QVariant value(int row, const QString& field) const;

private:
    Query::Result m_result;
    QHash<QString, int> m_columns;
};
