// Start of the program up to the main window shown (offscreen), against a bare QMainWindow shown.
// Each figure is the wall time of a whole child process, so the application start is counted
// on both sides.
#include "BenchHarness.h"
#include "app/gui/ProgramStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {
int runChild(int argc, char* argv[], bool bare)
{
    QApplication app(argc, argv);
    if (!bare)
        return ProgramStart::run(app, true);
    QMainWindow window;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

double timeChild(const QString& mode, const QString& home)
{
    return BenchHarness::medianMs(
        [&] {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("HOME"), home);
            environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
            environment.remove(QStringLiteral("XDG_DATA_HOME"));
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {mode});
            child.waitForFinished(30000);
        },
        9);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--pedalo")
        return runChild(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runChild(argc, argv, true);

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    timeChild(QStringLiteral("--pedalo"), home.path()); // first start creates the data folder
    const double bare = timeChild(QStringLiteral("--bare"), home.path());
    const double pedalo = timeChild(QStringLiteral("--pedalo"), home.path());
    BenchHarness::report(QStringLiteral("start up to main window shown"), pedalo, QStringLiteral("bare QMainWindow"),
                         bare, 1.5);
    return 0;
}
