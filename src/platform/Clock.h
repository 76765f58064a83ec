#pragma once

#include <QDate>
#include <QDateTime>

// "Today" and time stamps come from here, so that tests can fix them.
class Clock
{
public:
    static QDate today();
    static QDateTime now();
    // Fixes the clock at a moment; an invalid value returns to the system clock.
    static void setFixed(const QDateTime& moment);
};
