/*
 * Prepares the help menu's dialogs and results without showing anything itself. updatesQuestion
 * returns a finished question for the caller to show, and createDesktopIcon makes the shortcut at
 * once and hands its outcome back as a CommandResult with a dialog. The program name in the texts
 * comes from the caller or the environment.
 */
#include "ProgramLinks.h"

#include "environment/ProgramEnvironment.h"
#include "platform/DesktopIntegration.h"
#include "Version.h"

QString ProgramLinks::webAddress()
{
    return QStringLiteral(PEDALO_WEB_ADDRESS);
}

// `ok` must not be null: it receives the OK button's number, which the caller compares with the
// dialog's answer.
Prompter::TaskDialog ProgramLinks::updatesQuestion(const QString& programName, int* ok)
{
    Prompter::TaskDialog dialog;
    dialog.title = programName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Verbindung zu ") + webAddress();
    dialog.content = QStringLiteral("Möchten Sie im Internet nach aktuellen Informationen und neuen Programmversionen "
                                    "suchen?<br><br>")
        + QStringLiteral("(Es wird eine Verbindung zur Seite ") + webAddress() + QStringLiteral(" aufgebaut)");
    *ok = dialog.addButton(QStringLiteral("OK"));
    dialog.addButton(QStringLiteral("Abbrechen"));
    dialog.defaultButton = *ok;
    return dialog;
}

CommandResult ProgramLinks::createDesktopIcon(const ProgramEnvironment& environment)
{
    const QString& programName = environment.programName;
    CommandResult result = createShortcut(environment.executable(), environment.programFolder(), programName,
        QStringLiteral("Larkwell Software"), ShortcutDesktop, true);
    Prompter::TaskDialog dialog;
    dialog.title = programName;
    // Success and failure both end in a dialog, so the user is told either way; the result itself
    // still says which it was.
    if (result.succeeded()) {
        dialog.instruction = QStringLiteral("Programmsymbol angelegt");
        dialog.content = QStringLiteral("Auf dem Desktop wurde ein Programmsymbol mit dem Namen <b>") + programName
            + QStringLiteral("</b> angelegt.<br><br>")
            + QStringLiteral("Zukünftig können Sie das Programm durch Klick auf dieses Symbol starten.");
        dialog.icon = Prompter::Icon::Information;
    } else {
        dialog.instruction = QStringLiteral("Fehler");
        dialog.content = QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden.");
        dialog.icon = Prompter::Icon::Error;
    }
    return result.tell(dialog);
}
