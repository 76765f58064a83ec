#include "PrompterAnswers.h"

#include "platform/CommandResult.h"
#include "platform/Prompter.h"

QString PrompterAnswers::lockQuestion(bool recordLocked)
{
    return recordLocked
        ? QStringLiteral("Datenbankfehler:\rDer Datensatz ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.")
        : QStringLiteral("Datenbankfehler:\rDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
}

bool PrompterAnswers::retryOnLock(bool recordLocked)
{
    // Trying again loses nothing, so it stays the answer of Enter.
    return prompter().question(
        lockQuestion(recordLocked), prompter().title(), Prompter::Answer::Yes, false, Prompter::Icon::Warning);
}

void PrompterAnswers::report(const CommandResult& result)
{
    prompter().show(result);
}

std::optional<QString> PrompterAnswers::password(const QString& title)
{
    return prompter().password(title, QString());
}

std::optional<QString> PrompterAnswers::databasePassword(const QString& title, const QString& database)
{
    return prompter().databasePassword(title, database);
}
