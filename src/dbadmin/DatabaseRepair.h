#pragma once

#include "platform/CommandResult.h"

#include <QString>
#include <QStringList>

#include <functional>

class TournamentData;

// Repairing and deleting databases of the data folder, whether or not one is the current one:
// the list they are chosen from, the three repair steps with their wait texts, the report, and
// deleting a database folder into the trash.
class DatabaseRepair
{
public:
    explicit DatabaseRepair(TournamentData& data);

    // Rebuilds the table twice and then compacts it. A failed step does not stop the next one;
    // Done with the report of the repair when every step succeeded, else Failed with a report
    // that gives the reason. A folder that cannot be written is refused before the first step. `step` gets the
    // wait text of each step; the caller hides the wait window afterwards.
    CommandResult repair(const QString& database, const std::function<void(const QString& text)>& step);
    // Moves the database folder into the trash, once the caller has had the administrator
    // password given and the deletion confirmed. A folder that could not be deleted (in use, no
    // permission, gone) is told.
    CommandResult remove(const QString& database);

private:
    Prompter::TaskDialog failureReport(const QString& database, const QString& reason) const;

    TournamentData& m_data;
};
