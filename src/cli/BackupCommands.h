#pragma once

#include <QStringList>

class TournamentData;

// pedalo-cli backup and restore: the same archives, checks and reports as the window, with the
// command line as the answer to every question. Each returns the exit code (0 done, 1 failed, 2
// wrong usage).
class BackupCommands
{
public:
    static int backup(TournamentData& data, const QStringList& arguments);
    static int restore(TournamentData& data, const QStringList& arguments);
};
