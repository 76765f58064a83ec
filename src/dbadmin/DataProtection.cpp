#include "DataProtection.h"

#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

DataProtection::DataProtection(TournamentData& data)
    : m_data(data)
{
}

TournamentSettings DataProtection::settingsOf(const QString& databaseFolder)
{
    TournamentSettings settings;
    settings.iniFileName = joinPath(databaseFolder, TournamentSettings::fileName());
    settings.load();
    return settings;
}

QList<DataProtection::Overdue> DataProtection::overdueTournaments(const QString& dataFolder, const QDate& today)
{
    QList<Overdue> result;
    for (const QString& name : ProgramEnvironment::databaseFolders(dataFolder)) {
        const QString folder = joinPath(dataFolder, name);
        // A folder without a table holds no pupils, whatever its settings say.
        if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName())))
            continue;
        const TournamentSettings settings = settingsOf(folder);
        if (settings.isOverdue(today))
            result.append({name, settings.effectiveDeletionDate()});
    }
    return result;
}

QList<DataProtection::Overdue> DataProtection::overdueOnServer(const QDate& today, CommandResult* listed)
{
    QList<Overdue> result;
    const TournamentData::TournamentNames listing = m_data.serverTournaments(m_data.environment().server);
    *listed = listing.result;
    if (!listing.result.succeeded())
        return result;
    for (const QString& name : listing.names) {
        CommandResult read;
        const TournamentSettings settings = m_data.serverSettings(m_data.environment().server, name, &read);
        if (!read.succeeded()) {
            *listed = read;
            return {};
        }
        if (settings.isOverdue(today))
            result.append({name, settings.effectiveDeletionDate(), Place::Server});
    }
    return result;
}

DatabaseLocation DataProtection::serverLocation(const QString& database) const
{
    return DatabaseLocation::onServer(m_data.environment().server.connectionString(), database);
}

QString DataProtection::databaseFolder(const QString& database) const
{
    return m_data.environment().dataFolder() + database;
}

QString DataProtection::backupFolder() const
{
    const ProgramEnvironment& env = m_data.environment();
    return BackupArchive::backupFolder(env.run.backupFolder, env.dataFolder());
}

QStringList DataProtection::backupsOf(const QString& database) const
{
    QStringList result;
    const QDir folder(backupFolder());
    const QString prefix = database + QLatin1Char('/');
    for (const QString& file : folder.entryList(
             {QStringLiteral("*.zip"), QStringLiteral("*.kwz")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const ZipReader archive(folder.filePath(file));
        if (!archive.isOpen())
            continue;
        for (int i = 0; i < archive.count(); ++i) {
            if (archive.entry(i).name.startsWith(prefix)) {
                result << QDir::fromNativeSeparators(folder.filePath(file));
                break;
            }
        }
    }
    return result;
}

CommandResult DataProtection::anonymise(const QString& database, Place place, const QDate& today)
{
    if (database.isEmpty() || !ProgramEnvironment::databaseNameProblem(database).isEmpty())
        return CommandResult::refused();
    const auto noteDay = [&today](TournamentSettings& settings) { settings.anonymisedOn = today; };
    if (place == Place::Server) {
        CommandResult result = TournamentMaintenance(m_data).anonymise(serverLocation(database));
        if (!result.succeeded())
            return result;
        // The names are out already; only the reminder would come again.
        const CommandResult noted = m_data.changeServerSettings(m_data.environment().server, database, noteDay);
        if (!noted.succeeded())
            result.tell(CommandResult::Notice::Kind::Warning, noted.text());
        return result;
    }
    const QString folder = databaseFolder(database);
    CommandResult result = TournamentMaintenance(m_data).anonymise(folder);
    if (!result.succeeded())
        return result;
    TournamentSettings settings = settingsOf(folder);
    noteDay(settings);
    QString error;
    if (!settings.save(&error)) {
        result.tell(CommandResult::Notice::Kind::Warning,
            QStringLiteral("Die Turnierdaten konnten nicht gespeichert werden: ") + error);
    }
    return result;
}

CommandResult DataProtection::setDeletionDate(const QString& database, Place place, const QDate& date)
{
    if (!date.isValid())
        return CommandResult::refused();
    if (place == Place::Server)
        return m_data.changeServerSettings(m_data.environment().server, database,
            [&date](TournamentSettings& settings) { settings.deletionDate = date; });
    TournamentSettings settings = settingsOf(databaseFolder(database));
    settings.deletionDate = date;
    QString error;
    if (!settings.save(&error))
        return CommandResult::failed(QStringLiteral("Die Turnierdaten konnten nicht gespeichert werden: ") + error);
    return CommandResult::done();
}

Prompter::TaskDialog DataProtection::overdueNotice(const QList<Overdue>& overdue) const
{
    QString list;
    for (const Overdue& entry : overdue)
        list += QStringLiteral("• <b>") + entry.database.toHtmlEscaped() + QStringLiteral("</b>")
            + (entry.place == Place::Server
                    ? QStringLiteral(" auf dem Server ") + m_data.environment().server.shownAddress().toHtmlEscaped()
                    : QString())
            + QStringLiteral(" (Löschdatum ") + entry.deletionDate.toString(QStringLiteral("dd.MM.yyyy"))
            + QStringLiteral(")<br>");
    const QString content
        = (overdue.size() == 1 ? QStringLiteral("Für dieses Turnier") : QStringLiteral("Für diese Turniere"))
        + QStringLiteral(" ist das Löschdatum der Schülerdaten überschritten:<br><br>") + list
        + QStringLiteral("<br>Namen, Jahrgänge und Anschriften der Schüler dürfen nur so lange gespeichert werden, wie "
                         "sie für das Turnier gebraucht werden.<br><br>"
                         "<b>Anonymisieren</b> ersetzt die Namen durch \"Teilnehmer\" und die Startnummer und entfernt "
                         "Jahrgang und Anschrift; Klassen, Schulen, Gruppen und alle Ergebnisse bleiben für Listen "
                         "und Statistik erhalten.");
    return m_data.notice(overdueInstruction(), content, Prompter::Icon::Warning);
}

QString DataProtection::backupsNote(const QStringList& archives)
{
    if (archives.isEmpty())
        return QString();
    QString text = QStringLiteral("Diese Sicherungsdateien enthalten die Schülerdaten noch:");
    for (const QString& archive : archives)
        text += QStringLiteral("\n") + QDir::toNativeSeparators(archive);
    return text;
}
