// Starts like the program does with respect to the single-instance guard and says what happened:
// "first" (then waits for activations and prints "activated"), or "second".
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString name = app.arguments().value(1);
    const int lifetimeMs = app.arguments().value(2, QStringLiteral("10000")).toInt();
    QTextStream out(stdout);
    SingleInstance guard(name);
    if (!guard.claim()) {
        out << "second" << Qt::endl;
        return 0;
    }
    out << "first" << Qt::endl;
    QObject::connect(&guard, &SingleInstance::activationRequested, [&out] { out << "activated" << Qt::endl; });
    QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
