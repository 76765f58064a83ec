#pragma once

#include "data/Scoring.h"

#include <QString>
#include <QVariant>

// The ranking of a result list, for every list and file that shows places. Participants are
// ranked within their group (an age group or a class): fewer points first, then the shorter time,
// then no time at all; participants equal in both share a place and the next one gets the next
// number (1., 1., 2.).
// Who has not ridden yet comes last in the group and gets no place.
class Ranking
{
public:
    // A participant has ridden once any result field holds a value; who has not gets no place.
    // The sums cannot tell: a perfect run stores 0 in its tasks and leaves the sums empty.
    static bool hasRidden(const Scoring::FieldReader& record);
    // The same rule as an SQL condition: true for a participant who has not ridden yet.
    static QString notRiddenCondition();
    // The ORDER BY clause that puts the participants in ranking order within each group.
    static QString orderBy(const QString& groupField);
    // A place as the lists print it: "3."; nothing for no place (0).
    static QString placeText(int place);
    // A time as the lists show it, to the hundredth the ranking compares: "17,25", "17,3", "18";
    // nothing for no time taken.
    static QString timeText(const QVariant& seconds);

    explicit Ranking(const QString& groupField);

    // The place of the next participant, read in the order of orderBy(); 0 for one who has not
    // ridden. A participant of another group than the one before starts the count again.
    int next(const Scoring::FieldReader& record);

private:
    QString m_groupField;
    bool m_started = false;
    QString m_group;
    int m_place = 0;
    int m_lastPoints = -1;
    double m_lastTime = 0.0;
};
