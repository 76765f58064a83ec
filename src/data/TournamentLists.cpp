#include "TournamentLists.h"

#include "data/ParticipantColumn.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Query.h"
#include "data/engine/TableDefinition.h"

TournamentLists::TournamentLists(const Database& database, const Query& query)
    : m_database(database)
    , m_query(query)
{
}

QStringList TournamentLists::distinctValues(const QString& field) const
{
    QStringList values;
    if (!m_database.isConnected())
        return values;
    // The field name comes from the fixed table definition, never from outside.
    const QString column = TableDefinition::quoted(field);
    try {
        const ListRows result
            = m_query.select(QStringLiteral("SELECT %1\nFROM turnierdaten\nGROUP BY %1\nORDER BY %1").arg(column));
        for (const QVariantList& row : result.rows) {
            const QString value = row.value(0).toString();
            if (!value.isEmpty())
                values.append(value);
        }
    } catch (const EngineError&) {
        // The list keeps what was read before the error.
    }
    return values;
}

void TournamentLists::loadClasses()
{
    m_classes = distinctValues(ParticipantColumn::className);
}

void TournamentLists::loadSchools()
{
    m_schools = distinctValues(ParticipantColumn::school);
}

void TournamentLists::loadGroups()
{
    m_groups = distinctValues(ParticipantColumn::group);
}

std::optional<ListRows> TournamentLists::load(const QString& sql, QString* error) const
{
    return load(sql, {}, error);
}

std::optional<ListRows> TournamentLists::load(const QString& sql, const QVariantList& params, QString* error) const
{
    try {
        return m_query.select(sql, params);
    } catch (const EngineError& failure) {
        if (error)
            *error = failure.message();
        return std::nullopt;
    }
}
