#pragma once

#include <QElapsedTimer>

#include <functional>

class Database;
class EngineError;

// Groups many saves into few transactions: one write lock and one disk flush per batch instead
// of one per record. A batch ends after half a second, well inside the time another station
// waits for the lock, so stations sharing a folder still get their turn.
class WriteBatch
{
public:
    // Asked when another station holds the write lock at the start of a batch: true to try again.
    using LockHandler = std::function<bool(const EngineError& error)>;

    explicit WriteBatch(Database& database, LockHandler onLock = {}, int maxMilliseconds = 500);
    // Commits what is still open: nothing saved in the batch is lost.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Before a save: opens a transaction when none is open. False when the write lock could not
    // be had and the lock handler gave up (or there is none); other engine errors are thrown.
    bool begin();
    // After a save: commits once the batch is old enough.
    void saved();
    // Commits what is open. A commit that fails is rolled back and thrown.
    void finish();
    // Whether a transaction is open: saves since the last commit are not yet on the disk.
    bool isOpen() const { return m_open; }

private:
    Database& m_database;
    LockHandler m_onLock;
    int m_maxMilliseconds;
    QElapsedTimer m_age;
    bool m_open = false;
};
