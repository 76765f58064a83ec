#pragma once

#include <QString>

// How a rider is named where the public sees him (the winners sheet on the notice board, the live
// display): first name, the initial of the surname and the class, "Anna W., 4b". A school with
// the parents' consent shows the full name instead. Never a birth date.
class PublicName
{
public:
    enum class Names
    {
        Abbreviated,
        Full
    };

    static QString of(const QString& firstName, const QString& surname, const QString& className, Names names);
};
