#pragma once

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

    QString screen; // the name of the screen; empty = the one beside the main window's
    QStringList groups;
    int seconds = defaultSeconds;

    static LiveDisplaySettings load(ProgramEnvironment& environment);
    void save(ProgramEnvironment& environment) const;
};
