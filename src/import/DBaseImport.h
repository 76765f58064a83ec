#pragma once

#include "import/DBaseReader.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class PupilRecord;

// Reads the pupils of a dBase file exported by a school program into the participant table of
// the open tournament database: a participant of the same name (in any case) is updated, every
// other usable pupil appended. Every record is saved through the table, so the scoring
// derivation runs as for any other save.
class DBaseImport
{
public:
    struct Counters
    {
        int inserted = 0;
        int updated = 0;
        int skipped = 0;
    };

    // What the import asks of its window; each may be left empty (OEM, no progress shown).
    struct Hooks
    {
        std::function<DBaseReader::CodePage()> askCodePage;
        std::function<void(int maximum)> progressStart;
        std::function<void(int value)> progress;
        std::function<void()> progressEnd;
    };

    // The class filter that takes every class.
    static QString allClasses() { return QStringLiteral("<alle>"); }
    // Where school programs keep their exports: the last of them that exists is where the open
    // dialog starts when no file is remembered.
    static QStringList defaultFolders();
    static QString defaultFolder(const std::function<bool(const QString& folder)>& exists);
    // The menu entry for the maker's other programs imports nothing; it says how to go about it.
    static void showOtherProgramsNotice();
    static QString summary(const Counters& counters);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Of the last import loop; kept when a later command could not run it.
    const Counters& counters() const { return m_counters; }
    // Whether the last "Daten einlesen" read its whole file.
    bool completed() const { return m_completed; }

    // "Daten einlesen": deletes the existing participants first when asked to and confirmed,
    // imports into the database opened again, reopens it so that every view sees the new
    // records, and shows the summary. True when the participants may have changed.
    bool readData(const QString& file, const QString& classFilter, bool deleteExisting);
    // The import loop on the open database. False after a fault, which it reports; what was
    // saved before the fault stays.
    bool importFile(const QString& file, const QString& classFilter);

private:
    // The longest texts the participant table takes, looked up once per import.
    struct FieldLengths
    {
        int name = 0;
        int vorname = 0;
        int klasse = 0;
    };
    static FieldLengths fieldLengths();

    bool importRecords(DBaseReader& reader, const QString& classFilter);
    bool isUsable(const PupilRecord& pupil, const QString& classFilter) const;
    bool save(const PupilRecord& pupil);

    Hooks m_hooks;
    Counters m_counters;
    bool m_completed = false;
    FieldLengths m_lengths;
    // Participants by folded name: their start number and their row in start-number order.
    struct Known
    {
        qint64 id;
        int row;
    };
    QHash<QString, Known> m_known;
    int m_rows = 0;
};
