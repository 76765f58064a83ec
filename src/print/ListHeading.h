#pragma once

#include <QDate>
#include <QString>

class TournamentData;

// The tournament and program values every list prints in its page header and footer.
struct ListHeading
{
    QDate date;
    QString place;
    QString number;
    QString organizer;
    QString version;

    // From the tournament's settings and the version of the program.
    static ListHeading of(const TournamentData& data);
};
