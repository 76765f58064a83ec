// Makes the demo tournament "Sportfest 2026" in a data folder: four classes of pupils, most of them
// with their results, saved through the participant table as the program saves them. Used for the
// README's screenshots and for trying several stations on a server.
//   demo_tournament DATA_FOLDER [SERVER]
// With SERVER (a connection string such as "host=/run/postgresql dbname=pedalo") the tournament
// is made on that server; DATA_FOLDER then only holds this station's files.

#include "data/engine/Table.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2 && app.arguments().size() != 3) {
        QTextStream(stderr) << "Aufruf: demo_tournament DATENORDNER [SERVER]" << Qt::endl;
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProgramEnvironment env;
    env.build();
    const QString dataFolder = QDir(app.arguments().at(1)).absolutePath() + QLatin1Char('/');
    env.setDataFolder(dataFolder);
    env.setFormsFolder(dataFolder + QStringLiteral("Formulare/"));
    const QString name = QStringLiteral("Sportfest 2026");
    TournamentData data(env);
    env.run.databaseName = name;
    if (app.arguments().size() == 3) {
        QString error;
        const std::optional<ServerAddress> server = ServerAddress::fromConnectionString(app.arguments().at(2), &error);
        if (!server) {
            QTextStream(stderr) << error << Qt::endl;
            return 2;
        }
        env.server = *server;
        env.run.onServer = true;
        if (!data.createServerDatabase(*server, name, QDate(2026, 6, 18)).succeeded()
            || !data.openDatabase(false).succeeded())
            return 1;
    } else {
        const QString folder = dataFolder + name;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ParticipantTable::createFile(folder, data.session());
        data.settings().iniFileName = folder + QLatin1Char('/') + TournamentSettings::fileName();
    }
    TournamentSettings& settings = data.settings();
    settings.setDateAndYear(QStringLiteral("18.06.2026"));
    settings.organizer = QStringLiteral("Grundschule am Lindenplatz");
    settings.street = QStringLiteral("Lindenplatz 4");
    settings.postcode = QStringLiteral("34117");
    settings.town = QStringLiteral("Kassel");
    if (!settings.save())
        return 1;
    if (!env.run.onServer && !data.openDatabase(false).succeeded())
        return 1;

    const QStringList girls = {"Emma", "Mia", "Hannah", "Sofia", "Lea", "Emilia", "Marie", "Lina", "Zoë", "Ida"};
    const QStringList boys = {"Noah", "Leon", "Paul", "Elias", "Ben", "Finn", "Jonas", "Luis", "Mehmet", "Jörn"};
    const QStringList surnames = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
                                  "Schulz", "Hoffmann", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder",
                                  "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange"};
    QRandomGenerator random(2026);
    Table& table = data.table();
    int number = 0;
    for (const char* className : {"3a", "3b", "4a", "4b"}) {
        const int year = className[0] == '3' ? 2017 : 2016;
        for (int pupil = 0; pupil < 10; ++pupil, ++number) {
            const bool girl = pupil % 2 == 0;
            table.insert();
            table.setValue(QStringLiteral("Name"), surnames.at((number * 7) % surnames.size()));
            table.setValue(QStringLiteral("Vorname"), (girl ? girls : boys).at((number * 3 + pupil) % 10));
            table.setValue(QStringLiteral("Klasse"), QLatin1String(className));
            table.setValue(QStringLiteral("Geschlecht"), girl ? QStringLiteral("W") : QStringLiteral("M"));
            table.setValue(QStringLiteral("Jahrgang"), year - int(random.bounded(2)));
            table.setValue(QStringLiteral("Schule"), settings.organizer);
            // Two pupils of each class have not ridden yet.
            if (pupil < 8) {
                for (const char* task : {"A1", "A2", "A3", "A4", "A5", "A6"})
                    table.setValue(QLatin1String(task), int(random.bounded(4)) * 2);
                table.setValue(QStringLiteral("Zeit_S"), 14.0 + random.bounded(900) / 100.0);
            }
            if (!table.post())
                return 1;
        }
    }
    data.closeDatabase();
    QTextStream(stdout) << (env.run.onServer ? env.server.displayName() + QLatin1Char('/') + name : data.databaseFolder())
                        << Qt::endl;
    return 0;
}
