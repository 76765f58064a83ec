#pragma once

#include "platform/CommandResult.h"

#include <QWidget>

class Prompter;
class QPushButton;
class QTreeWidget;
class TournamentData;

// The maintenance window's page "Reparieren": every database of the data folder, to be repaired
// or deleted.
class RepairPage : public QWidget
{
    Q_OBJECT

public:
    explicit RepairPage(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // Lists the databases of the data folder anew; nothing is selected afterwards.
    void fill();
    // The delete command: the administrator password, the question with "Abbrechen" as the
    // default, the folder into the trash, and what came of it shown. Cancelled when the password
    // or the question stopped it.
    static CommandResult deleteDatabase(TournamentData& data, Prompter& prompter, const QString& database);
    // The same for the tournament of that name on the run's server: its schema there is dropped,
    // for every station; a folder of the same name stays.
    static CommandResult deleteServerTournament(TournamentData& data, Prompter& prompter, const QString& database);
    // The deletion date of the tournament in `folder` as the tree shows it, marked when overdue;
    // "anonymisiert" once the names are out, empty for a folder without pupils.
    static QString deletionText(const QString& folder);
    static QString overdueMark() { return QStringLiteral(" (überfällig)"); }

signals:
    // A repair runs: the window must not be closed meanwhile.
    void running(bool running);
    // A database could not be deleted: the user is shown the data folder to do it by hand.
    void deletionFailed();

private:
    void selectionChanged();
    void repair();
    void remove();

    Prompter& m_prompter;
    TournamentData& m_data;
    QString m_selection;
    QTreeWidget* m_databases = nullptr;
    QPushButton* m_repairButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
