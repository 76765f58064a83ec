/*
 * Keeps a label equal to one field of the participant record by reading it again on four signals.
 * The field name sent with fieldChanged is ignored, so a change to another field refreshes the
 * label too.
 */
#include "BoundLabel.h"

#include "data/Participants.h"

BoundLabel::BoundLabel(Participants& participants, const QString& field, QWidget* parent)
    : QLabel(parent)
    , m_participants(participants)
    , m_field(field)
{
    connect(&participants, &Participants::recordMoved, this, &BoundLabel::showValue);
    connect(&participants, &Participants::dataRefreshed, this, &BoundLabel::showValue);
    connect(&participants.editor(), &ParticipantEditor::stateChanged, this, &BoundLabel::showValue);
    connect(&participants.editor(), &ParticipantEditor::fieldChanged, this, &BoundLabel::showValue);
    showValue();
}

void BoundLabel::showValue()
{
    setText(m_participants.value(m_field).toString());
}
