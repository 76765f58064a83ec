#include "TournamentStatus.h"

#include <QStringList>

QStringList TournamentStatus::completeGroups() const
{
    QStringList names;
    for (const Line& line : groups) {
        if (line.isComplete())
            names << line.name;
    }
    return names;
}
