/*
 * Takes the program from language setup to its exit code. The prompter and the environment are set
 * up first, then the program password decides whether anything is shown. The splash window covers
 * the creation of the main window, whose event loop supplies the exit code.
 */
#include "ProgramStart.h"

#include "app/KWHelpers.h"
#include "app/TKWProg.h"
#include "app/TKWSplashFRM.h"
#include "app/TfrmMain.h"
#include "data/TdmData.h"
#include "platform/gui/QtPrompter.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>

#include <memory>

int ProgramStart::run(QApplication& app, const std::function<void()>& whenShown)
{
    // Dates, times and numbers are written the German way everywhere, whatever the system says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own dialogs (folder picker, print dialog) speak German like the rest of the program.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslations);

    QtPrompter qtPrompter;
    setPrompter(&qtPrompter);

    TKWProg& env = ProgEnv();
    env.BuildEnvironment();
    qtPrompter.setTitle(env.ProgName);
    QCoreApplication::setApplicationName(QStringLiteral("Pedalo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pedalo.png")));
    // A failed password check ends the program with exit code 0. The prompter is a local object,
    // so its registration is cleared before returning.
    if (!env.CheckProgramPassword()) {
        setPrompter(nullptr);
        return 0;
    }

    auto splash = std::make_unique<TKWSplashFRM>(env.ProgName);
    splash->show();
    // Lets the splash window paint before the event loop runs; user input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    int exitCode = 0;
    dmData();
    {
        // The block destroys the main window before the temporary folder is deleted.
        TfrmMain main;
        qtPrompter.setMainWindow(&main);
        const bool started = main.FormCreate();
        splash.reset();
        if (started) {
            main.show();
            // A zero timer fires only once exec() is processing events, after show().
            if (whenShown)
                QTimer::singleShot(0, &app, whenShown);
            exitCode = app.exec();
            main.close();
        }
    }

    DeleteFolder(env.TempFolder);
    setPrompter(nullptr);
    return exitCode;
}
