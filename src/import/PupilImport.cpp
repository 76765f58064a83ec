#include "PupilImport.h"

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

QString PupilImport::reportedLine(const ReportedRow& reported)
{
    QString line;
    if (reported.sheetRow)
        line = QStringLiteral("Zeile %1").arg(reported.record);
    else
        line = QStringLiteral("Datensatz %1").arg(reported.record);
    QStringList known;
    for (const QString& text : {reported.name, reported.firstName})
        if (!text.isEmpty())
            known << text;
    if (!reported.className.isEmpty())
        known << QStringLiteral("Klasse ") + reported.className;
    if (!known.isEmpty())
        line += QStringLiteral(" (") + known.join(QStringLiteral(", ")) + QLatin1Char(')');
    line += QStringLiteral(": ") + reported.reason;
    if (reported.imported)
        line += QStringLiteral(" (eingelesen)");
    return line;
}

QStringList PupilImport::reportedLines() const
{
    QStringList lines;
    lines.reserve(m_reported.size());
    for (const ReportedRow& reported : m_reported)
        lines << reportedLine(reported);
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

PupilImport::Verdict PupilImport::judge(
    const PupilRow& row, const QString& classFilter, const ParticipantMerge::TextLimits& limits)
{
    Verdict verdict;
    verdict.reason = row.problem.isEmpty() ? skipReason(row.pupil, classFilter) : row.problem;
    if (!verdict.reason.isEmpty())
        return verdict;
    ParticipantMerge::Participant participant = asParticipant(row.pupil);
    if (row.unread.sex)
        verdict.sexNote = row.unread.sex->isEmpty() ? QStringLiteral("ohne Geschlecht")
                                                    : QStringLiteral("Geschlecht \"%1\" nicht lesbar").arg(*row.unread.sex);
    if (row.unread.birthDate)
        verdict.notes << QStringLiteral("Geburtsdatum \"%1\" nicht lesbar").arg(*row.unread.birthDate);
    verdict.notes += limits.shorten(participant);
    verdict.participant = std::move(participant);
    return verdict;
}

PupilImport::ReportedRow PupilImport::reported(
    const PupilRow& row, const Verdict& verdict, bool sheetRow, bool sexNoteAlways)
{
    ReportedRow reported {row.row, row.pupil.name, row.pupil.firstName, row.pupil.className, verdict.reason, sheetRow};
    if (!verdict.participant)
        return reported;
    const ParticipantMerge::Participant& participant = *verdict.participant;
    reported.name = participant.name;
    reported.firstName = participant.firstName;
    reported.className = participant.className;
    reported.imported = true;
    reported.sexUnread = row.unread.sex.has_value();
    QStringList notes;
    if (!verdict.sexNote.isEmpty() && (sexNoteAlways || participant.sex.isEmpty()))
        notes << verdict.sexNote;
    notes += verdict.notes;
    reported.reason = notes.join(QStringLiteral(", "));
    return reported;
}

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
        row.row = source.rowNumber();
        if (step == TableSource::Step::Unreadable) {
            // One record that cannot be read says nothing about the ones after it.
            row.problem = rows.sheetRows ? QStringLiteral("Zeile nicht lesbar") : QStringLiteral("Datensatz nicht lesbar");
        } else if (rows.sheetRows && isBlank(cells)) {
            ++rows.emptyRows;
            continue;
        } else {
            row.unread = row.pupil.fill(cells, sources);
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

CommandResult PupilImport::savingFailed(const QString& reason)
{
    return CommandResult::failed().tell(CommandResult::Notice::Kind::Message,
        QStringLiteral("Die Schülerdaten konnten nicht vollständig gespeichert werden:\r\n\r\n") + reason);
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
    m_reported.clear();
}

CommandResult PupilImport::merge(const Rows& rows, const QString& classFilter)
{
    reset();
    const Progress& progress = m_hooks.progress;
    if (progress.start)
        progress.start(int(rows.pupils.size()));
    ParticipantMerge merge(m_data);
    bool completed = merge.start(int(rows.pupils.size()));
    const ParticipantMerge::TextLimits& limits = merge.limits();
    for (qsizetype i = 0; completed && i < rows.pupils.size(); ++i) {
        const PupilRow& row = rows.pupils.at(i);
        const Verdict verdict = judge(row, classFilter, limits);
        if (!verdict.participant) {
            ++m_counters.skipped;
            m_reported.append(reported(row, verdict, rows.sheetRows, false));
        } else if (merge.save(*verdict.participant)) {
            const ReportedRow imported = reported(row, verdict, rows.sheetRows, false);
            if (!imported.reason.isEmpty())
                m_reported.append(imported);
        } else {
            completed = false;
        }
        if (completed && progress.step)
            progress.step(int(i + 1));
    }
    // What was committed before a fault stays.
    completed = merge.finish() && completed;
    m_counters.inserted = merge.inserted();
    m_counters.updated = merge.updated();
    if (progress.end)
        progress.end();
    if (completed)
        return CommandResult::done();
    // Without a reason the table could not be read, or the user gave up waiting for a lock.
    return merge.failure().isEmpty() ? loopFailed() : savingFailed(merge.failure());
}
