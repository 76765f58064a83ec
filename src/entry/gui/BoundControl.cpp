#include "BoundControl.h"

#include "data/engine/DataSource.h"
#include "data/engine/Table.h"
#include "platform/Prompter.h"

#include <QStringList>

#include <utility>

BoundControl::BoundControl(DataSource& source, const QString& field)
    : m_source(source)
    , m_field(field)
{
}

QString BoundControl::objectNameFor(const QString& field, const QString& kind)
{
    QString name;
    const QStringList parts = field.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (name.isEmpty())
            name = part == part.toUpper() ? part.toLower() : part.at(0).toLower() + part.mid(1);
        else
            name += part.at(0).toUpper() + part.mid(1);
    }
    return name + kind;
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
    Table& table = m_source.table();
    // A read-only database takes no input; the user was told when it opened.
    if (table.isReadOnly()) {
        showValue();
        return false;
    }
    const bool wasTyped = std::exchange(m_typed, true);
    if (!wasTyped && table.state() == Table::State::Browse && !table.edit()) {
        showValue();
        return false;
    }
    return true;
}

bool BoundControl::commit()
{
    // A refusal message takes the focus away, which must not hand the same input over again.
    if (!m_typed || m_committing || m_released)
        return true;
    m_committing = true;
    QString error;
    const bool accepted = m_source.table().assign(m_field, typedValue(), &error);
    if (!error.isEmpty())
        prompter().message(error);
    m_committing = false;
    showValue();
    if (!accepted)
        refused();
    return accepted;
}
