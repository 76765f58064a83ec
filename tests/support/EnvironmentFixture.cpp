#include "EnvironmentFixture.h"

#include "environment/ProgramEnvironment.h"
#include "platform/gui/PrompterAnswers.h"
#include "support/ScriptedPrompter.h"

#include <QLocale>

ProgramEnvironment& programEnvironment()
{
    static ProgramEnvironment environment;
    return environment;
}

QList<int>& passwordPauses()
{
    static QList<int> pauses;
    return pauses;
}

void buildProgramEnvironment(const IsolatedHome& home)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    programEnvironment() = ProgramEnvironment(home.executable());
    programEnvironment().build();
    programEnvironment().access.setRequest(
        [](const QString& title) { return PrompterAnswers(prompter()).password(title); });
    programEnvironment().access.delay().setSleeper([](int milliseconds) { passwordPauses() << milliseconds; });
}

void buildTestEnvironment(const IsolatedHome& home)
{
    buildProgramEnvironment(home);
    programEnvironment().setDataFolder(home.path() + QStringLiteral("/Daten/"));
    programEnvironment().setFormsFolder(home.path() + QStringLiteral("/Daten/Formulare/"));
}

MaintenanceHome::MaintenanceHome()
{
    // The base class is complete by now, so this object can serve as the home.
    buildTestEnvironment(*this);
    programEnvironment().dataFolderMode = DataFolderMode::Other;
    programEnvironment().otherFolder = programEnvironment().dataFolder();
    programEnvironment().programName = QStringLiteral("Pedalo");
    programEnvironment().programId = QStringLiteral("KWPedalo");
}
