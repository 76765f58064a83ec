#pragma once

#include <QString>

class TournamentData;

// The tournament data a benchmark works on, as the program has one for its run.
TournamentData& tournamentData();

// The setting every benchmark works in: a program environment whose data folder is a temporary
// folder, and empty tournaments in it.
class BenchTournament
{
public:
    static void setUpEnvironment(const QString& dataFolder);
    // An empty participant table and settings dated 12.06.2026; returns the database folder.
    static QString create(const QString& name);
};
