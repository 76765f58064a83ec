#include "BoundControl.h"

#include "data/Participants.h"
#include "platform/Prompter.h"

#include <QStringList>

#include <utility>

BoundControl::BoundControl(Participants& participants, Prompter& prompter, const QString& field)
    : m_participants(participants)
    , m_prompter(prompter)
    , m_field(field)
{
}

QString BoundControl::objectNameFor(const QString& field, const QString& kind)
{
    QString name;
    const QStringList parts = field.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // A first part entirely in capitals is lowered as a whole, otherwise only its first
        // letter: "ABC_x" gives "abcX". Empty parts are skipped, so at(0) has a character to read.
        if (name.isEmpty())
            name = part == part.toUpper() ? part.toLower() : part.at(0).toLower() + part.mid(1);
        else
            name += part.at(0).toUpper() + part.mid(1);
    }
    return name + kind;
}

void BoundControl::follow(QObject* control)
{
    QObject::connect(&m_participants, &Participants::recordMoved, control, [this] { showValue(); });
    QObject::connect(&m_participants, &Participants::dataRefreshed, control, [this] { showValue(); });
    QObject::connect(&m_participants.editor(), &ParticipantEditor::stateChanged, control, [this] {
        if (!m_typed)
            showValue();
    });
    QObject::connect(
        &m_participants.editor(), &ParticipantEditor::fieldChanged, control, [this](const QString& changed) {
            if (changed.compare(m_field, Qt::CaseInsensitive) == 0 && !m_committing)
                showValue();
        });
}

bool BoundControl::startEdit()
{
    // Marked first: starting the edit refreshes the other controls, not the typed input.
    // A read-only database takes no input; the user was told when it opened.
    if (m_participants.isReadOnly()) {
        showValue();
        return false;
    }
    const bool wasTyped = std::exchange(m_typed, true);
    if (wasTyped || m_participants.editor().state() != ParticipantEditor::State::Browse)
        return true;
    // A message the start shows (the record changed elsewhere, the server gone) takes the focus:
    // the start's outcome decides about the typed input, not a commit on the way out.
    m_starting = true;
    const bool editing = m_participants.editor().edit();
    m_starting = false;
    if (!editing) {
        showValue();
        return false;
    }
    return true;
}

bool BoundControl::commit()
{
    // A refusal message takes the focus away, which must not hand the same input over again.
    if (!m_typed || m_committing || m_starting || m_released)
        return true;
    m_committing = true;
    QString error;
    const bool accepted = m_participants.editor().assign(m_field, typedValue(), &error);
    if (!error.isEmpty())
        m_prompter.message(error);
    m_committing = false;
    showValue();
    if (!accepted)
        refused();
    return accepted;
}
