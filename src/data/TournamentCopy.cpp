#include "TournamentCopy.h"

#include "data/ParticipantTable.h"
#include "data/TournamentSettings.h"
#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/TableCopy.h"
#include "data/engine/TableMaintenance.h"
#include "platform/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {
TournamentCopy::Result failed(const QString& error)
{
    TournamentCopy::Result result;
    result.error = error;
    return result;
}

TournamentCopy::Result ended(TournamentCopy::Outcome outcome, int participants = 0)
{
    TournamentCopy::Result result;
    result.outcome = outcome;
    result.participants = participants;
    return result;
}

// The name as the server has it, found without regard to case; empty when it has none.
QString serverName(Session& session, const DatabaseLocation& server)
{
    for (const QString& name :
        TableMaintenance::serverTournaments(session, server.connectionString, ParticipantTable::tableName())) {
        if (name.compare(server.schema, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

TableCopy::Progress counting(const TournamentCopy::Progress& progress, int* total)
{
    return [&progress, total](int done, int all) {
        *total = all;
        return !progress || progress(done, all);
    };
}

TableMaintenance::Properties participantTableProperties()
{
    TableMaintenance::Properties properties;
    properties.locale = TableMaintenance::GermanLocale;
    return properties;
}
} // namespace

TournamentCopy::Result TournamentCopy::toServer(
    Session& session, const QString& folder, const DatabaseLocation& server, const Progress& progress)
{
    QString settings;
    QFile settingsFile(QDir(folder).filePath(TournamentSettings::fileName()));
    if (settingsFile.exists()) {
        if (!settingsFile.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("Die Turnierdaten %1 können nicht gelesen werden.")
                              .arg(QDir::toNativeSeparators(settingsFile.fileName())));
        settings = IniFile::decode(settingsFile.readAll());
    }
    int total = 0;
    try {
        if (!serverName(session, server).isEmpty())
            return ended(Outcome::Exists);
        Connection::Options reading;
        reading.readOnly = true;
        const std::unique_ptr<Connection> source
            = Connection::open(QDir(folder).filePath(ParticipantTable::fileName()), session, reading);
        const bool copied
            = TableMaintenance(session, server, ParticipantTable::tableName())
                  .create(ParticipantTable::definition(), participantTableProperties(), [&](Connection& target) {
                      if (!TableCopy::copyRecords(
                              *source, target, ParticipantTable::definition(), counting(progress, &total)))
                          return false;
                      if (!settings.isNull())
                          ServerSchema::writeMeta(
                              static_cast<ServerConnection&>(target), {{TournamentSettings::sharedKey(), settings}});
                      return true;
                  });
        return ended(copied ? Outcome::Copied : Outcome::Cancelled, total);
    } catch (const EngineError& failure) {
        return failed(failure.message());
    }
}

TournamentCopy::Result TournamentCopy::toFolder(
    Session& session, const DatabaseLocation& server, const QString& folder, const Progress& progress)
{
    int total = 0;
    QString settings;
    try {
        if (serverName(session, server) != server.schema)
            return ended(Outcome::Missing);
        Connection::Options reading;
        reading.readOnly = true;
        const std::unique_ptr<ServerConnection> source
            = ServerConnection::open(server.connectionString, server.schema, session, reading);
        settings = source
                       ->selectValue(QStringLiteral("SELECT value FROM engine_meta WHERE key = ?"),
                           {TournamentSettings::sharedKey()})
                       .toString();
        const bool copied
            = TableMaintenance(session, folder, ParticipantTable::tableName())
                  .create(ParticipantTable::definition(), participantTableProperties(), [&](Connection& target) {
                      return TableCopy::copyRecords(
                          *source, target, ParticipantTable::definition(), counting(progress, &total));
                  });
        if (!copied)
            return ended(Outcome::Cancelled, total);
    } catch (const EngineError& failure) {
        return failed(failure.message());
    }
    if (!settings.isNull()) {
        IniFile copy(QDir(folder).filePath(TournamentSettings::fileName()));
        QBuffer bytes;
        bytes.setData(settings.toUtf8());
        bytes.open(QIODevice::ReadOnly);
        copy.load(bytes);
        QString error;
        if (!copy.save(&error))
            return failed(error);
    }
    return ended(Outcome::Copied, total);
}
