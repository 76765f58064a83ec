#pragma once

#include <QStringList>

class CliCommands;

// pedalo-cli push and pull: a tournament of the data folder copied onto a server, and one of a
// server copied into a new folder of the data folder. Neither overwrites anything. Each returns
// the exit code (0 done, 1 failed or refused, 2 wrong usage).
class TransferCommands
{
public:
    static int push(CliCommands& commands, const QStringList& arguments);
    static int pull(CliCommands& commands, const QStringList& arguments);
};
