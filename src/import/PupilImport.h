#pragma once

#include "import/PupilRecord.h"
#include "platform/CommandResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TableSource;
class TournamentData;

// The import of pupils, whatever file they come from: every row of a table source is read into a
// pupil first, so that a file that breaks off changes nothing; then each usable pupil is merged
// into the participant table of the open tournament (a participant of the same name, in any
// case, is updated, anyone else appended; see ParticipantMerge).
class PupilImport
{
public:
    struct Counters
    {
        int inserted = 0;
        int updated = 0;
        int skipped = 0;
    };

    // A pupil of the file left out, with the reason.
    struct SkippedRecord
    {
        int record = 0; // counted from 1, as the file counts
        QString name;
        QString firstName;
        QString className;
        QString reason;
        bool sheetRow = false; // a line of a sheet ("Zeile") rather than a database record
    };

    // One row of the source as a pupil; a row that could not be read, or whose date or sex
    // could not be read, carries the reason.
    struct PupilRow
    {
        int row = 0;
        PupilRecord pupil;
        QString problem;
    };

    struct Rows
    {
        QList<PupilRow> pupils;
        int emptyRows = 0; // blank lines of a sheet, left out without a word
        bool sheetRows = false;
    };

    struct Progress
    {
        std::function<void(int maximum)> start;
        std::function<void(int value)> step;
        std::function<void()> end;
    };

    // What "Daten einlesen" leaves to the window that runs it; each may be left empty.
    struct Hooks
    {
        // Whether the participants there are deleted first; asked only when the caller offers
        // it and the file can be read. Empty: nothing is deleted.
        std::function<bool()> confirmDeleteExisting {};
        // True before the import loop, false after it, e.g. for the hourglass.
        std::function<void(bool working)> busy {};
        Progress progress {};
    };

    // What "Daten einlesen" did: whether the participants may have changed, and what the user is
    // told, the summary last. The outcome is Done only when the import loop went through.
    struct ReadResult
    {
        bool changed = false;
        CommandResult report;
    };

    explicit PupilImport(TournamentData& data);

    // The class filter that takes every class.
    static QString allClasses() { return QStringLiteral("<alle>"); }
    static QString summary(const Counters& counters);
    // A count as the preview and the summary print it: "1  neuer Teilnehmer", "2  neue Teilnehmer".
    static QString counted(int count, const QString& one, const QString& several);
    // "Datensatz 5 (Kraus, Eva, Klasse 4a-bio1): Klasse länger als 6 Zeichen"
    static QString skippedLine(const SkippedRecord& skipped);
    // Why the pupil is left out before the texts are measured; empty for a pupil to import.
    static QString skipReason(const PupilRecord& pupil, const QString& classFilter);

    // Every row the source gives, to its end. False with `error` when the source broke off.
    static bool readRows(TableSource& source, const PupilRecord::Sources& sources, Rows& rows, QString* error);
    // An import loop that broke off, with what is wrong below the message when it is known.
    static CommandResult loopFailed(const QString& reason = {});

    // "Daten einlesen" around an import loop: deletes the existing participants first when
    // `offerDelete` and the hook confirms, runs the loop on the database opened again when
    // `runLoop`, reopens it so that every view sees the new records, and adds the summary to
    // what the loop reported.
    ReadResult readData(bool offerDelete, bool runLoop, const std::function<CommandResult()>& loop);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Merges the usable pupils; counts and lists the others. False when the participant table
    // could not be read or a participant not saved; what was saved before stays.
    bool merge(const Rows& rows, const QString& classFilter);
    // Forgets the counters and the list of the last merge.
    void reset();

    const Counters& counters() const { return m_counters; }
    const QList<SkippedRecord>& skipped() const { return m_skipped; }
    QStringList skippedLines() const;

private:
    void skip(const PupilRow& row, bool sheetRow, const QString& reason);

    TournamentData& m_data;
    Hooks m_hooks;
    Counters m_counters;
    QList<SkippedRecord> m_skipped;
};
