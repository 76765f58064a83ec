/*
 * Copies the heading values into a struct of its own, so later changes to the settings leave it as
 * it is.
 */
#include "ListHeading.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"

ListHeading ListHeading::of(const TournamentData& data)
{
    const TournamentSettings& settings = data.settings();
    return {settings.date, settings.town, settings.number, settings.organizer, data.environment().version};
}
