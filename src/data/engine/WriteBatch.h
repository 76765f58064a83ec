#pragma once

#include <QElapsedTimer>

class Database;

// Groups many saves into few transactions: one write lock and one disk flush per batch instead
// of one per record. A batch ends after half a second, well inside the time another station
// waits for the lock, so stations sharing a folder still get their turn.
class WriteBatch
{
public:
    explicit WriteBatch(Database& database, int maxMilliseconds = 500);
    // Commits what is still open: nothing saved in the batch is lost.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Before a save: opens a transaction when none is open.
    void begin();
    // After a save: commits once the batch is old enough.
    void saved();
    void finish();

private:
    Database& m_database;
    int m_maxMilliseconds;
    QElapsedTimer m_age;
    bool m_open = false;
};
