#include "CliCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentLists.h"
#include "platform/Console.h"
#include "status/BrowserDisplay.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

// The live display in browsers without a window, for a spare laptop beside the screen: serves
// the pages until Ctrl+C or SIGTERM, following every change of the tournament on disk or, for
// one on a server, every save of another station.
int CliCommands::display(const QStringList& arguments)
{
    if (option(arguments, QStringLiteral("--db")).isEmpty() || !positional(arguments).isEmpty()) {
        error(usage());
        return 2;
    }
    const QString portText = option(arguments, QStringLiteral("--port"));
    bool ok = portText.isEmpty();
    const uint port = ok ? LiveDisplayServer::defaultPort : portText.toUInt(&ok);
    if (!ok || port > 65535) {
        error(QStringLiteral("Die Option --port erwartet eine Zahl von 0 bis 65535."));
        return 2;
    }
    const QStringList groups
        = option(arguments, QStringLiteral("--groups")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!openDatabase(arguments))
        return 1;
    m_prompter.show(m_data.lists().loadGroups());
    const QStringList known = m_data.lists().groups();
    for (const QString& group : groups) {
        if (!known.contains(group.trimmed())) {
            error(QStringLiteral("Die Altersgruppe \"%1\" gibt es in diesem Turnier nicht. Es gibt: %2")
                      .arg(group, known.join(QStringLiteral(", "))));
            m_data.closeDatabase();
            return 1;
        }
    }
    QStringList chosen;
    for (const QString& group : groups)
        chosen << group.trimmed();

    Console::catchInterrupt();
    BrowserDisplay display(m_data);
    QString failure;
    if (!display.start(quint16(port), chosen, &failure)) {
        error(failure);
        m_data.closeDatabase();
        return 1;
    }
    QTextStream out(stdout);
    out << QStringLiteral("Die Ergebnisse stehen im Browser unter:") << Qt::endl;
    for (const QString& url : LiveDisplayServer::urls(display.server().port()))
        out << QStringLiteral("  ") << url << Qt::endl;
    out << QStringLiteral("Beenden mit Strg+C.") << Qt::endl;

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (Console::interrupted())
            QCoreApplication::quit();
    });
    watch.start(200);
    QCoreApplication::exec();
    display.stop();
    m_data.closeDatabase();
    error(QStringLiteral("Die Anzeige im Browser ist beendet."));
    return 0;
}
