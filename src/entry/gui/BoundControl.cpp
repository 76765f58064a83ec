#include "BoundControl.h"

#include "data/engine/DataSource.h"
#include "data/engine/EngineError.h"
#include "data/engine/Table.h"
#include "platform/Prompter.h"

#include <utility>

BoundControl::BoundControl(DataSource& source, const QString& field)
    : m_source(source)
    , m_field(field)
{
}

void BoundControl::follow(QObject* control)
{
    QObject::connect(&m_source, &DataSource::recordMoved, control, [this] { showValue(); });
    QObject::connect(&m_source, &DataSource::dataRefreshed, control, [this] { showValue(); });
    QObject::connect(&m_source, &DataSource::stateChanged, control, [this] {
        if (!m_typed)
            showValue();
    });
    QObject::connect(&m_source, &DataSource::fieldChanged, control, [this](const QString& changed) {
        if (changed.compare(m_field, Qt::CaseInsensitive) == 0 && !m_committing)
            showValue();
    });
}

bool BoundControl::startEdit()
{
    // Marked first: starting the edit refreshes the other controls, not the typed input.
    const bool wasTyped = std::exchange(m_typed, true);
    Table& table = m_source.table();
    if (!wasTyped && table.state() == Table::State::Browse && !table.edit()) {
        showValue();
        return false;
    }
    return true;
}

bool BoundControl::commit()
{
    // A refusal message takes the focus away, which must not hand the same input over again.
    if (!m_typed || m_committing)
        return true;
    m_committing = true;
    bool accepted = false;
    try {
        accepted = m_source.table().setValue(m_field, typedValue());
    } catch (const EngineError& error) {
        prompter().message(error.message());
    }
    m_committing = false;
    showValue();
    if (!accepted)
        refused();
    return accepted;
}
