/*
 * Keeps a read-only text in step with one field of the current record by re-reading it on four of
 * the data source's signals.
 */
#include "DBLabel.h"

#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

DBLabel::DBLabel(DataSource& source, const QString& field, QWidget* parent)
    : QLabel(parent)
    , m_source(source)
    , m_field(field)
{
    connect(&source, &DataSource::recordMoved, this, &DBLabel::showValue);
    connect(&source, &DataSource::dataRefreshed, this, &DBLabel::showValue);
    connect(&source, &DataSource::stateChanged, this, &DBLabel::showValue);
    connect(&source, &DataSource::fieldChanged, this, &DBLabel::showValue);
    showValue();
}

void DBLabel::showValue()
{
    Table& table = m_source.table();
    // With no open, active table there is nothing to read, so the label goes blank.
    setText(table.isOpen() && table.state() != Table::State::Inactive ? table.value(m_field).toString() : QString());
}
