/*
 * Looks up cells by row and field name through a name-to-index hash; of two columns with one name
 * the later wins.
 */
#include "ReportData.h"

ReportData::ReportData(ListRows result)
    : m_result(std::move(result))
{
    for (int c = 0; c < m_result.columns.size(); ++c)
        m_columns.insert(m_result.columns[c], c);
}

QVariant ReportData::value(int row, const QString& field) const
{
    const int column = m_columns.value(field, -1);
    if (row < 0 || row >= count() || column < 0)
        return QVariant();
    return m_result.rows[row].value(column);
}
