#pragma once

#include <QList>
#include <QString>

// How far the tournament has got: for every age group and every class, how many riders it has
// and how many of them have ridden.
struct TournamentStatus
{
    struct Line
    {
        QString name; // the group or class; empty for riders without one
        int riders = 0;
        int ridden = 0;

        int waiting() const { return riders - ridden; }
        // Every rider of the line has ridden.
        bool isComplete() const { return riders > 0 && ridden == riders; }
    };

    QList<Line> groups;
    QList<Line> classes;
    int riders = 0;
    int ridden = 0;

    // The names of the complete groups, in the order of `groups`.
    QStringList completeGroups() const;
};
