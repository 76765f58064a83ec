// TournamentData: creating tournaments in a folder and on a server, the server's tournaments and their
// settings, and this station's folders for them.
#include "TournamentData.h"
#include "data/ParticipantTable.h"
#include "data/TournamentSettings.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableMaintenance.h"
#include "environment/ProgramEnvironment.h"
#include "platform/FileAccess.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {
// A folder name for a server: letters, digits, dots and hyphens of its address, the rest "_".
QString folderNameOf(const ServerAddress& server)
{
    QString name = server.host.trimmed() + QLatin1Char('_') + QString::number(server.port) + QLatin1Char('_')
        + server.database.trimmed();
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name;
}

// Below the data folder, in a folder no list of tournaments shows (its name begins with "_").
QString stationFolderOf(const ProgramEnvironment& env, const ServerAddress& server, const QString& name)
{
    return env.dataFolder() + QStringLiteral("_Server/") + folderNameOf(server) + QLatin1Char('/') + name;
}
} // namespace

QString TournamentData::databaseFolder() const
{
    if (m_environment.run.onServer)
        return stationFolderOf(m_environment, m_environment.server, m_environment.run.databaseName);
    return m_environment.dataFolder() + m_environment.run.databaseName;
}

QString TournamentData::stationFolder(const ServerAddress& server, const QString& name) const
{
    return stationFolderOf(m_environment, server, name);
}

DatabaseLocation TournamentData::location() const
{
    if (m_environment.run.onServer)
        return DatabaseLocation::onServer(m_environment.server.connectionString(), m_environment.run.databaseName);
    return DatabaseLocation::inFolder(databaseFolder());
}

void TournamentData::loadSharedSettings()
{
    TournamentSettings& pedalo = m_settings;
    IniFile copy(pedalo.iniFileName);
    try {
        const QString shared = m_database.storedText(TournamentSettings::sharedKey());
        QBuffer bytes;
        bytes.setData(shared.toUtf8());
        bytes.open(QIODevice::ReadOnly);
        copy.load(bytes);
    } catch (const EngineError&) {
        // Unreadable for a moment: this station's last copy stands in until the next save.
        copy.load();
    }
    copy.save();
    // The file's bytes are Windows-1252 where every character fits: the server keeps the text they mean.
    pedalo.share = [this](const QByteArray& settings, QString* error) {
        try {
            m_database.storeText(TournamentSettings::sharedKey(), IniFile::decode(settings));
            return true;
        } catch (const EngineError& failure) {
            if (error)
                *error = failure.message();
            return false;
        }
    };
}

