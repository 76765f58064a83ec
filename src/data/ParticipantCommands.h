#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

class EngineError;
class Table;
class TournamentData;

// The commands on the participants of the open tournament that go beyond one save: recalculating
// every record, finding and ordering, clearing results and whole classes. Engine errors end here.
class ParticipantCommands
{
public:
    explicit ParticipantCommands(TournamentData& data);

    // Saves every record under the current filter again, so that its group and sums follow the
    // current rules and tournament year. False when another station's lock was not waited for, a
    // record could not be put into edit state or saved, or the database failed; then what to tell
    // the user is in *failure. Without a tournament year (settings file missing or damaged)
    // nothing is saved.
    bool recalculateAll(QString* failure = nullptr);
    // Recalculates every participant for the tournament date, which is stored only once every
    // record has been saved again. Before the first record changes, the settings file records
    // that a recalculation for that date has begun; whatever ends the walk early (a full disk, a
    // crash) leaves the old date and that mark, so that the next open can say the recalculation is
    // unfinished. On failure the settings in memory stay as they are stored.
    bool recalculateForDate(const QDate& date, QString* failure = nullptr);
    static QString unstoredDateMessage()
    {
        return QStringLiteral("Das Turnierdatum kann nicht gespeichert werden; die Neuberechnung wird nicht "
                              "ausgeführt.\r");
    }
    // What an open of a tournament with an unfinished recalculation tells, before the front end
    // offers to finish it.
    static QString unfinishedMessage(const QDate& date);
    static QString missingYearMessage()
    {
        return QStringLiteral("Die Neuberechnung wurde nicht ausgeführt: Für dieses Turnier ist kein gültiges "
                              "Turnierdatum gespeichert, ohne Turnierjahr können die Altersgruppen nicht bestimmt "
                              "werden. Bitte geben Sie das Turnierdatum an.");
    }
    // What the recalculation command says once every record was saved again.
    static QString recalculationDone() { return QStringLiteral("Neuberechnung wurde durchgeführt."); }

    enum class SearchResult
    {
        Found,
        NotFound,
        InvalidValue
    };
    // Moves to the first participant whose name begins with the text in any case, else to the one
    // with that start number (with `numberPrefix`, the first whose start number begins with it). A
    // text that is no start number is an invalid value; `error` then holds the engine's message.
    SearchResult findParticipant(const QString& text, bool numberPrefix, QString* error = nullptr);
    // Clears the results of the current participant (points, sums, times) and saves the record.
    // False when that failed; `error` then holds what to tell the user, and stays empty when the
    // record could not be put into edit state (the report hook has told why).
    bool clearCurrentResults(QString* error);
    // Deletes every participant of the class, also outside the current filter; an empty class
    // means the participants without one. The participant table is not refreshed. While another
    // station holds the lock the tournament data's lock hook decides whether to try again; giving
    // up ends in false with an empty `error`.
    bool clearClass(const QString& className, QString* error);
    // Empties every result and the values derived from them; names, classes and groups stay. The
    // participant table is not refreshed. A lock is handled as in clearClass().
    bool clearAllResults(QString* error);

    // Shows the participants in the order of the index (empty: by start number) from the first
    // on. False with the engine's message in `error` when they could not be read so; the order
    // then stays as it was.
    bool sortParticipants(const QString& indexName, QString* error);

private:
    Table& table();
    // The walk of recalculateAll(); engine errors of the database as a whole are thrown on.
    bool saveEveryRecord(QString* failure);
    // Whether a failed save is about that record alone, so that the others can still be saved.
    static bool concernsOneRecord(const EngineError& error);
    // Runs a statement on the whole table, trying again on another station's lock as the lock hook
    // decides; false when it failed (the engine's message in *error) or the user gave up waiting.
    bool execute(const QString& sql, const QVariantList& params, QString* error);

    TournamentData& m_data;
};
