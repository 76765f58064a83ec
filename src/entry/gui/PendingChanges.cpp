#include "PendingChanges.h"

#include "data/Participants.h"
#include "platform/Prompter.h"

bool settlePendingChanges(Participants& participants, Prompter& prompter)
{
    if (!participants.isOpen() || !participants.editor().isEditing())
        return true;
    prompter.beep();
    if (prompter.question(QStringLiteral("Möchten Sie die geänderten Daten speichern?"), QStringLiteral("Datenbank"),
            Prompter::Answer::Yes, false))
        return participants.editor().post();
    participants.editor().cancel();
    return true;
}
