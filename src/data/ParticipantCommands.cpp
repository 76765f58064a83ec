#include "ParticipantCommands.h"

#include "data/ParticipantColumn.h"
#include "data/TournamentData.h"
#include "data/engine/EngineError.h"
#include "data/engine/WriteBatch.h"
#include "platform/DateText.h"

#include <QScopeGuard>

ParticipantCommands::ParticipantCommands(TournamentData& data)
    : m_data(data)
{
}

Table& ParticipantCommands::table()
{
    return m_data.table();
}

bool ParticipantCommands::recalculateAll(QString* failure)
{
    // Without a tournament year every age comes out negative and every group empty.
    if (m_data.settings().year <= 0) {
        if (failure)
            *failure = missingYearMessage();
        return false;
    }
    // By start number, the order in which the walk finds each record at once.
    const QString index = table().indexName();
    // The views follow once at the end, not after each of thousands of saves (each would re-read
    // the list, the groups and the count).
    DataSource& source = table().dataSource();
    source.disableControls();
    const auto followAtTheEnd = qScopeGuard([&source] { source.enableControls(); });
    table().setIndexName(QString());
    bool completed = false;
    try {
        completed = saveEveryRecord(failure);
    } catch (const EngineError& error) {
        if (failure)
            *failure = error.message();
        // The record that failed is not tried once more on the way out: the user hears it once.
        table().cancel();
    }
    table().setIndexName(index);
    return completed;
}

bool ParticipantCommands::recalculateForDate(const QDate& date, QString* failure)
{
    const auto fail = [failure](const QString& text) {
        if (failure)
            *failure = text;
        return false;
    };
    if (!date.isValid())
        return fail(missingYearMessage());
    TournamentSettings& settings = m_data.settings();
    const TournamentSettings stored = settings;
    QString error;
    settings.recalculationBegun = date;
    if (!settings.save(&error)) {
        settings = stored;
        return fail(unstoredDateMessage() + error);
    }
    settings.setDate(date);
    bool completed = recalculateAll(failure);
    if (completed) {
        settings.recalculationBegun = QDate();
        if (settings.save(&error))
            return true;
        fail(QStringLiteral("Alle Teilnehmer wurden neu berechnet, aber das Turnierdatum konnte nicht gespeichert "
                            "werden. Bitte führen Sie die Neuberechnung erneut aus.\r")
            + error);
    }
    // As the file holds it now: the old date, and the mark of the recalculation begun.
    settings = stored;
    settings.recalculationBegun = date;
    return false;
}

QString ParticipantCommands::unfinishedMessage(const QDate& date)
{
    return QStringLiteral("Die letzte Neuberechnung der Punkte wurde nicht abgeschlossen. Altersgruppen und Punkte "
                          "sind zum Teil noch nach dem bisherigen Turnierdatum berechnet; das neue Turnierdatum %1 "
                          "ist noch nicht gespeichert.")
        .arg(formatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), date));
}

bool ParticipantCommands::saveEveryRecord(QString* failure)
{
    // The start numbers are read before anything is saved: a record whose group changes leaves
    // a list filtered by group, and a walk of the live cursor would then skip the record after it.
    const std::vector<qint64> startNumbers = table().keys();
    // A record that cannot be saved is told and passed over as on any save; a failure of the
    // database itself (write-protected, disk full) ends the walk, since every further record
    // would fail the same way.
    Table::Events& events = table().events();
    const Table::ErrorHandler singleSave = events.postError;
    events.postError = [&singleSave](Table& table, const EngineError& error) {
        return concernsOneRecord(error) ? singleSave(table, error) : Table::ErrorAction::Fail;
    };
    const auto restoreHandler = qScopeGuard([&events, &singleSave] { events.postError = singleSave; });
    bool completed = true;
    int unsaved = 0;
    WriteBatch batch(m_data.database(), [this](const EngineError& error) { return m_data.retryAfterLock(error); });
    // Read, derived and written a slice at a time: a few statements for a thousand records,
    // while the batch still ends within its time so that other stations get their turn.
    constexpr size_t slice = 1000;
    for (size_t first = 0; first < startNumbers.size(); first += slice) {
        if (!batch.begin()) {
            completed = false;
            break;
        }
        const auto begin = startNumbers.begin() + qsizetype(first);
        unsaved += table().saveAgain({begin, begin + qsizetype(std::min(slice, startNumbers.size() - first))});
        batch.saved();
    }
    // Explicitly, so that a failed commit of what was saved is reported.
    batch.finish();
    if (unsaved > 0) {
        completed = false;
        if (failure)
            *failure
                = QStringLiteral("Die Neuberechnung ist unvollständig: %1 von %2 Teilnehmern wurden nicht "
                                 "gespeichert und sind unverändert. Bitte führen Sie die Neuberechnung erneut aus.")
                      .arg(unsaved)
                      .arg(startNumbers.size());
    }
    return completed;
}

