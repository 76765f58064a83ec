#pragma once

#include <QStringList>

class CliCommands;

// pedalo-cli password and repair: the maintenance of one database, as the maintenance window
// does it, with the administrator password guarding both. Each returns the exit code (0 done,
// 1 failed, 2 wrong usage).
class MaintenanceCommands
{
public:
    static int password(CliCommands& commands, const QStringList& arguments);
    // The three repair steps without the question before them; 1 when a step failed.
    static int repair(CliCommands& commands, const QStringList& arguments);
};
