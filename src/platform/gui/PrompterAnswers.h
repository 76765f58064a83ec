#pragma once

#include <QString>

#include <optional>

class Prompter;
struct CommandResult;

// The answers a window front end gives to what the core needs decided or told while it works
// (another station's lock, a refused save, a password), asked through its prompter. Handed to
// the tournament data and the program environment where the program is put together.
class PrompterAnswers
{
public:
    explicit PrompterAnswers(Prompter& prompter)
        : m_prompter(prompter)
    {
    }

    // The question whether to try again while another station holds the record or the table.
    static QString lockQuestion(bool recordLocked);
    bool retryOnLock(bool recordLocked) const;
    void report(const CommandResult& result) const;
    std::optional<QString> password(const QString& title) const;
    std::optional<QString> databasePassword(const QString& title, const QString& database) const;
    std::optional<QString> serverPassword(const QString& title, const QString& server, const QString& user) const;
    // After the connection to the server was lost: whether to try again, which connects anew.
    bool retryOnConnectionLost(const QString& message) const;
    static QString connectionLostQuestion(const QString& message);

private:
    Prompter& m_prompter;
};
