#include "PupilDataCommands.h"

#include "data/TournamentData.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/PupilInformation.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

namespace PupilDataCommands {

void writeInformation(TournamentData& data, Prompter& prompter, qint64 startNumber)
{
    ProgramEnvironment& env = data.environment();
    // Everything about a pupil goes only to whom the administrator password admits.
    if (!prompter.passes(env.access.checkAdminPassword()))
        return;
    PupilInformation information(data);
    QString error;
    if (!information.read(startNumber, &error)) {
        prompter.error(error);
        return;
    }
    const QString fileName = prompter.chooseSaveFile(QStringLiteral("Auskunft als PDF-Datei speichern"),
        env.saveFolder() + PupilInformation::suggestedFileName(startNumber), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (fileName.isEmpty())
        return;
    CommandResult result;
    {
        const BusyCursor busy(prompter);
        result = information.writePdf(fileName, Clock::today());
    }
    if (result.succeeded())
        env.rememberSaveFolder(fileName);
    prompter.show(result);
}

void noteBackupsAfterDeletion(TournamentData& data, Prompter& prompter)
{
    const QString note
        = DataProtection::backupsNote(DataProtection(data).backupsOf(data.environment().run.databaseName));
    if (!note.isEmpty())
        prompter.message(QStringLiteral("Der Teilnehmer wurde aus dem Turnier gelöscht.\r\r") + note
            + QStringLiteral("\r\rLöschen Sie diese Sicherungsdateien, wenn seine Daten auch dort nicht mehr stehen "
                             "sollen."));
}

} // namespace PupilDataCommands
