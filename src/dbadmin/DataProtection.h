#pragma once

#include "data/TournamentSettings.h"
#include "data/engine/DatabaseLocation.h"
#include "platform/CommandResult.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TournamentData;

// What the school owes the pupils once a tournament is over: the deletion date of each tournament,
// the tournaments still holding names after it, taking the names out (anonymising) while the
// results stay for statistics, and the backup archives that still hold a tournament. Asks
// nothing: the front ends offer the choices and hand in what was chosen.
class DataProtection
{
public:
    explicit DataProtection(TournamentData& data);

    // Where a tournament lives: a folder of the data folder, or a schema on the run's server. A
    // name says nothing about it, as a folder and a server tournament may have the same one.
    enum class Place
    {
        DataFolder,
        Server
    };

    struct Overdue
    {
        QString database;
        QDate deletionDate;
        Place place = Place::DataFolder;
    };
    // The tournaments of the data folder whose deletion date lies before `today` and which still
    // hold names, in the order of the folder list.
    static QList<Overdue> overdueTournaments(const QString& dataFolder, const QDate& today);
    // The same on the run's server, in German order; Failed in *listed when it cannot be read.
    QList<Overdue> overdueOnServer(const QDate& today, CommandResult* listed);
    // The settings of a database folder as stored (no database needs to be open).
    static TournamentSettings settingsOf(const QString& databaseFolder);

    // The backup archives in the backup folder that hold `database`, as full paths, by name.
    QStringList backupsOf(const QString& database) const;
    QString backupFolder() const;

    // Anonymises the table of `database` (see TournamentMaintenance::anonymise) and notes the day in
    // its settings, so that it is no longer reminded of. The database is closed and stays closed.
    // On a server the day is noted in the settings every station shares.
    CommandResult anonymise(const QString& database, Place place, const QDate& today);
    // Stores a new deletion date for `database`, on a server for every station.
    CommandResult setDeletionDate(const QString& database, Place place, const QDate& date);

    // The notice that names the overdue tournaments; the buttons are the caller's.
    Prompter::TaskDialog overdueNotice(const QList<Overdue>& overdue) const;
    static QString overdueInstruction() { return QStringLiteral("Löschfrist für Schülerdaten abgelaufen"); }
    // The note after anonymising or deleting: which archives still hold the names.
    static QString backupsNote(const QStringList& archives);

private:
    QString databaseFolder(const QString& database) const;
    DatabaseLocation serverLocation(const QString& database) const;

    TournamentData& m_data;
};
