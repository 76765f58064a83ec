#include "Prompter.h"

#include "platform/CommandResult.h"

void Prompter::show(const CommandResult& result)
{
    for (const CommandResult::Notice& notice : result.notices) {
        if (notice.beep)
            beep();
        switch (notice.kind) {
        case CommandResult::Notice::Kind::Message:
            message(notice.text);
            break;
        case CommandResult::Notice::Kind::Warning:
            warning(notice.text);
            break;
        case CommandResult::Notice::Kind::Error:
            error(notice.text);
            break;
        case CommandResult::Notice::Kind::Dialog:
            // The number of the button pressed is dropped: a notice only informs, and passes()
            // depends on the result alone.
            taskDialog(notice.dialog);
            break;
        }
    }
}

bool Prompter::passes(const CommandResult& result)
{
    show(result);
    return result.succeeded();
}

QString Prompter::serverPasswordText(const QString& server, const QString& user)
{
    return QStringLiteral("Kennwort des Benutzers \"%1\" auf dem Server %2:").arg(user, server);
}
