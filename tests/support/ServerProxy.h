#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

class PostgresServer;

// Stands between libpq and the test server's Unix socket and forwards both ways; told to, it cuts
// a connection at its next COMMIT: before the COMMIT reaches the server, or after the server has
// it and before its answer reaches the program. Then the program has lost exactly the answer to
// COMMIT, as when a network breaks at that moment. It can also refuse new connections, as a
// server out of reach does. It works in a thread of its own: libpq waits for the server in the
// test's thread.
class ServerProxy : public QThread
{
public:
    enum class Cut
    {
        Never,
        BeforeCommit,
        AfterCommit
    };

    explicit ServerProxy(const PostgresServer& server);
    ~ServerProxy() override;

    // Listening once this returns true.
    bool start();
    // A libpq connection string to the server through the proxy.
    QString connectionString(const QString& database = QStringLiteral("postgres")) const;
    // The next COMMIT any connection through the proxy sends is cut as given; once.
    void cutAtNextCommit(Cut cut) { m_cut = cut; }
    // New connections are closed at once while refusing.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    // While holding, a connection the program closes stays open to the server, as when the
    // server has not yet noticed that a station went; until the proxy ends.
    void setHoldingClosed(bool holding) { m_holding = holding; }
    // The connections cut at a COMMIT so far.
    int cuts() const { return m_cuts; }

protected:
    void run() override;

private:
    QString socketPath() const;

    const PostgresServer& m_server;
    QTemporaryDir m_dir;
    std::atomic<Cut> m_cut {Cut::Never};
    std::atomic<bool> m_refusing {false};
    std::atomic<bool> m_holding {false};
    std::atomic<int> m_cuts {0};
    std::atomic<int> m_listening {0}; // 0 starting, 1 listening, -1 failed
};
