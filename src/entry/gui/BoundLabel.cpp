#include "BoundLabel.h"

#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

BoundLabel::BoundLabel(DataSource& source, const QString& field, QWidget* parent)
    : QLabel(parent)
    , m_source(source)
    , m_field(field)
{
    connect(&source, &DataSource::recordMoved, this, &BoundLabel::showValue);
    connect(&source, &DataSource::dataRefreshed, this, &BoundLabel::showValue);
    connect(&source, &DataSource::stateChanged, this, &BoundLabel::showValue);
    connect(&source, &DataSource::fieldChanged, this, &BoundLabel::showValue);
    showValue();
}

void BoundLabel::showValue()
{
    Table& table = m_source.table();
    setText(table.isOpen() && table.state() != Table::State::Inactive ? table.value(m_field).toString() : QString());
}
