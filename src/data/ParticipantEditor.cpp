/*
 * Turns editing requests into commands on the one table cursor and passes the table's change
 * signals on. No editing state is kept here: state() asks the table each time. Commands run as
 * lambdas inside the participants' guardedCommand(), while assign() catches exceptions itself and
 * words the refusal for the input field.
 */
#include "ParticipantEditor.h"

#include "data/FailureText.h"
#include "data/Participants.h"
#include "data/Scoring.h"
#include "data/engine/EngineError.h"
#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

ParticipantEditor::ParticipantEditor(Table& table, Participants& participants)
    : m_table(table)
    , m_participants(participants)
{
    DataSource& source = table.dataSource();
    // Signal to signal, without a slot between: listeners of the editor hear the data source
    // directly.
    connect(&source, &DataSource::fieldChanged, this, &ParticipantEditor::fieldChanged);
    connect(&source, &DataSource::stateChanged, this, &ParticipantEditor::stateChanged);
}

ParticipantEditor::State ParticipantEditor::state() const
{
    switch (m_table.state()) {
    case Table::State::Inactive:
        return State::Inactive;
    case Table::State::Browse:
        return State::Browse;
    case Table::State::Edit:
        return State::Edit;
    case Table::State::Insert:
        return State::Insert;
    }
    // Reached only by a value outside the four states; the switch has no default, so compilers can
    // warn about a state added later.
    return State::Inactive;
}

int ParticipantEditor::fieldLength(const QString& field) const
{
    const FieldDef* definition = m_table.definition().field(field);
    return definition && definition->isText() ? definition->length : 0;
}

bool ParticipantEditor::edit()
{
    // Stays false when the lambda is left by an exception before the assignment. edit() can also
    // refuse by returning false, so the guard's own result would not be enough.
    bool editing = false;
    m_participants.guardedCommand([&] { editing = m_table.edit(); });
    return editing;
}

bool ParticipantEditor::insert()
{
    // Both checks are needed: a table already in insert state would still report Insert after a
    // failed command.
    return m_participants.guardedCommand([this] { m_table.insert(); }) && m_table.state() == Table::State::Insert;
}

bool ParticipantEditor::post()
{
    bool saved = false;
    m_participants.guardedCommand([&] { saved = m_table.post(); });
    return saved;
}

void ParticipantEditor::cancel()
{
    m_participants.guardedCommand([this] { m_table.cancel(); });
}

bool ParticipantEditor::deleteRecord()
{
    bool deleted = false;
    m_participants.guardedCommand([&] { deleted = m_table.deleteRecord(); });
    return deleted;
}

// The engine names the column; the user knows the field by the caption beside it.
QString ParticipantEditor::refusalText(const EngineError& failure, const QString& field, const QVariant& value) const
{
    const QString caption = Scoring::caption(field);
    switch (failure.code()) {
    case EngineError::InvalidValue:
        // Both texts go into one arg() call, so a typed "%2" is not taken for the caption's
        // placeholder.
        return QStringLiteral("'%1' ist kein gültiger Wert für das Feld \"%2\"").arg(value.toString(), caption);
    case EngineError::ValueTooLong:
        return QStringLiteral("Der Text für das Feld \"%1\" ist länger als %2 Zeichen")
            .arg(caption)
            .arg(fieldLength(field));
    default:
        return FailureText::reason(std::make_exception_ptr(failure));
    }
}

bool ParticipantEditor::assign(const QString& field, const QVariant& value, QString* error)
{
    bool accepted = false;
    QString refusal;
    // A refusal is the caller's to show, beside the input it refused.
    try {
        // A refusal comes either as false with a text or as an exception; both end in `refusal`.
        accepted = m_table.setValue(field, value, &refusal);
    } catch (const EngineError& failure) {
        refusal = refusalText(failure, field, value);
    } catch (...) {
        refusal = FailureText::reason(std::current_exception());
    }
    if (!accepted)
        m_participants.m_lastError = refusal;
    if (error)
        *error = accepted ? QString() : refusal;
    return accepted;
}
