#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "environment/ProgramEnvironment.h"

#include <QGuiApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    // Lists are laid out with real fonts, which needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CliPrompter prompter;
    setPrompter(&prompter);
    ProgramEnvironment& env = programEnvironment();
    env.build();
    prompter.setTitle(env.programName);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const int exitCode = CliCommands(prompter).run(arguments);
    setPrompter(nullptr);
    return exitCode;
}
