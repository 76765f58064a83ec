#pragma once

#include <QString>
#include <QStringList>

class TournamentData;

// Repairing and deleting databases of the data folder, whether or not one is the current one:
// the list they are chosen from, the three repair steps with their wait texts, the report, and
// deleting a database folder into the trash.
class DatabaseRepair
{
public:
    enum class Deletion { Deleted, NotConfirmed, Failed };

    explicit DatabaseRepair(TournamentData& data);

    // The databases of the data folder (ProgramEnvironment::databaseFolders) without those whose
    // names begin with "_" (moved-aside copies, work folders), which are not offered for repair.
    static QStringList databases(const QString& dataFolder);

    // Asks whether to repair; "Abbrechen" is the default.
    static bool confirmRepair(const QString& database);
    // Rebuilds the table twice and then compacts it. A failed step does not stop the next one,
    // and the report is the same either way; true when every step succeeded.
    bool repair(const QString& database);
    // Asks for the administrator password and a confirmation, then moves the database folder
    // into the trash. A folder that could not be deleted (in use, no permission, gone) is told.
    Deletion remove(const QString& database);

private:
    TournamentData& m_data;
};
