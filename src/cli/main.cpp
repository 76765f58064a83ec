#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "data/FailureText.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // Lists are laid out with real fonts, which needs a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Everything pedalo-cli tells or asks goes through this one prompter, handed to what needs it.
    CliPrompter prompter;
    int exitCode = 1;
    try {
        ProgramEnvironment env;
        env.build();
        prompter.setTitle(env.programName);
        env.access.setRequest([&prompter](const QString& title) { return prompter.password(title, QString()); });
        TournamentData data(env);
        data.setHooks({[&prompter](bool) { return prompter.retryOnLock(); },
            [&prompter](const CommandResult& result) { prompter.show(result); },
            [&prompter](const QString& title, const QString& database) {
                return prompter.databasePassword(title, database);
            },
            [&prompter](const QString& title, const QString& server, const QString& user) {
                return prompter.serverPassword(title, server, user);
            },
            // A script does not wait for a server that is gone: the command ends and says why.
            [&prompter](const QString& message) {
                prompter.error(message);
                return false;
            }});
        QStringList arguments = app.arguments();
        arguments.removeFirst();
        exitCode = CliCommands(prompter, data).run(arguments);
    } catch (...) {
        // A failure no command caught ends the run as a failed one, with its reason on one line.
        QString reason = FailureText::command(std::current_exception());
        QTextStream(stderr) << reason.replace(QLatin1Char('\r'), QLatin1Char(' ')) << Qt::endl;
        exitCode = 1;
    }
    return exitCode;
}
