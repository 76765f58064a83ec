#pragma once

#include "environment/ServerAddress.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class Prompter;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class ServerAddressBox;
class TournamentData;

// Lists the tournament databases of the data folder, or those on the server several stations
// share, and lets the user pick one or create a new one.
class SelectDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    // New databases are created through `data`.
    SelectDatabaseDialog(
        TournamentData& data, Prompter& prompter, const QString& dataFolder, QWidget* parent = nullptr);

    // True when the user confirmed a database; selectedName() then holds it, and whether it is
    // on the server of selectedServer().
    bool run();
    QString selectedName() const { return m_selectedName; }
    bool selectedOnServer() const { return m_onServer; }
    ServerAddress selectedServer() const { return m_server; }

    // The whole command: choose, close the open database, remember the name and open it.
    static void selectDatabase(TournamentData& data, Prompter& prompter, QWidget* parent);

private:
    void sourceChanged();
    // The server's tournaments; false (the list empty, the user told why) when it cannot be reached.
    bool connectToServer();
    void fillList();
    void chooseOpenOrFirst();
    void selectionChanged();
    void confirmIfEnabled();
    void newDatabase();
    void showDeleteHint();

    Prompter& m_prompter;
    TournamentData& m_data;
    QString m_dataFolder;
    QString m_selectedName;
    QStringList m_names;
    bool m_onServer = false;
    ServerAddress m_server;
    // The server the list shows; the list is empty while another address is typed.
    std::optional<ServerAddress> m_listedServer;
    QRadioButton* m_folderSource = nullptr;
    QRadioButton* m_serverSource = nullptr;
    ServerAddressBox* m_serverBox = nullptr;
    QPushButton* m_connectButton = nullptr;
    QTreeWidget* m_databaseList = nullptr;
    QPushButton* m_okButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_selectAction = nullptr;
    QAction* m_deleteAction = nullptr;
};