CommandResult TournamentData::createDatabase(const QString& name, const QDate& date)
{
    closeDatabase();
    const QString folder = m_environment.dataFolder() + name + QLatin1Char('/');

    // Pupil data: the owner's alone, or in a data folder the school shares, its group's too. The
    // folder is closed before the first file lands in it. A stick formatted without permissions
    // refuses them; its files are then as open as the stick itself.
    const QString sharedFolder
        = m_environment.dataFolderMode == DataFolderMode::Other ? m_environment.dataFolder() : QString();
    bool written = ensureFolder(folder);
    if (written) {
        restrictAccess(folder, sharedFolder);
        TournamentSettings& pedalo = m_settings;
        pedalo.iniFileName = folder + TournamentSettings::fileName();
        pedalo.date = date;
        // Whatever the tournament open before left unfinished is not the new one's, nor its
        // deletion date or the day its names were taken out: the new one holds names until its own.
        pedalo.recalculationBegun = QDate();
        pedalo.deletionDate = QDate();
        pedalo.anonymisedOn = QDate();
        // A folder's settings are its own, never shared with a server tournament open before.
        pedalo.share = nullptr;
        written = pedalo.save();
    }
    if (written) {
        try {
            // The table file is made by the engine itself; an old one in the folder is replaced.
            const QString tableFile = folder + ParticipantTable::fileName();
            if (QFileInfo::exists(tableFile))
                written = QFile::remove(tableFile);
            if (written)
                ParticipantTable::createFile(folder, m_session);
        } catch (const EngineError&) {
            written = false;
        }
    }
    // The engine's journals take the table file's permissions.
    if (written) {
        for (const QString& file : {ParticipantTable::fileName(), TournamentSettings::fileName()})
            restrictAccess(folder + file, sharedFolder);
    }
    if (!written)
        return CommandResult::failed().tell(
            CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Anlegen der Datenbank"));
    return CommandResult::done();
}

CommandResult TournamentData::createServerDatabase(const ServerAddress& server, const QString& name, const QDate& date)
{
    closeDatabase();
    const QString folder = stationFolderOf(m_environment, server, name);
    const DatabaseLocation place = DatabaseLocation::onServer(server.connectionString(), name);
    try {
        ParticipantTable::create(place, m_session);
        if (ensureFolder(folder))
            restrictAccess(folder, {});
        TournamentSettings& pedalo = m_settings;
        pedalo.iniFileName = folder + QLatin1Char('/') + TournamentSettings::fileName();
        QFile::remove(pedalo.iniFileName);
        pedalo.date = date;
        pedalo.recalculationBegun = QDate();
        pedalo.deletionDate = QDate();
        pedalo.anonymisedOn = QDate();
        Database tournament(m_session);
        tournament.setLocation(place);
        tournament.connect(ParticipantTable::fileName());
        pedalo.share = [&tournament](const QByteArray& settings, QString* error) {
            try {
                tournament.storeText(TournamentSettings::sharedKey(), IniFile::decode(settings));
                return true;
            } catch (const EngineError& failure) {
                if (error)
                    *error = failure.message();
                return false;
            }
        };
        QString error;
        const bool saved = pedalo.save(&error);
        pedalo.share = nullptr;
        if (!saved)
            return CommandResult::failed().tell(
                CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Anlegen der Datenbank:\r") + error);
    } catch (const EngineError& failure) {
        return CommandResult::failed().tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Fehler beim Anlegen der Datenbank:\r") + failure.message());
    }
    return CommandResult::done();
}

namespace {
// The server's text of the settings as this station's copy in `folder`.
void writeSettingsCopy(const QString& folder, const QString& text)
{
    if (ensureFolder(folder))
        restrictAccess(folder, {});
    IniFile copy(folder + QLatin1Char('/') + TournamentSettings::fileName());
    QBuffer bytes;
    bytes.setData(text.toUtf8());
    bytes.open(QIODevice::ReadOnly);
    copy.load(bytes);
    copy.save();
}

TournamentSettings settingsInFolder(const QString& folder)
{
    TournamentSettings settings;
    settings.iniFileName = folder + QLatin1Char('/') + TournamentSettings::fileName();
    settings.load();
    return settings;
}
} // namespace

TournamentSettings TournamentData::serverSettings(const ServerAddress& server, const QString& name, CommandResult* read)
{
    const QString folder = stationFolder(server, name);
    try {
        Database tournament(m_session);
        tournament.setLocation(DatabaseLocation::onServer(server.connectionString(), name));
        tournament.connect(ParticipantTable::fileName(), true);
        writeSettingsCopy(folder, tournament.storedText(TournamentSettings::sharedKey()));
        *read = CommandResult::done();
    } catch (const EngineError& failure) {
        *read = CommandResult::failed(failure.message());
        return {};
    }
    return settingsInFolder(folder);
}

CommandResult TournamentData::changeServerSettings(
    const ServerAddress& server, const QString& name, const std::function<void(TournamentSettings&)>& change)
{
    const QString folder = stationFolder(server, name);
    QString error;
    try {
        Database tournament(m_session);
        tournament.setLocation(DatabaseLocation::onServer(server.connectionString(), name));
        tournament.connect(ParticipantTable::fileName());
        writeSettingsCopy(folder, tournament.storedText(TournamentSettings::sharedKey()));
        TournamentSettings settings = settingsInFolder(folder);
        change(settings);
        settings.share = [&tournament](const QByteArray& bytes, QString* shareError) {
            try {
                tournament.storeText(TournamentSettings::sharedKey(), IniFile::decode(bytes));
                return true;
            } catch (const EngineError& failure) {
                if (shareError)
                    *shareError = failure.message();
                return false;
            }
        };
        if (settings.save(&error))
            return CommandResult::done();
    } catch (const EngineError& failure) {
        error = failure.message();
    }
    return CommandResult::failed(QStringLiteral("Die Turnierdaten konnten nicht gespeichert werden: ") + error);
}

TournamentData::TournamentNames TournamentData::serverTournaments(const ServerAddress& server)
{
    TournamentNames listing;
    try {
        for (const QString& name :
            TableMaintenance::serverTournaments(m_session, server.connectionString(), ParticipantTable::tableName())) {
            // Only names a station can also keep its folder under.
            if (ProgramEnvironment::databaseNameProblem(name).isEmpty())
                listing.names.append(name);
        }
        listing.result = CommandResult::done();
    } catch (const EngineError& failure) {
        listing.result = CommandResult::failed().tell(CommandResult::Notice::Kind::Message, failure.message());
    }
    return listing;
}
