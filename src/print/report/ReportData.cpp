#include "ReportData.h"

ReportData::ReportData(ListRows result)
    : m_result(std::move(result))
{
    // Fields are named in any case, as everywhere in the program (the server gives unquoted
    // names in lower case): the name as given is found at once, any other spelling by its lower case.
    for (int c = 0; c < m_result.columns.size(); ++c) {
        m_columns.insert(m_result.columns[c], c);
        m_columns.insert(m_result.columns[c].toLower(), c);
    }
}

QVariant ReportData::value(int row, const QString& field) const
{
    int column = m_columns.value(field, -1);
    if (column < 0)
        column = m_columns.value(field.toLower(), -1);
    if (row < 0 || row >= count() || column < 0)
        return QVariant();
    return m_result.rows[row].value(column);
}
