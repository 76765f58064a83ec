#pragma once

#include "dbadmin/BackupArchive.h"

#include <QString>

class Session;
class ZipReader;

// The restore command: a backup archive (".zip", ".kwz") or an engine backup (".bkp") back into
// the data folder. An archive is checked whole before anything is touched (every entry inside the
// one database folder, no links, sizes within bounds), extracted into a temporary folder inside
// the data folder, its tables checked, and only then put in place; the database it replaces is
// moved aside under its name + "_Alt_" + the time. Whatever fails or is cancelled before that
// leaves the data folder as it was.
class DatabaseRestore
{
public:
    enum class Outcome { Restored, NotUsable, Declined, WrongComment, Refused, Damaged, Cancelled, Failed };
    // The command line's arguments are the confirmation; the window asks.
    enum class Confirmation { Ask, Given };

    DatabaseRestore(Session& session, ArchiveProgress progress);

    // The open dialog for a backup file, starting in the backup folder; empty when cancelled.
    static QString chooseFile();
    Outcome run(const QString& file, Confirmation confirmation = Confirmation::Ask);
    // The database named by the archive, and where the database it replaced was moved to (empty
    // when there was none).
    QString database() const { return m_database; }
    QString oldCopy() const { return m_oldCopy; }

private:
    Outcome restoreArchive(const QString& file, Confirmation confirmation);
    bool confirm(const QString& file, const QString& database) const;
    Outcome checkEntries(ZipReader& reader) const;
    Outcome extract(ZipReader& reader, const QString& folder);
    Outcome checkTables(const QString& folder) const;
    Outcome putInPlace(const QString& restored);
    void report(bool cancelled) const;

    Session& m_session;
    ArchiveProgress m_progress;
    QString m_database;
    QString m_oldCopy;
};
