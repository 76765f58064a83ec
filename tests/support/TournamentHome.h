#pragma once

#include "data/TournamentData.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/Tournament.h"

// An isolated home with the test environment built in it; the database the tests left open is
// closed before the home goes.
class TournamentHome : public IsolatedHome
{
public:
    TournamentHome()
    {
        buildTestEnvironment(*this);
        Tournament::answerThroughPrompter();
    }
    ~TournamentHome() { tournamentData().closeDatabase(); }
};
