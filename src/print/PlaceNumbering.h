#pragma once

#include "data/Scoring.h"

#include <QString>

// The places of a result list: fewer points first, then the shorter time; participants equal in
// both share a place and the next one gets the next number (1., 1., 2.). Restarts per group.
class PlaceNumbering
{
public:
    // A participant has ridden once any result field holds a value; who has not gets no place.
    // The sums cannot tell: a perfect run stores 0 in its tasks and leaves the sums empty.
    static bool hasRidden(const Scoring::FieldReader& record);
    // The same rule as an SQL condition that holds for a participant who has not ridden yet.
    static QString notRiddenCondition();

    void reset()
    {
        m_place = 0;
        m_lastPoints = -1;
        m_lastTime = 0.0;
    }
    // Before a row: its place.
    int advance(int points, double time)
    {
        if (points != m_lastPoints || time != m_lastTime)
            ++m_place;
        return m_place;
    }
    // After a row has been printed.
    void remember(int points, double time)
    {
        m_lastPoints = points;
        m_lastTime = time;
    }
    int place() const { return m_place; }

private:
    int m_place = 0;
    int m_lastPoints = -1;
    double m_lastTime = 0.0;
};
