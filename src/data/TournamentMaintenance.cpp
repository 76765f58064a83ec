#include "TournamentMaintenance.h"

#include "data/TournamentData.h"

#include "data/engine/EngineError.h"
#include "data/engine/TableMaintenance.h"
#include "data/ParticipantTable.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace {
CommandResult noTournamentToAnonymise()
{
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message,
        QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht anonymisiert werden"), true);
}
} // namespace

TournamentMaintenance::TournamentMaintenance(TournamentData& data)
    : m_data(data)
{
}

CommandResult TournamentMaintenance::rebuildTable(const QString& folder)
{
    // Checked before the database is closed, so a refused call leaves the open database as it was.
    if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName()))) {
        return CommandResult::refused().tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Die ausgewählte Datenbank existiert nicht und kann daher nicht repariert werden"), true);
    }
    m_data.closeDatabase();
    makeFolderWritable(folder);
    try {
        // A plain false becomes a failure without text; only a thrown EngineError brings a
        // message.
        return ParticipantTable::rebuild(folder, m_data.session()) ? CommandResult::done() : CommandResult::failed();
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentMaintenance::optimizeDatabase(const QString& folder)
{
    m_data.closeDatabase();
    try {
        return ParticipantTable::optimize(folder, m_data.session()) ? CommandResult::done() : CommandResult::failed();
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentMaintenance::anonymise(const QString& folder)
{
    if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName())))
        return noTournamentToAnonymise();
    return anonymise(DatabaseLocation::inFolder(folder));
}

CommandResult TournamentMaintenance::anonymise(const DatabaseLocation& location)
{
    m_data.closeDatabase();
    const QString password = m_data.environment().run.databasePassword;
    if (!location.isServer() && !password.isEmpty())
        m_data.session().addPassword(password);
    try {
        TableMaintenance table(m_data.session(), location, ParticipantTable::tableName());
        if (location.isServer() && !table.exists())
            return noTournamentToAnonymise();
        // Past the table's events: a save would derive the group again from the emptied birth year.
        const int changed
            = table.update(QStringLiteral("UPDATE turnierdaten SET Name = ?, Vorname = CAST(Startnummer AS "
                                          "TEXT), Jahrgang = NULL, Strasse = NULL, PLZ = NULL, Ort = NULL, "
                                          "Telefon = NULL"),
                {anonymousSurname()});
        table.optimize();
        return CommandResult::done(QStringLiteral("%1 Teilnehmer wurden anonymisiert.").arg(changed));
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentMaintenance::deleteFromServer(const DatabaseLocation& location)
{
    if (!location.isServer() || location.schema.isEmpty())
        return CommandResult::refused();
    m_data.closeDatabase();
    try {
        TableMaintenance(m_data.session(), location, ParticipantTable::tableName()).dropTournament();
        return CommandResult::done();
    } catch (const EngineError& failure) {
        return CommandResult::failed(failure.message());
    }
}

CommandResult TournamentMaintenance::setDatabasePassword(const QString& password)
{
    const ProgramEnvironment& env = m_data.environment();
    m_data.closeDatabase();
    // The session must know the old password before the table is opened below, or an encrypted
    // file could not be read.
    if (!env.run.databasePassword.isEmpty())
        m_data.session().addPassword(env.run.databasePassword);
    bool changed = false;
    try {
        TableMaintenance table(m_data.session(), m_data.databaseFolder(), ParticipantTable::tableName());
        if (table.exists()) {
            TableMaintenance::Properties properties;
            properties.locale = TableMaintenance::GermanLocale;
            properties.userMajorVersion = ParticipantTable::userMajorVersion;
            properties.userMinorVersion = ParticipantTable::userMinorVersion;
            // An empty password turns encryption off, so removing and setting a password take the
            // same path.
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
    // A missing table throws nothing but leaves changed false, so it ends in the failure message
    // too.
    CommandResult result = CommandResult::done(changed ? passwordChanged() : passwordChangeFailed());
    if (!changed)
        result.outcome = CommandResult::Outcome::Failed;
    return result;
}
