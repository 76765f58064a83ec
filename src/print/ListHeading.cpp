#include "ListHeading.h"

#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"

ListHeading ListHeading::current()
{
    const TournamentSettings& settings = tournamentSettings();
    return {settings.date, settings.town, settings.number, settings.organizer, programEnvironment().version};
}
