#pragma once

#include "import/DBaseReader.h"
#include "import/PupilImport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TournamentData;

// Reads the pupils of a dBase file exported by a school program into the participant table of
// the open tournament database: a participant of the same name (in any case) is updated, every
// other usable pupil appended (see ParticipantMerge).
class DBaseImport
{
public:
    using Counters = PupilImport::Counters;
    using ReportedRow = PupilImport::ReportedRow;

    // What the import leaves to its window; each may be left empty (OEM, nothing deleted, no
    // hourglass, no progress shown).
    struct Hooks
    {
        // Nothing when the user cancelled: then nothing is imported.
        std::function<std::optional<DBaseReader::CodePage>()> askCodePage {};
        // The delete decision, taken after the character set, the hourglass and the progress.
        PupilImport::Hooks import {};
    };

    explicit DBaseImport(TournamentData& data);

    // The class filter that takes every class.
    static QString allClasses() { return PupilImport::allClasses(); }
    // Where school programs keep their exports: the last of them that exists is where the open
    // dialog starts when no file is remembered.
    static QStringList defaultFolders();
    static QString defaultFolder(const std::function<bool(const QString& folder)>& exists);
    // The menu entry for the maker's other programs imports nothing; this says how to go about it.
    static QString otherProgramsNotice();
    static QString summary(const Counters& counters) { return PupilImport::summary(counters); }

    void setHooks(Hooks hooks);
    // Of the last import loop; kept when a later command could not run it.
    const Counters& counters() const { return m_pupils.counters(); }
    // Every record the last import loop left out or imported with a text cut, in the file's
    // order; kept as the counters are.
    const QList<ReportedRow>& reported() const { return m_pupils.reported(); }
    QStringList reportedLines() const { return m_pupils.reportedLines(); }
    // Whether the last "Daten einlesen" went through its file to the end; what it left out, an
    // unreadable record included, is in reported().
    bool completed() const { return m_completed; }

    // "Daten einlesen": asks for the character set, deletes the existing participants first
    // when asked to and confirmed, imports into the database opened again, reopens it so that
    // every view sees the new records, and reports the summary. A cancelled character set ends
    // it before anything is touched, with the outcome Cancelled and nothing to tell.
    PupilImport::ReadResult readData(const QString& file, const QString& classFilter, bool deleteExisting);
    // The import loop on the open database. Failed after a fault, which the result names; what
    // was saved before the fault stays. A file the reader refuses writes nothing.
    CommandResult importFile(const QString& file, const QString& classFilter, DBaseReader::CodePage codePage);

private:
    CommandResult importRecords(DBaseReader& reader, const QString& classFilter);

    std::function<std::optional<DBaseReader::CodePage>()> m_askCodePage;
    PupilImport m_pupils;
    bool m_completed = false;
};