bool ParticipantCommands::concernsOneRecord(const EngineError& error)
{
    switch (error.code()) {
    case EngineError::RecordChanged:
    case EngineError::DuplicateKey:
    case EngineError::TableLocked:
    case EngineError::RecordLocked:
    case EngineError::FieldRequired:
    case EngineError::ValueTooLong:
    case EngineError::InvalidValue:
        return true;
    default:
        return false;
    }
}

ParticipantCommands::SearchResult ParticipantCommands::findParticipant(
    const QString& text, bool numberPrefix, QString* error)
{
    try {
        const Table::LocateOptions nameOptions = Table::CaseInsensitive | Table::PartialKey;
        const Table::LocateOptions numberOptions = numberPrefix ? Table::PartialKey : Table::LocateOptions();
        if (table().locate(ParticipantColumn::surname, {text}, nameOptions)
            || table().locate(ParticipantColumn::startNumber, {text}, numberOptions))
            return SearchResult::Found;
        return SearchResult::NotFound;
    } catch (const EngineError& failure) {
        if (error)
            *error = failure.message();
        return SearchResult::InvalidValue;
    }
}

bool ParticipantCommands::sortParticipants(const QString& indexName, QString* error)
{
    try {
        table().setIndexName(indexName);
        table().first();
        return true;
    } catch (const EngineError& failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

bool ParticipantCommands::clearClass(const QString& className, QString* error)
{
    // An empty class stands for the participants without one, which are stored without a value.
    return execute(QStringLiteral("DELETE FROM turnierdaten\nWHERE Klasse = ? OR (? = '' AND Klasse IS NULL)"),
        {className, className}, error);
}

bool ParticipantCommands::clearAllResults(QString* error)
{
    return execute(QStringLiteral("UPDATE turnierdaten\nSET A1=Null\n, A2=Null\n, A3=Null\n, A4=Null\n"
                                  ", A5=Null\n, A6=Null\n, A7=Null\n, A8=Null\n, Zahl=Null\n"
                                  ", Punkte_FKontrolle=Null\n, Punkte_Aufgaben=Null\n, Zeit_Min=Null\n"
                                  ", Zeit_S=Null\n, Punkte_Summe=Null\n, MDruck=Null"),
        {}, error);
}

bool ParticipantCommands::execute(const QString& sql, const QVariantList& params, QString* error)
{
    for (;;) {
        try {
            m_data.query().exec(sql, params);
            return true;
        } catch (const EngineError& failure) {
            // The statement runs as one transaction, so a retry after another station's lock
            // starts it afresh, as a save does.
            const bool locked = failure.isLock();
            if (locked && m_data.retryAfterLock(failure))
                continue;
            if (error)
                *error = locked ? QString() : failure.message();
            return false;
        }
    }
}

bool ParticipantCommands::clearCurrentResults(QString* error)
{
    if (error)
        error->clear();
    bool cleared = false;
    try {
        if (table().state() == Table::State::Browse && !table().edit())
            return false;
        for (const QString& field : {ParticipantColumn::task1, ParticipantColumn::task2, ParticipantColumn::task3,
                 ParticipantColumn::task4, ParticipantColumn::task5, ParticipantColumn::task6, ParticipantColumn::task7,
                 ParticipantColumn::task8, ParticipantColumn::zahl, ParticipantColumn::bicycleCheckPoints,
                 ParticipantColumn::taskPoints, ParticipantColumn::timeMinutes, ParticipantColumn::timeSeconds})
            table().setValue(field, QVariant());
        cleared = table().post();
    } catch (const EngineError&) {
        cleared = false;
    }
    if (!cleared && error)
        *error = QStringLiteral("Datenbankfehler: Die Daten konnten nicht richtig gelöscht werden.");
    return cleared;
}
