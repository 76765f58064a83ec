#pragma once

#include "data/engine/DatabaseLocation.h"
#include "platform/CommandResult.h"

#include <QString>

class TournamentData;

// The maintenance of a database's table file: rebuild, optimize and the password. Kept apart from
// opening and editing, which share nothing with it.
class TournamentMaintenance
{
public:
    explicit TournamentMaintenance(TournamentData& data);

    // Rebuilds (format, repair with a damaged file's salvage, missing fields, locale, indexes) or
    // compacts the table of a database folder; the database is closed first and stays closed.
    // Failed with the engine's message when the step failed, Refused for a folder without a
    // table file.
    CommandResult rebuildTable(const QString& folder);
    CommandResult optimizeDatabase(const QString& folder);
    // Protects the current database's table with the password, changes it, or (empty) removes
    // it, with the password of this run as the old one. The database is closed first and stays
    // closed. The result says how it ended; the table keeps its old password when it failed.
    // Takes the pupils out of the table of a database folder in one transaction: the start number
    // stands for the name ("Teilnehmer", first name the number), birth year, street, postcode,
    // town and phone are emptied; sex, classes, schools, groups and every result stay, and the
    // groups are not derived again. Then the file is rewritten, so that no old value survives in
    // free pages or the journal. The database is closed first and stays closed. Done with the
    // number of participants in the message; Refused for a folder without a table file.
    CommandResult anonymise(const QString& folder);
    // The same for a tournament on a server, in its schema there (whose VACUUM keeps no old row
    // either); Refused when the server holds no such tournament.
    CommandResult anonymise(const DatabaseLocation& location);
    // Drops the schema of a tournament on a server, exclusively opened: Failed with the server's
    // message (another station still working in it, no right to drop it), and then nothing is gone.
    CommandResult deleteFromServer(const DatabaseLocation& location);
    static QString anonymousSurname() { return QStringLiteral("Teilnehmer"); }

    CommandResult setDatabasePassword(const QString& password);
    static QString passwordChanged() { return QStringLiteral("Das Datenbank-Kennwort wurde geändert."); }
    static QString passwordChangeFailed() { return QStringLiteral("Fehler beim Ändern des Datenbank-Kennworts"); }

private:
    TournamentData& m_data;
};
