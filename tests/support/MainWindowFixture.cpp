/*
 * Builds and shows a main window on the shared tournament data and program environment.
 */
#include "MainWindowFixture.h"

#include "app/MainWindow.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QTest>

void startMainWindow(std::unique_ptr<MainWindow>& window)
{
    tournamentData().closeDatabase();
    Tournament::answerThroughPrompter();
    QVERIFY(ProgramSettings(programEnvironment()).save());
    window = std::make_unique<MainWindow>(tournamentData(), programEnvironment(), currentScriptedPrompter());
    // QVERIFY only returns from this function: after a failed start the window exists but stays
    // hidden, and the caller runs on.
    QVERIFY(window->start());
    window->show();
}
