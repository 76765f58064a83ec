#pragma once

#include "data/ListRows.h"
#include "platform/CommandResult.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;
class Query;

// What the open tournament offers to choose from and to print: the distinct classes, schools and
// groups, kept as last loaded, and the rows of a list read all at once. Engine errors end here.
class TournamentLists
{
public:
    TournamentLists(const Database& database, const Query& query);

    // The distinct values of the open database, as last loaded; empty text is left out.
    const QStringList& classes() const { return m_classes; }
    const QStringList& schools() const { return m_schools; }
    const QStringList& groups() const { return m_groups; }
    // Participants in no group, as last loaded with the groups: those whose sex is not known.
    int ungrouped() const { return m_ungrouped; }
    // Each fails with the German reason when the participants cannot be read, keeping the list
    // as it was.
    CommandResult loadClasses();
    CommandResult loadSchools();
    CommandResult loadGroups();

    // The rows of a list to be printed or exported; empty with the engine's message in `error`
    // when the query could not run.
    std::optional<ListRows> load(const QString& sql, QString* error = nullptr) const;
    std::optional<ListRows> load(const QString& sql, const QVariantList& params, QString* error) const;

private:
    // `empty` counts the participants without a value, when given.
    CommandResult loadDistinct(const QString& field, QStringList& values, int* empty = nullptr) const;

    const Database& m_database;
    const Query& m_query;
    QStringList m_classes;
    QStringList m_schools;
    QStringList m_groups;
    int m_ungrouped = 0;
};
