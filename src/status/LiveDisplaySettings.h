#pragma once

#include "status/LiveDisplayServer.h"

#include <QString>
#include <QStringList>

class ProgramEnvironment;

// What the live display of this station shows and where, kept in the program settings: every
// station has its own screens.
struct LiveDisplaySettings
{
    static constexpr int defaultSeconds = 8;
    static constexpr int minimumSeconds = 3;
    static constexpr int maximumSeconds = 60;
    // Ports below are the system's.
    static constexpr int minimumPort = 1024;
    static constexpr int maximumPort = 65535;

    QString screen; // the name of the screen; empty = the one beside the main window's
    int screenNumber = 0; // its place among the screens, from 1; 0 = not known
    QStringList groups;
    int seconds = defaultSeconds;
    int port = LiveDisplayServer::defaultPort; // for browsers

    static LiveDisplaySettings load(ProgramEnvironment& environment);
    // Which of the screens, by their names in order, the choice names: the one at its number when
    // the name is still the same there, else the first of that name; -1 for none.
    int screenIndex(const QStringList& screenNames) const;
    void save(ProgramEnvironment& environment) const;
};
