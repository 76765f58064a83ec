#pragma once

#include "status/LiveDisplayServer.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TournamentData;

// The live display in browsers, following the open tournament: the web server with the content
// of the chosen groups, read again after every save of this station and whenever the table file
// or the tournament's settings file changes on disk (a save at another station, or pedalo-cli
// serving the pages while the program saves); on a server, whenever another station saved. Full names are shown only
// while the tournament in memory and its settings file both give the consent, so that withdrawing it anywhere shows.
class BrowserDisplay : public QObject
{
    Q_OBJECT

public:
    explicit BrowserDisplay(TournamentData& data, QObject* parent = nullptr);

    // Starts serving the groups on `port` (none: every group of the tournament, as it has them
    // at each reading); false and the German reason when it cannot listen.
    bool start(quint16 port, const QStringList& groups, QString* error = nullptr);
    void stop();
    bool isListening() const { return m_server.isListening(); }
    void setGroups(const QStringList& groups);
    const QStringList& groups() const { return m_groups; }
    LiveDisplayServer& server() { return m_server; }
    const LiveDisplayServer& server() const { return m_server; }

    // Reads the content again; what was shown stays while the participants cannot be read.
    void refresh();
    // Reads it again when the files on disk have changed since the last look.
    void checkFiles();

private:
    struct Stamp
    {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp&) const = default;
    };
    QList<Stamp> stamps() const;
    void scheduleRefresh();

    TournamentData& m_data;
    LiveDisplayServer m_server;
    QStringList m_groups;
    QList<Stamp> m_stamps;
    QTimer m_filePoll;
    QTimer m_refreshDelay;
};
