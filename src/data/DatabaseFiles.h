#pragma once

#include <QString>
#include <optional>

class Session;

// The files of a tournament database folder as whole files: a consistent copy of a table that
// other stations may have open, the check of a table file before it replaces anything, and the
// restore of the engine's own backup files (".bkp"). Engine errors end here as messages.
class DatabaseFiles
{
public:
    // Copies the table file byte for byte while a read transaction keeps every writer out, so the
    // copy is never torn. False with the reason in *error.
    static bool copyTable(Session& session, const QString& tableFile, const QString& copy, QString* error);
    enum class TableCheck
    {
        Sound,
        Damaged,
        PasswordMissing,
        Foreign,
        Missing
    };
    // Sound when the table file opens with the session's passwords (or one the session's request
    // supplies), passes the full integrity check (every page, record and index entry) and holds
    // the table its name names ("X.dat" holds X); Foreign when it is no table file of this
    // program at all (as one of an older program) or holds other tables; else the reason is in
    // *error. Where only the indexes disagree with the rows (as after a new version of the German
    // order), the indexes are built anew from the rows, which writes the file, and it is checked
    // again.
    static TableCheck checkTable(Session& session, const QString& tableFile, QString* error);
    // The participant table of `folder` as checkTable sees it, and more: Missing when there is no
    // such file or it holds no tables at all; Foreign when "turnierdaten" is no table with the
    // participant table's fields or the program cannot open it.
    static TableCheck checkParticipantTable(Session& session, const QString& folder, QString* error);

    // The kind of the work folder a password change leaves inside a database folder when it is killed.
    static QString passwordWorkKind();

    // The folder an engine backup restores into, named by its description up to the first "#".
    static QString engineBackupDatabaseName(const QString& description);
    // The database name of the engine backup `file`; nullopt when it is no readable backup.
    static std::optional<QString> engineBackupDatabase(Session& session, const QString& file);
    // Writes the tables of the engine backup `file` into `folder`, each a file only its owner
    // may read until it is put in place. False with the reason in *error.
    static bool restoreEngineBackup(Session& session, const QString& file, const QString& folder, QString* error);
};
