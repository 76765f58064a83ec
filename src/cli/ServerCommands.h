#pragma once

#include <QStringList>

class CliCommands;

// pedalo-cli server init: sets up the PostgreSQL server of this machine for the stations of a
// tournament and tells what the stations enter. Returns the exit code.
class ServerCommands
{
public:
    static int server(CliCommands& commands, const QStringList& arguments);
};
