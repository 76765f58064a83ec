#pragma once

#include "cli/LockWait.h"
#include "platform/SilentPrompter.h"

// The prompter of pedalo-cli: every text goes to stderr, a question is shown and answered No (a
// command hands its decisions to the core itself, from its options), passwords come from the terminal (or stdin in a script), a database password first
// from PEDALO_DB_PASSWORD. Another station's lock is waited for (see LockWait); once the wait has
// been given up, only the lock message is shown, not what the command says about its failure
// after it.
class CliPrompter : public SilentPrompter
{
public:
    LockWait& lockWait() { return m_lockWait; }

    void message(const QString& text) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    std::optional<QString> password(const QString& title, const QString& text) override;
    std::optional<QString> databasePassword(const QString& title, const QString& database) override;
    // The password of the server's user: first from PEDALO_SERVER_PASSWORD, then from the terminal.
    std::optional<QString> serverPassword(const QString& title, const QString& server, const QString& user) override;

    // Whether to try again on another station's lock: after a pause, until the wait is over.
    bool retryOnLock();

private:
    bool m_environmentTried = false;
    bool m_serverEnvironmentTried = false;
    LockWait m_lockWait;
    bool m_lockReported = false;
};
