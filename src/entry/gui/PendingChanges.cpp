#include "PendingChanges.h"

#include "data/Participants.h"
#include "platform/Prompter.h"

bool settlePendingChanges(Participants& participants, Prompter& prompter)
{
    if (!participants.isOpen() || !participants.editor().isEditing())
        return true;
    prompter.beep();
    switch (prompter.questionOrCancel(QStringLiteral("Möchten Sie die geänderten Daten speichern?"),
        QStringLiteral("Datenbank"), Prompter::Answer::Yes, false)) {
    case Prompter::Choice::Yes:
        return participants.editor().post();
    case Prompter::Choice::No:
        participants.editor().cancel();
        return true;
    case Prompter::Choice::Cancel:
        break;
    }
    // Escape on the question goes back to the typed values, never throws them away.
    return false;
}
