/*
 * Carries pupils from a table source into the participant table. readRows collects the source's
 * rows first, each with a problem text if it could not be used; merge then goes through them,
 * saves the usable ones and records the rest with a reason. readData is the frame around an import
 * loop given by the caller: it deletes the existing participants if confirmed, opens the database,
 * runs the loop, reopens the database and builds the report. The counters and the skipped list are
 * reset only when merge starts, and summary and skippedLines present them.
 */
#include "PupilImport.h"

#include "data/ParticipantMerge.h"
#include "data/TournamentData.h"
#include "import/TableSource.h"

namespace {
ParticipantMerge::Participant asParticipant(const PupilRecord& pupil)
{
    ParticipantMerge::Participant participant {pupil.name, pupil.firstName, pupil.className, pupil.sex, {}};
    // Only the year of birth is handed on, 2012 for 17 May 2012; without a valid date birthYear
    // stays as it was initialised.
    if (pupil.birthDate.isValid())
        participant.birthYear = pupil.birthDate.year();
    return participant;
}

bool isBlank(const QStringList& cells)
{
    for (const QString& cell : cells)
        if (!cell.trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

PupilImport::PupilImport(TournamentData& data)
    : m_data(data)
{
}

QString PupilImport::summary(const Counters& counters)
{
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Datenimport abgeschlossen:\r\n\r\n")
        + counted(counters.inserted, QStringLiteral("Datensatz eingefügt"), QStringLiteral("Datensätze eingefügt"))
        + lineEnd
        + counted(counters.updated, QStringLiteral("Datensatz aktualisiert"), QStringLiteral("Datensätze aktualisiert"))
        + lineEnd
        + counted(counters.skipped, QStringLiteral("unbrauchbarer Datensatz ausgelassen"),
            QStringLiteral("unbrauchbare Datensätze ausgelassen"))
        + lineEnd;
}

// Only 1 takes the singular; 0 is followed by the plural form.
QString PupilImport::counted(int count, const QString& one, const QString& several)
{
    return QString::number(count) + QStringLiteral("  ") + (count == 1 ? one : several);
}

QString PupilImport::skippedLine(const SkippedRecord& skipped)
{
    QString line;
    if (skipped.sheetRow)
        line = QStringLiteral("Zeile %1").arg(skipped.record);
    else
        line = QStringLiteral("Datensatz %1").arg(skipped.record);
    // Only what is known goes into the brackets, and without any of it they are left out: "Zeile 7
    // (Klasse 5a): ohne Name", but "Datensatz 5: Datensatz nicht lesbar".
    QStringList known;
    for (const QString& text : {skipped.name, skipped.firstName})
        if (!text.isEmpty())
            known << text;
    if (!skipped.className.isEmpty())
        known << QStringLiteral("Klasse ") + skipped.className;
    if (!known.isEmpty())
        line += QStringLiteral(" (") + known.join(QStringLiteral(", ")) + QLatin1Char(')');
    return line + QStringLiteral(": ") + skipped.reason;
}

QStringList PupilImport::skippedLines() const
{
    QStringList lines;
    lines.reserve(m_skipped.size());
    for (const SkippedRecord& skipped : m_skipped)
        lines << skippedLine(skipped);
    return lines;
}

// An empty result means the pupil can be used. The class is tested first, so a nameless pupil of
// another class is reported as outside the chosen class. The comparison respects case.
QString PupilImport::skipReason(const PupilRecord& pupil, const QString& classFilter)
{
    if (classFilter != allClasses() && pupil.className != classFilter)
        return QStringLiteral("nicht in der gewählten Klasse");
    if (pupil.name.isEmpty())
        return QStringLiteral("ohne Name");
    if (pupil.firstName.isEmpty())
        return QStringLiteral("ohne Vorname");
    return {};
}

// False only when the source fails as a whole; rows then holds what was read up to there, and the
// source's message goes to error unless that is null.
bool PupilImport::readRows(TableSource& source, const PupilRecord::Sources& sources, Rows& rows, QString* error)
{
    rows = {};
    rows.sheetRows = !source.countsRecords();
    if (source.expectedRows() > 0)
        rows.pupils.reserve(source.expectedRows());
    QStringList cells;
    for (;;) {
        const TableSource::Step step = source.next(cells);
        if (step == TableSource::Step::End)
            return true;
        if (step == TableSource::Step::Failed) {
            if (error)
                *error = source.errorString();
            return false;
        }
        PupilRow row;
        // Taken right after next(), because the number belongs to the row just read, also when it
        // was unreadable.
        row.row = source.rowNumber();
        if (step == TableSource::Step::Unreadable) {
            // One record that cannot be read says nothing about the ones after it.
            row.problem = rows.sheetRows ? QStringLiteral("Zeile nicht lesbar") : QStringLiteral("Datensatz nicht lesbar");
        } else if (rows.sheetRows && isBlank(cells)) {
            // Blank rows of a sheet are only counted. A blank dBase record is a real record and
            // goes on to fill.
            ++rows.emptyRows;
            continue;
        } else {
            row.problem = row.pupil.fill(cells, sources);
        }
        rows.pupils.append(std::move(row));
    }
}

// A reason follows after a blank line; an empty one leaves the sentence alone.
CommandResult PupilImport::loopFailed(const QString& reason)
{
    CommandResult result;
    result.outcome = CommandResult::Outcome::Failed;
    QString text = QStringLiteral("Datenbank konnte nicht geöffnet werden.");
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n\r\n") + reason;
    return result.tell(CommandResult::Notice::Kind::Message, text);
}

// The report starts as failed and gets another outcome only from the loop, which is called only
// when the database is open and runLoop is set. read.changed tells whether the participants may
// have changed.
PupilImport::ReadResult PupilImport::readData(bool offerDelete, bool runLoop, const std::function<CommandResult()>& loop)
{
    ReadResult read;
    // Unless the loop runs and goes through: without a database or a file nothing is imported.
    read.report.outcome = CommandResult::Outcome::Failed;
    Participants& participants = m_data.participants();
    participants.disableControls();
    // What opening the database has to say comes before the import's own report.
    QList<CommandResult::Notice> opening;
    // The hook is tested before it is called, because calling an empty std::function throws.
    // Without it nothing is deleted.
    if (offerDelete && m_hooks.confirmDeleteExisting && m_hooks.confirmDeleteExisting()) {
        const CommandResult emptied = m_data.emptyDatabase();
        read.changed = emptied.succeeded();
        opening += emptied.notices;
    }
    opening += m_data.openDatabase(false).notices;
    if (m_data.isOpen() && runLoop) {
        if (m_hooks.busy)
            m_hooks.busy(true);
        read.report = loop();
        if (m_hooks.busy)
            m_hooks.busy(false);
        // Set even after a failed loop, since records saved before the fault stay in the database.
        read.changed = true;
    }

    m_data.closeDatabase();
    // Puts the notices in the order of events: emptying and first opening, then the import, then
    // the reopening.
    read.report.notices = opening + read.report.notices + m_data.openDatabase(false).notices;
    participants.enableControls();
    m_data.moveToFirstParticipant();
    read.report.tell(CommandResult::Notice::Kind::Message, summary(m_counters), true);
    return read;
}

void PupilImport::reset()
{
    m_counters = {};
    m_skipped.clear();
}

// Expects an open database. Progress is reported for skipped rows as well, so a run without a
// fault ends at the number given to progress.start.
bool PupilImport::merge(const Rows& rows, const QString& classFilter)
{
    reset();
    const Progress& progress = m_hooks.progress;
    if (progress.start)
        progress.start(int(rows.pupils.size()));
    ParticipantMerge merge(m_data);
    // Once this is false no further row is saved, but merge.finish() is still called below: it
    // stands on the left of the &&, and swapping the operands would leave it out after a fault.
    bool completed = merge.start(int(rows.pupils.size()));
    for (qsizetype i = 0; completed && i < rows.pupils.size(); ++i) {
        const PupilRow& row = rows.pupils.at(i);
        const ParticipantMerge::Participant participant = asParticipant(row.pupil);
        // The first reason found counts: a problem from reading, then the filter and the missing
        // names, then the length. A row whose saving fails is not listed as skipped; it ends the
        // loop.
        QString reason = row.problem;
        if (reason.isEmpty())
            reason = skipReason(row.pupil, classFilter);
        // A text longer than its field would be cut.
        if (reason.isEmpty())
            reason = merge.lengthProblem(participant);
        if (!reason.isEmpty())
            skip(row, rows.sheetRows, reason);
        else if (!merge.save(participant))
            completed = false;
        if (completed && progress.step)
            progress.step(int(i + 1));
    }
    // What was saved before a fault stays.
    completed = merge.finish() && completed;
    m_counters.inserted = merge.inserted();
    m_counters.updated = merge.updated();
    if (progress.end)
        progress.end();
    return completed;
}

// Counter and list grow together here, so the number in the summary matches the number of skipped
// lines.
void PupilImport::skip(const PupilRow& row, bool sheetRow, const QString& reason)
{
    ++m_counters.skipped;
    const PupilRecord& pupil = row.pupil;
    m_skipped.append({row.row, pupil.name, pupil.firstName, pupil.className, reason, sheetRow});
}
