#include "PrompterAnswers.h"

#include "platform/CommandResult.h"
#include "platform/Prompter.h"

QString PrompterAnswers::lockQuestion(bool recordLocked)
{
    return recordLocked
        ? QStringLiteral("Datenbankfehler:\rDer Datensatz ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.")
        : QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
}

bool PrompterAnswers::retryOnLock(bool recordLocked) const
{
    // Trying again loses nothing, so it stays the answer of Enter.
    return m_prompter.question(
        lockQuestion(recordLocked), m_prompter.title(), Prompter::Answer::Yes, false, Prompter::Icon::Warning);
}

void PrompterAnswers::report(const CommandResult& result) const
{
    m_prompter.show(result);
}

std::optional<QString> PrompterAnswers::password(const QString& title) const
{
    // The empty text makes the windowed prompter's password dialog keep its standard explanation.
    return m_prompter.password(title, QString());
}

std::optional<QString> PrompterAnswers::databasePassword(const QString& title, const QString& database) const
{
    // Here the title becomes the heading inside the window, not its caption.
    return m_prompter.databasePassword(title, database);
}

std::optional<QString> PrompterAnswers::serverPassword(
    const QString& title, const QString& server, const QString& user) const
{
    return m_prompter.serverPassword(title, server, user);
}

QString PrompterAnswers::connectionLostQuestion(const QString& message)
{
    return message + QStringLiteral("\r\rMöchten Sie es jetzt erneut versuchen?");
}

bool PrompterAnswers::retryOnConnectionLost(const QString& message) const
{
    // Either answer keeps what was typed: "Nein" leaves it unsaved in its window, to be saved later.
    return m_prompter.question(
        connectionLostQuestion(message), m_prompter.title(), Prompter::Answer::Yes, false, Prompter::Icon::Warning);
}
