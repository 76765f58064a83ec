#pragma once

#include "dbadmin/BackupArchive.h"
#include "platform/CommandResult.h"

#include <QString>

#include <functional>

class ProgramEnvironment;
class Session;
class WorkFolder;
class ZipReader;

// The restore command: a backup archive (".zip", ".kwz") or an engine backup (".bkp") back into
// the data folder. An archive is checked whole before anything is touched (every entry inside the
// one database folder, no links, sizes within bounds); then either kind is written into a work
// folder inside the data folder, its tables checked (the participant table there, of its fields,
// opening as the program opens it, passing the full integrity check), and only then put in place;
// the database it replaces is moved aside under its name + "_Alt_" + the time. A restore always
// goes to the data folder, also while the run's tournament is on a server (which it leaves alone). Whatever fails or
// is cancelled before that leaves the data folder as it was. The progress's step gets the texts
// of the wait window.
class DatabaseRestore
{
public:
    enum class Outcome { Restored, NotUsable, Declined, WrongComment, Refused, Damaged, Foreign, Cancelled, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        CommandResult report;
    };
    // Whether the archive `file` is to restore `database`, decided once the archive has named it
    // and before anything is extracted: the window asks, the command line's arguments have
    // decided it before (given()).
    using Confirmation = std::function<bool(const QString& file, const QString& database)>;
    static Confirmation given();

    DatabaseRestore(Session& session, const ProgramEnvironment& environment, ArchiveProgress progress);

    // Restores from `file` (a path, never empty). An engine backup needs no confirmation.
    Result run(const QString& file, const Confirmation& confirmation);
    // The database named by the archive, and where the database it replaced was moved to (empty
    // when there was none).
    QString database() const { return m_database; }
    QString oldCopy() const { return m_oldCopy; }

    // The hidden work folders of restores in the data folder: ".<workKind()>-XXXXXX".
    static QString workKind() { return QStringLiteral("Wiederherstellung"); }
    // Finishes the restore a killed process left in `workFolder` when it had begun to put the
    // restored database in place; the database's name then, else empty (nothing to finish).
    static QString finishInterrupted(const QString& dataFolder, const QString& workFolder);

private:
    Outcome restoreArchive(const QString& file, const Confirmation& confirmation);
    Outcome restoreEngineBackup(const QString& file);
    Outcome checkEntries(ZipReader& reader);
    Outcome extract(ZipReader& reader, const QString& folder);
    Outcome checkTables(const QString& folder);
    Outcome putInPlace(WorkFolder& work, const QString& restored);
    Outcome fail(Outcome outcome, const QString& error);
    Prompter::TaskDialog reportDialog(bool cancelled) const;

    Session& m_session;
    const ProgramEnvironment& m_environment;
    ArchiveProgress m_progress;
    QString m_database;
    QString m_oldCopy;
    CommandResult m_report;
};
