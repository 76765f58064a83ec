// One results station of a tournament on a shared data folder: saves random results for random
// riders through the participant table as the results window does, and logs what it reported.
//   results_station DATA_FOLDER DATABASE FIELD SAVES SEED [SERVER]
// SERVER, a libpq connection string without password, opens the tournament DATABASE on that
// server (this station's files in DATA_FOLDER) instead of the one in DATA_FOLDER.
// Each line on stdout is one save: "saved START_NUMBER VALUE" when the save reported success,
// "conflict START_NUMBER" when it reported that another station had changed the rider,
// "failed START_NUMBER TEXT" when it failed for another reason it gave (a failure no command
// caught is shown as the program's event loop shows it), and "unreported START_NUMBER" when it
// failed without saying so. Lock questions are
// answered with "try again", as a teacher at the station would.
#include "support/ResultsStation.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 6 && arguments.size() != 7)
        return 2;
    const QString field = arguments.at(3);
    const int saves = arguments.at(4).toInt();
    QRandomGenerator random(arguments.at(5).toUInt());

    ResultsStation station(arguments.at(1), arguments.at(2));
    if (arguments.size() == 7) {
        QString refusal;
        if (!station.useServer(arguments.at(6), &refusal)) {
            QTextStream(stderr) << refusal << Qt::endl;
            return 2;
        }
    }
    if (!station.open())
        return 1;
    const std::vector<qint64>& riders = station.riders();

    QTextStream out(stdout);
    for (int save = 0; save < saves; ++save) {
        const qint64 rider = riders.at(random.bounded(int(riders.size())));
        const int value = random.bounded(0, 7); // the points of a task
        if (station.save(rider, field, value))
            out << "saved " << rider << ' ' << value << Qt::endl;
        else if (station.said().isEmpty())
            out << "unreported " << rider << Qt::endl;
        else if (station.said().contains(QStringLiteral("von einem anderen Benutzer geändert")))
            out << "conflict " << rider << Qt::endl;
        else
            out << "failed " << rider << ' ' << station.said().simplified() << Qt::endl;
    }
    station.close();
    return 0;
}
