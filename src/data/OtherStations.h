#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class Database;
class Participants;

// Keeps what this station shows in step with what other stations save: a few times a second it
// asks the engine whether another connection has committed a change, and then re-reads the
// participants, so that the grid, the status and the display follow. It waits while this station
// edits a participant or writes a batch, so that typed input and open work stay as they are.
class OtherStations : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIntervalMs = 1000;

    OtherStations(Database& database, Participants& participants, QObject* parent = nullptr);

    // Starts looking (again) from the state the database has now.
    void watch(int intervalMs = defaultIntervalMs);
    void stop();
    bool isWatching() const { return m_timer.isActive(); }
    // Looks once, as the timer does; true when the participants were re-read.
    bool look();
    // Runs once another station's change is heard of, before the participants are re-read and
    // also while one is being edited (never inside a batch of writes): what the participants
    // depend on (the tournament's settings) is read at once, so that the edit is saved with it.
    void setBeforeRefresh(std::function<void()> work) { m_beforeRefresh = std::move(work); }

signals:
    // Another station has saved; the participants were re-read.
    void changed();
    // The tournament is no longer in the database (deleted on the server); said once, and the
    // looking stops until watch() starts it again.
    void tournamentGone();

private:
    bool canRefresh() const;

    Database& m_database;
    Participants& m_participants;
    QTimer m_timer;
    // A change seen while this station was busy, re-read once it is not.
    bool m_pending = false;
    bool m_beforeRefreshPending = false;
    std::function<void()> m_beforeRefresh;
};
