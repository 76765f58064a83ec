// TableMaintenance: the server part: listing and making tournaments there, dropping one, and the
// refusal of what only a file has.
#include "TableMaintenance.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/ServerSql.h"
#include "data/engine/TableDefinition.h"

QStringList TableMaintenance::serverTournaments(
    Session& session, const QString& connectionString, const QString& tableName)
{
    // Listing works in no tournament's schema.
    const std::unique_ptr<ServerConnection> connection
        = ServerConnection::open(connectionString, QStringLiteral("pg_catalog"), session, {});
    return ServerSchema::tournaments(*connection, tableName);
}

void TableMaintenance::refuseOnServer(const QString& what) const
{
    throw EngineError(EngineError::InvalidOperation,
        QStringLiteral("%1 gibt es nur für Turniere in einem Datenordner, nicht für das Turnier %2 auf dem Server.")
            .arg(what, m_location.schema));
}

ServerConnection& TableMaintenance::serverConnection()
{
    return static_cast<ServerConnection&>(connection());
}

bool TableMaintenance::createOnServer(
    const TableDefinition& definition, const Properties& properties, const Filling& fill)
{
    if (properties.locale != GermanLocale)
        refuseOnServer(QStringLiteral("Eine andere als die deutsche Sortierung"));
    if (properties.encrypted)
        refuseOnServer(QStringLiteral("Ein Datenbankkennwort"));
    ServerConnection& db = serverConnection();
    QStringList columns;
    for (const FieldDef& field : definition.storedFields())
        columns.append(ServerSchema::columnSql(field));
    // One transaction: a tournament is there whole or not at all.
    db.begin();
    try {
        ServerSchema::createSchema(db);
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table(), columns.join(QStringLiteral(", "))));
        ServerSchema::announceChanges(db, m_tableName);
        writeMeta(db, properties);
        ServerSchema::writeMeta(db, {{QStringLiteral("formatVersion"), CurrentFormatVersion}});
        for (const IndexDef& index : definition.indexes())
            addIndex(index);
        if (fill && !fill(db)) {
            db.rollback();
            return false;
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return true;
}

void TableMaintenance::dropTournament()
{
    if (!m_location.isServer())
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Das Turnier %1 liegt in einem Datenordner, nicht auf dem Server.").arg(m_folder));
    // The exclusive opening first: no station may still work in the schema that goes.
    ServerConnection& db = serverConnection();
    db.execVerbatim(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(ServerSql::quotedName(m_location.schema)));
    release();
}
