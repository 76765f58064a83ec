// The maintenance operations of TournamentData on a database's table file: rebuild, optimize and
// the password. Kept apart from opening and editing, which share nothing with them.
#include "TournamentData.h"

#include "data/DatabaseStatus.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableMaintenance.h"
#include "data/ParticipantTable.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QFileInfo>

bool TournamentData::rebuildTable(const QString& folder, QString* error)
{
    prompter().beep();
    if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName()))) {
        prompter().message(
            QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"));
        return false;
    }
    closeDatabase();
    makeFolderWritable(folder);
    BusyCursor busy;
    try {
        return ParticipantTable::rebuild(folder, m_session);
    } catch (const EngineError& failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

bool TournamentData::optimizeDatabase(const QString& folder, QString* error)
{
    closeDatabase();
    BusyCursor busy;
    try {
        return ParticipantTable::optimize(folder, m_session);
    } catch (const EngineError& failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

bool TournamentData::setDatabasePassword(const QString& password)
{
    const ProgramEnvironment& env = programEnvironment();
    closeDatabase();
    if (!env.databasePassword.isEmpty())
        m_session.addPassword(env.databasePassword);
    bool changed = false;
    try {
        TableMaintenance table(m_session, databaseFolder(), ParticipantTable::tableName());
        if (table.exists()) {
            TableMaintenance::Properties properties;
            properties.locale = TableMaintenance::GermanLocale;
            properties.userMajorVersion = databaseStatus().userMajorVersion;
            properties.userMinorVersion = databaseStatus().userMinorVersion;
            properties.encrypted = !password.isEmpty();
            properties.password = password;
            properties.description = env.programName;
            table.restructure(properties);
            changed = true;
        }
    } catch (const EngineError&) {
        // The engine's reasons (in use, wrong old password, write protection) all end in the same
        // message: the table keeps its old password either way.
    }
    prompter().message(changed ? passwordChanged() : passwordChangeFailed());
    return changed;
}
