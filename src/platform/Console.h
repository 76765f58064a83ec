#pragma once

#include <QString>

// The terminal of a command-line run: secrets are read without echo when stdin is a terminal,
// otherwise one line is taken from stdin (for scripts).
class Console
{
public:
    static bool stdinIsTerminal();
    static QString readSecret(const QString& prompt);

    // From now on Ctrl+C (SIGINT) and SIGTERM no longer end the process at once but are noted,
    // so that a command that runs until stopped can ask interrupted() and end cleanly.
    static void catchInterrupt();
    static bool interrupted();
};
