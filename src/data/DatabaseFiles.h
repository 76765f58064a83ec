#pragma once

#include <QString>

class Session;

// The files of a tournament database folder as whole files: a consistent copy of a table that
// other stations may have open. Engine errors end here as messages.
class DatabaseFiles
{
public:
    // Copies the table file byte for byte while a read transaction keeps every writer out, so the
    // copy is never torn. False with the reason in *error.
    static bool copyTable(Session& session, const QString& tableFile, const QString& copy, QString* error);
};
