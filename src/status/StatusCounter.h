#pragma once

#include "data/ListRows.h"
#include "status/TournamentStatus.h"

#include <optional>

class TournamentLists;

// Counts the tournament's status from the participant table in one grouped query, as often as
// every save asks for it. Nothing here throws; a query that cannot run gives nothing and the
// engine's message.
class StatusCounter
{
public:
    enum class Grouping
    {
        AgeGroup,
        Class
    };

    static std::optional<TournamentStatus> count(const TournamentLists& lists, QString* error = nullptr);
    // The riders of one group or class who have not ridden yet: start number, surname, first name,
    // class and group, by name.
    static std::optional<ListRows> waiting(
        const TournamentLists& lists, Grouping grouping, const QString& name, QString* error = nullptr);
};
