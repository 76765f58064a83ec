#include "ProgramStart.h"

#include "app/MainWindow.h"
#include "app/ProgramApplication.h"
#include "app/SplashWindow.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/gui/PrompterAnswers.h"
#include "platform/gui/QtPrompter.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

int ProgramStart::run(ProgramApplication& app, const std::function<void()>& whenShown)
{
    // Dates, times and numbers are written the German way everywhere, whatever the system says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own dialogs (folder picker, print dialog) speak German like the rest of the program.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslations);

    QtPrompter qtPrompter;
    app.setPrompter(&qtPrompter);

    ProgramEnvironment env;
    env.build();
    qtPrompter.setTitle(env.programName);
    const PrompterAnswers answers(qtPrompter);
    env.access.setRequest([&answers](const QString& title) { return answers.password(title); });
    // The tournament of this run, from the first window to the last.
    TournamentData data(env);
    data.setHooks({[&answers](bool recordLocked) { return answers.retryOnLock(recordLocked); },
        [&answers](const CommandResult& result) { answers.report(result); },
        [&answers](
            const QString& title, const QString& database) { return answers.databasePassword(title, database); },
        [&answers](const QString& title, const QString& server, const QString& user) {
            return answers.serverPassword(title, server, user);
        },
        [&answers](const QString& message) { return answers.retryOnConnectionLost(message); }});
    // The pause after repeated wrong passwords leaves the windows painted; keys typed meanwhile
    // wait until it is over.
    const RetryDelay::Sleeper paintedPause = [](int milliseconds) {
        QEventLoop pause;
        QTimer::singleShot(milliseconds, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    };
    env.access.delay().setSleeper(paintedPause);
    data.passwordDelay().setSleeper(paintedPause);
    QCoreApplication::setApplicationName(QStringLiteral("Pedalo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pedalo.png")));
    if (!qtPrompter.passes(env.access.checkProgramPassword())) {
        app.setPrompter(nullptr);
        return 0;
    }

    auto splash = std::make_unique<SplashWindow>(env.programName);
    splash->show();
    qtPrompter.setSplash(splash.get());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    int exitCode = 0;
    {
        MainWindow main(data, env, qtPrompter);
        qtPrompter.setMainWindow(&main);
        const bool started = main.start();
        splash.reset();
        if (started) {
            main.show();
            if (whenShown)
                QTimer::singleShot(0, &app, whenShown);
            exitCode = app.exec();
            main.close();
        }
    }

    deleteFolder(env.tempFolder);
    app.setPrompter(nullptr);
    return exitCode;
}
