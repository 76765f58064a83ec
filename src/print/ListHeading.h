#pragma once

#include <QDate>
#include <QString>

class TournamentSettings;

// The tournament and program values every list prints in its page header and footer.
struct ListHeading
{
    QDate date;
    QString place;
    QString number;
    QString organizer;
    QString version;

    // From a tournament's settings and the program environment.
    static ListHeading of(const TournamentSettings& settings);
};
