#include "TournamentLists.h"

#include "data/FailureText.h"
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

CommandResult TournamentLists::loadDistinct(const QString& field, QStringList& values, int* empty) const
{
    if (!m_database.isConnected()) {
        values.clear();
        if (empty)
            *empty = 0;
        return CommandResult::done();
    }
    // The field name comes from the fixed table definition, never from outside.
    const QString column = TableDefinition::quoted(field);
    try {
        const ListRows result
            = m_query.select(QStringLiteral("SELECT %1, COUNT(*)\nFROM turnierdaten\nGROUP BY %1\nORDER BY %1").arg(column));
        QStringList read;
        int without = 0;
        for (const QVariantList& row : result.rows) {
            const QString value = row.value(0).toString();
            if (value.trimmed().isEmpty())
                without += row.value(1).toInt();
            if (!value.isEmpty())
                read.append(value);
        }
        values = read;
        if (empty)
            *empty = without;
        return CommandResult::done();
    } catch (...) {
        return CommandResult::failed(FailureText::reading(std::current_exception()));
    }
}

CommandResult TournamentLists::loadClasses()
{
    return loadDistinct(ParticipantColumn::className, m_classes);
}

CommandResult TournamentLists::loadSchools()
{
    return loadDistinct(ParticipantColumn::school, m_schools);
}

CommandResult TournamentLists::loadGroups()
{
    return loadDistinct(ParticipantColumn::group, m_groups, &m_ungrouped);
}

std::optional<ListRows> TournamentLists::load(const QString& sql, QString* error) const
{
    return load(sql, {}, error);
}

// `error` is written only on failure; a query without hits returns a value with no rows, not
// nullopt.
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
