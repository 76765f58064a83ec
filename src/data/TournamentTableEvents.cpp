// TournamentData: the participant table's events (start values, derived scores, errors while
// saving or editing) and the questions they hand to the front end.
#include "TournamentData.h"
#include "data/ParticipantColumn.h"
#include "data/Scoring.h"
#include "data/engine/EngineError.h"

void TournamentData::setStartValues(Table& table)
{
    for (const auto& [field, value] : Scoring::startValues(m_settings.date))
        table.setValue(field, value);
}

void TournamentData::deriveScores(Table& table)
{
    const Scoring::Derived derived
        = Scoring::derive([&table](const QString& field) { return table.value(field); }, m_settings.year);
    // An anonymised participant has no birth year any more; the group he rode in stays his.
    const bool birthYearRemoved = table.value(ParticipantColumn::birthYear).isNull()
        && !table.value(ParticipantColumn::group).toString().isEmpty();
    if (!birthYearRemoved)
        table.setValue(ParticipantColumn::group, derived.group);
    table.setValue(ParticipantColumn::taskPoints, derived.taskPoints);
    table.setValue(ParticipantColumn::totalPoints, derived.totalPoints);
}

Table::ErrorAction TournamentData::handlePostError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::DuplicateKey:
        report(CommandResult::failed(
            QStringLiteral("Datenbankfehler: Doppelter Eintrag in Schlüsselfeld!\rEin Datensatz mit diesem "
                           "Eintrag ist bereits vorhanden.\rBitte ändern Sie die Daten und speichern Sie "
                           "erneut.")));
        return Table::ErrorAction::Abort;
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        // On a shared folder a save meets the other station's lock; it may simply try again.
        return askRetryOnLock(error);
    case EngineError::ConnectionLost:
        // The record stays in edit with what was typed, whatever the answer: saved after the
        // reconnection, or when it is saved again later.
        return askRetryOnConnectionLost(error);
    case EngineError::RecordChanged:
        // Another station saved this participant meanwhile: its values are shown, never overwritten.
        warnRecordChanged();
        table.cancel();
        rereadChanged(table);
        return Table::ErrorAction::Abort;
    default:
        report(CommandResult::failed(error.message()));
        return Table::ErrorAction::Abort;
    }
}

bool TournamentData::retryAfterLock(const EngineError& error)
{
    return askRetryOnLock(error) == Table::ErrorAction::Retry;
}

Table::ErrorAction TournamentData::askRetryOnLock(const EngineError& error)
{
    const bool retry = m_hooks.retryOnLock && m_hooks.retryOnLock(error.code() == EngineError::RecordLocked);
    return retry ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
}

Table::ErrorAction TournamentData::askRetryOnConnectionLost(const EngineError& error)
{
    if (m_hooks.retryOnConnectionLost)
        return m_hooks.retryOnConnectionLost(error.message()) ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
    report(CommandResult::failed(error.message()));
    return Table::ErrorAction::Abort;
}

void TournamentData::warnRecordChanged()
{
    CommandResult changed;
    changed.outcome = CommandResult::Outcome::Cancelled;
    report(changed.tell(CommandResult::Notice::Kind::Warning,
        QStringLiteral(
            "Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt aktualisiert.")));
}

void TournamentData::report(const CommandResult& result) const
{
    if (m_hooks.report)
        m_hooks.report(result);
}

Table::ErrorAction TournamentData::handleEditError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        return askRetryOnLock(error);
    case EngineError::ConnectionLost:
        return askRetryOnConnectionLost(error);
    case EngineError::RecordChanged:
        warnRecordChanged();
        return rereadChanged(table);
    default:
        report(CommandResult::failed(error.message()));
        return Table::ErrorAction::Abort;
    }
}

// Another station may hold the file just while the changed record is read again: the lock is
// asked about like any other; giving up leaves the record unedited and unsaved.
Table::ErrorAction TournamentData::rereadChanged(Table& table)
{
    for (;;) {
        try {
            table.refresh();
            return Table::ErrorAction::Retry;
        } catch (const EngineError& failure) {
            const bool lost = failure.code() == EngineError::ConnectionLost;
            if (!failure.isLock() && !lost) {
                report(CommandResult::failed(failure.message()));
                return Table::ErrorAction::Abort;
            }
            const Table::ErrorAction again = lost ? askRetryOnConnectionLost(failure) : askRetryOnLock(failure);
            if (again == Table::ErrorAction::Abort)
                return Table::ErrorAction::Abort;
        }
    }
}

bool TournamentData::allowDelete(Table& table)
{
    return !table.isEmpty();
}

void TournamentData::saveBeforeClose(Table& table)
{
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
}
