#pragma once

#include "dbadmin/DataProtection.h"

#include <QString>

class Prompter;
class TournamentData;

// The reminder for tournaments past their deletion date, at start and when one is opened: a notice
// that names the tournament and offers to anonymise it (a backup offered first), to delete it, or
// a new deletion date; "Später" is the default and changes nothing. After anonymising or deleting,
// the backup archives that still hold the pupils are named, with the offer to delete them.
class DeletionReminder
{
public:
    DeletionReminder(TournamentData& data, Prompter& prompter);

    // Every overdue tournament of the data folder, one after the other, and the open tournament
    // when it is on a server and overdue.
    void remindOfAll();
    // The open tournament, when it is overdue.
    void remindOfOpenTournament();

    // The choices of the notice, as their buttons answer.
    static QString anonymiseButton() { return QStringLiteral("Anonymisieren"); }
    static QString deleteButton() { return QStringLiteral("Turnier löschen"); }
    static QString newDateButton() { return QStringLiteral("Neues Löschdatum festlegen"); }
    static QString laterButton() { return QStringLiteral("Später"); }

private:
    using Overdue = DataProtection::Overdue;
    using Place = DataProtection::Place;

    void offer(const Overdue& overdue);
    void anonymise(const Overdue& overdue);
    void remove(const Overdue& overdue);
    void postpone(const Overdue& overdue);
    // Whether to go on after the backup offered first; false when the user stopped or the backup failed.
    bool backUpFirst(const Overdue& overdue);
    void offerToDeleteBackups(const QString& database);
    // The open tournament and where it is; an empty name when none is open.
    Overdue openTournament() const;
    static bool same(const Overdue& a, const Overdue& b) { return a.database == b.database && a.place == b.place; }
    // Opens the tournament again that was open before a command closed it, if it is still there.
    void reopen(const Overdue& tournament);

    TournamentData& m_data;
    Prompter& m_prompter;
};
