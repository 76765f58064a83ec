#pragma once

#include <QString>

// The system's default printer.
class SystemPrinter
{
public:
    // Makes the installed printer of exactly this name the system's default printer; nothing
    // changes when no printer has that name.
    static void setDefault(const QString& name);
};
