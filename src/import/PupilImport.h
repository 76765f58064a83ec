#pragma once

#include "data/ParticipantMerge.h"
#include "import/PupilRecord.h"
#include "platform/CommandResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

    // One row of the source as a pupil; a row that could not be read at all carries the reason.
    struct PupilRow
    {
        int row = 0;
        PupilRecord pupil;
        QString problem;
        PupilRecord::Unread unread;
    };

    // What becomes of one row: the participant it gives, with what the teacher should know about
    // it, or why it is left out.
    struct Verdict
    {
        std::optional<ParticipantMerge::Participant> participant;
        QString reason; // left out
        QString sexNote; // the sex the file gives cannot be read: "ohne Geschlecht", "Geschlecht "d""
        QStringList notes; // a birth date that cannot be read, texts cut to their field
    };

    // A row of the file the teacher should look at: left out, or imported with something missing
    // or cut.
    struct ReportedRow
    {
        int record = 0; // counted from 1, as the file counts
        QString name;
        QString firstName;
        QString className;
        QString reason;
        bool sheetRow = false; // a line of a sheet ("Zeile") rather than a database record
        bool imported = false;
        bool sexUnread = false; // the sex is the teacher's to choose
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
    // "Zeile 5 (Kraus, Eva, Klasse 4a): ohne Vorname",
    // "Zeile 7 (Lenz, Tom, Klasse 4a): ohne Geschlecht (eingelesen)"
    static QString reportedLine(const ReportedRow& reported);
    // Why the pupil is left out before the texts are measured; empty for a pupil to import.
    static QString skipReason(const PupilRecord& pupil, const QString& classFilter);
    static Verdict judge(const PupilRow& row, const QString& classFilter, const ParticipantMerge::TextLimits& limits);
    // The row as the teacher sees it listed: with its reason when left out, its notes when
    // imported; in the preview, `sexNoteAlways` names a sex that cannot be read even when chosen.
    static ReportedRow reported(const PupilRow& row, const Verdict& verdict, bool sheetRow, bool sexNoteAlways);

    // Every row the source gives, to its end. False with `error` when the source broke off.
    static bool readRows(TableSource& source, const PupilRecord::Sources& sources, Rows& rows, QString* error);
    // An import loop that could not read on, with what is wrong below the message when it is known.
    static CommandResult loopFailed(const QString& reason = {});
    // An import loop that could not save a pupil, the engine's reason below.
    static CommandResult savingFailed(const QString& reason);

    // "Daten einlesen" around an import loop: deletes the existing participants first when
    // `offerDelete` and the hook confirms, runs the loop on the database opened again when
    // `runLoop`, reopens it so that every view sees the new records, and adds the summary to
    // what the loop reported.
    ReadResult readData(bool offerDelete, bool runLoop, const std::function<CommandResult()>& loop);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Merges the usable pupils, counts and lists the others, and lists those imported with
    // something missing or cut. Failed when the participant table could not be read or a
    // participant not saved, with the reason; what was committed before stays and is counted.
    CommandResult merge(const Rows& rows, const QString& classFilter);
    // Forgets the counters and the list of the last merge.
    void reset();

    const Counters& counters() const { return m_counters; }
    // The rows left out and those imported with a note, in the file's order.
    const QList<ReportedRow>& reported() const { return m_reported; }
    QStringList reportedLines() const;

private:

    TournamentData& m_data;
    Hooks m_hooks;
    Counters m_counters;
    QList<ReportedRow> m_reported;
};
