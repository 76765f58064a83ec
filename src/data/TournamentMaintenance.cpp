// The maintenance operations of TournamentData on a database's table file: rebuild, optimize and
// the password. Kept apart from opening and editing, which share nothing with them.
#include "TournamentData.h"

#include "data/engine/EngineError.h"
#include "data/engine/TableMaintenance.h"
#include "data/ParticipantTable.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFileInfo>

CommandResult TournamentData::rebuildTable(const QString& folder)
{
    if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName()))) {
        CommandResult missing;
        missing.outcome = CommandResult::Outcome::Refused;
        return missing.tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"), true);
    }
    closeDatabase();
    makeFolderWritable(folder);
    try {
        return ParticipantTable::rebuild(folder, m_session) ? CommandResult::done() : CommandResult::failed(QString());
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentData::optimizeDatabase(const QString& folder)
{
    closeDatabase();
    try {
        return ParticipantTable::optimize(folder, m_session) ? CommandResult::done() : CommandResult::failed(QString());
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentData::setDatabasePassword(const QString& password)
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
            properties.userMajorVersion = ParticipantTable::userMajorVersion;
            properties.userMinorVersion = ParticipantTable::userMinorVersion;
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
    CommandResult result = CommandResult::done(changed ? passwordChanged() : passwordChangeFailed());
    if (!changed)
        result.outcome = CommandResult::Outcome::Failed;
    return result;
}
