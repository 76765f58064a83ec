#include "ListHeading.h"

#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"

ListHeading ListHeading::of(const TournamentSettings& settings)
{
    return {settings.date, settings.town, settings.number, settings.organizer, programEnvironment().version};
}
