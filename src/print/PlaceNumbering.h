#pragma once

#include <QVariant>

// The places of a result list: fewer points first, then the shorter time; participants equal in
// both share a place and the next one gets the next number (1., 1., 2.). Restarts per group.
class PlaceNumbering
{
public:
    // Neither penalty points nor a time: the participant has not ridden yet and gets no place.
    static bool hasRidden(const QVariant& points, const QVariant& time) { return !points.isNull() || !time.isNull(); }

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
