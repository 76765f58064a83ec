#include "ParticipantDeletion.h"

#include "data/ParticipantColumn.h"
#include "data/Participants.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"

bool deleteCurrentParticipant(TournamentData& data, Prompter& prompter)
{
    Participants& participants = data.participants();
    if (!participants.isOpen() || participants.isEmpty() || !prompter.passes(data.checkWritable()))
        return false;
    // Named, so that the question cannot be answered for the wrong pupil.
    const QString name = participants.value(ParticipantColumn::fullName).toString();
    // A new participant without a name yet reads ", ".
    const bool named = !QString(name).remove(QLatin1Char(',')).trimmed().isEmpty();
    const QString question
        = named ? QStringLiteral("Datensatz \"%1\" löschen?").arg(name) : QStringLiteral("Datensatz löschen?");
    if (!prompter.question(question, data.environment().programName, Prompter::Answer::No, false))
        return false;
    return participants.editor().deleteRecord();
}
