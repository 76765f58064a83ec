// Start of the program up to the main window shown (offscreen), against a bare QMainWindow shown.
// Each figure runs from starting a child process until it reports its window shown, so loading
// the program and creating the application count on both sides and the shutdown on neither.
#include "app/ProgramApplication.h"
#include "app/ProgramStart.h"
#include "BenchHarness.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <vector>

namespace {
void reportShown()
{
    QTextStream(stdout) << "shown" << Qt::endl;
    QCoreApplication::quit();
}

int runChild(int argc, char* argv[], bool bare)
{
    ProgramApplication app(argc, argv);
    if (!bare)
        return ProgramStart::run(app, reportShown);
    QMainWindow window;
    window.show();
    QTimer::singleShot(0, &app, reportShown);
    return app.exec();
}

double timeChild(const QString& mode, const QString& home)
{
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        child.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {mode});
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        child.waitForFinished(30000);
    }
    return BenchHarness::median(times);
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
