#pragma once

#include <QStringList>

class CliCommands;

// pedalo-cli backup and restore: the same archives, checks and reports as the window, with the
// command line as the answer to every question. Each returns the exit code (0 done, 1 failed, 2
// wrong usage).
class BackupCommands
{
public:
    static int backup(CliCommands& commands, const QStringList& arguments);
    static int restore(CliCommands& commands, const QStringList& arguments);
};
