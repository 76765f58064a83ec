#pragma once

#include <QString>

class ProgramEnvironment;
class Prompter;
class TournamentData;

// The environment and the tournament data a benchmark works on, as the program has them for its run.
ProgramEnvironment& programEnvironment();
TournamentData& tournamentData();
// The prompter a benchmark hands to windows: nobody is there to answer, so it answers nothing.
Prompter& silentPrompter();

// The setting every benchmark works in: a program environment whose data folder is a temporary
// folder, and empty tournaments in it.
class BenchTournament
{
public:
    static void setUpEnvironment(const QString& dataFolder);
    // An empty participant table and settings dated 12.06.2026; returns the database folder.
    static QString create(const QString& name);
};
