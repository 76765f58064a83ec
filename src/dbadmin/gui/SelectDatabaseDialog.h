#pragma once

#include <QDialog>
#include <QStringList>

class Prompter;
class QMenu;
class QPushButton;
class QTreeWidget;
class TournamentData;

// Lists the tournament databases of the data folder and lets the user pick one or create a new one.
class SelectDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    // New databases are created through `data`.
    SelectDatabaseDialog(
        TournamentData& data, Prompter& prompter, const QString& dataFolder, QWidget* parent = nullptr);

    // True when the user confirmed a database; selectedName() then holds it.
    bool run();
    QString selectedName() const { return m_selectedName; }

    // The whole command: choose, close the open database, remember the name and open it.
    static void selectDatabase(TournamentData& data, Prompter& prompter, QWidget* parent);

private:
    void fillList();
    void selectionChanged();
    void confirmIfEnabled();
    void newDatabase();
    void showDeleteHint();

    Prompter& m_prompter;
    TournamentData& m_data;
    QString m_dataFolder;
    QString m_selectedName;
    QStringList m_names;
    QTreeWidget* m_databaseList = nullptr;
    QPushButton* m_okButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_selectAction = nullptr;
    QAction* m_deleteAction = nullptr;
};
