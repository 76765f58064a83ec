#pragma once

#include "environment/ServerAddress.h"

#include <QDialog>
#include <optional>

class Prompter;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class ServerAddressBox;
class TournamentData;

// What "Auf Server übertragen..." and "Vom Server holen..." need to know: the server, the
// tournament to copy and the name of the copy. Pushing chooses among the tournaments of the data
// folder, fetching among those the server lists; the copy's name starts as the tournament's.
class ServerTransferDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Direction
    {
        ToServer,
        FromServer
    };
    ServerTransferDialog(Direction direction, TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    // True when the user confirmed; the choices are then read below.
    bool run();
    ServerAddress server() const;
    QString tournament() const;
    QString copyName() const;

private:
    void listServerTournaments();
    void tournamentChosen();
    void updateConfirm();

    Direction m_direction;
    TournamentData& m_data;
    Prompter& m_prompter;
    std::optional<ServerAddress> m_listedServer;
    bool m_nameEdited = false;
    ServerAddressBox* m_serverBox = nullptr;
    QComboBox* m_folderTournaments = nullptr;
    QPushButton* m_listButton = nullptr;
    QListWidget* m_serverTournaments = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_confirmButton = nullptr;
};
