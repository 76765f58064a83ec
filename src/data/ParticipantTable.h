#pragma once

#include "data/engine/TableDefinition.h"

#include <QString>

class Session;
struct DatabaseLocation;

// The table "turnierdaten": one record per participant, in every database folder.
class ParticipantTable
{
public:
    static QString tableName() { return QStringLiteral("turnierdaten"); }
    static QString fileName() { return QStringLiteral("turnierdaten.dat"); }
    // The user version a table gets when its password changes.
    static constexpr qint16 userMajorVersion = 1;
    static constexpr qint16 userMinorVersion = 0;
    // The 32 stored fields in stored order, then the calculated NameVorname; the primary index on
    // Startnummer and ixName, ixKlasse, ixGruppe.
    static const TableDefinition& definition();

    // The empty table of a new database: German collation, user version 1.0, no password.
    static void createFile(const QString& folder, Session& session);
    // The same in a folder or as a new tournament on a server.
    static void create(const DatabaseLocation& location, Session& session);
    // The engine steps of a table rebuild: format upgrade, repair, the field Zahl when it is
    // missing, German locale, and the four indexes built anew. False when the folder has no
    // table file; engine errors are thrown on with the table as far as it got.
    static bool rebuild(const QString& folder, Session& session);
    // Compacts the table file; false when the folder has no table file.
    static bool optimize(const QString& folder, Session& session);
};
