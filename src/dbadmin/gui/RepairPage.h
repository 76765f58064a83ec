#pragma once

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
