/*
 * Passes a table's notifications on as Qt signals while the disable counter is zero and drops them
 * otherwise; nothing is queued, so the final enable announces a general refresh instead.
 */
#include "DataSource.h"

DataSource::DataSource(Table& table)
    : m_table(table)
{
}

void DataSource::enableControls()
{
    // Disables nest: after two of them the first enable only lowers 2 to 1, and a surplus enable
    // at 0 is ignored.
    if (m_disabled == 0 || --m_disabled > 0)
        return;
    emit dataRefreshed();
    emit stateChanged();
    emit recordMoved();
}

void DataSource::notifyRecordMoved()
{
    if (m_disabled == 0)
        emit recordMoved();
}

void DataSource::notifyFieldChanged(const QString& field)
{
    if (m_disabled == 0)
        emit fieldChanged(field);
}

void DataSource::notifyStateChanged()
{
    if (m_disabled == 0)
        emit stateChanged();
}

void DataSource::notifyDataRefreshed()
{
    if (m_disabled == 0)
        emit dataRefreshed();
}
