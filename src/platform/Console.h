#pragma once

#include <QString>

// The terminal of a command-line run: secrets are read without echo when stdin is a terminal,
// otherwise one line is taken from stdin (for scripts).
class Console
{
public:
    static bool stdinIsTerminal();
    static QString readSecret(const QString& prompt);
};
