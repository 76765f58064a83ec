#pragma once

#include "data/TournamentSettings.h"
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

    struct Overdue
    {
        QString database;
        QDate deletionDate;
    };
    // The tournaments of the data folder whose deletion date lies before `today` and which still
    // hold names, in the order of the folder list.
    static QList<Overdue> overdueTournaments(const QString& dataFolder, const QDate& today);
    // The settings of a database folder as stored (no database needs to be open).
    static TournamentSettings settingsOf(const QString& databaseFolder);

    // The backup archives in the backup folder that hold `database`, as full paths, by name.
    QStringList backupsOf(const QString& database) const;
    QString backupFolder() const;

    // Anonymises the table of `database` (see TournamentMaintenance::anonymise) and notes the day in
    // its settings, so that it is no longer reminded of. The database is closed and stays closed.
    CommandResult anonymise(const QString& database, const QDate& today);
    // Stores a new deletion date for `database`.
    CommandResult setDeletionDate(const QString& database, const QDate& date);

    // The notice that names the overdue tournaments; the buttons are the caller's.
    Prompter::TaskDialog overdueNotice(const QList<Overdue>& overdue) const;
    static QString overdueInstruction() { return QStringLiteral("Löschfrist für Schülerdaten abgelaufen"); }
    // The note after anonymising or deleting: which archives still hold the names.
    static QString backupsNote(const QStringList& archives);

private:
    QString databaseFolder(const QString& database) const;

    TournamentData& m_data;
};
