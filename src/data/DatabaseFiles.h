#pragma once

#include "platform/CommandResult.h"

#include <QString>

#include <functional>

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
    enum class TableCheck { Sound, Damaged, PasswordMissing, Foreign };
    // Sound when the table file opens with the session's passwords (or one the session's request
    // supplies), every page and record of it reads and it holds the table its name names ("X.dat"
    // holds X); Foreign when it is no table file of this program at all (as one of an older
    // program) or holds other tables; else the reason is in *error. Whether the
    // indexes agree with the rows is not asked: that takes ten times as long with the German
    // order, and an index that disagrees (as after a new version of the collation) is mended
    // by the repair without loss, so it is no reason to refuse data that reads.
    static TableCheck checkTable(Session& session, const QString& tableFile, QString* error);

    // The folder an engine backup restores into, named by its description up to the first "#".
    static QString engineBackupDatabaseName(const QString& description);
    // Restores the engine backup `file` into its database folder below `dataFolder`; the result
    // says why when that failed. Tables of the same name in that folder are replaced. `step` gets
    // the text of the wait window while the tables are written; the caller hides it afterwards.
    static CommandResult restoreEngineBackup(Session& session, const QString& file, const QString& dataFolder,
        const std::function<void(const QString& text)>& step);
};
