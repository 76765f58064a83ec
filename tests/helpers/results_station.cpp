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
#include "data/FailureText.h"
#include "data/TournamentData.h"
#include "data/engine/Table.h"
#include "environment/ProgramEnvironment.h"
#include "platform/SilentPrompter.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
// Keeps the last thing the program said to the user.
class StationPrompter : public SilentPrompter
{
public:
    bool question(const QString&, const QString&, Answer, bool, Icon) override { return true; }
    void message(const QString& text) override { said = text; }
    void error(const QString& text) override { said = text; }
    void warning(const QString& text) override { said = text; }

    QString said;
};
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 6 && arguments.size() != 7)
        return 2;
    const QString field = arguments.at(3);
    const int saves = arguments.at(4).toInt();
    QRandomGenerator random(arguments.at(5).toUInt());

    StationPrompter prompter;
    ProgramEnvironment env;
    env.build();
    env.setDataFolder(arguments.at(1));
    env.run.databaseName = arguments.at(2);
    if (arguments.size() == 7) {
        QString refusal;
        const std::optional<ServerAddress> server = ServerAddress::fromConnectionString(arguments.at(6), &refusal);
        if (!server) {
            QTextStream(stderr) << refusal << Qt::endl;
            return 2;
        }
        env.server = *server;
        env.run.onServer = true;
    }
    TournamentData data(env);
    TournamentData::Hooks hooks;
    hooks.retryOnLock = [](bool) { return true; };
    hooks.report = [&prompter](const CommandResult& result) { prompter.show(result); };
    data.setHooks(std::move(hooks));
    if (!data.openDatabase(false).succeeded())
        return 1;
    Table& table = data.table();
    const std::vector<qint64> riders = table.keys();
    if (riders.empty())
        return 1;

    QTextStream out(stdout);
    for (int save = 0; save < saves; ++save) {
        const qint64 rider = riders.at(random.bounded(int(riders.size())));
        const int value = random.bounded(0, 7); // the points of a task
        prompter.said.clear();
        QString refusal;
        bool saved = false;
        try {
            saved = table.moveToKey(rider) && table.edit() && table.assign(field, value, &refusal) && table.post();
        } catch (...) {
            // What the program's event loop does with a failure no command caught.
            prompter.error(FailureText::command(std::current_exception()));
        }
        if (saved)
            out << "saved " << rider << ' ' << value << Qt::endl;
        else if (prompter.said.isEmpty())
            out << "unreported " << rider << Qt::endl;
        else if (prompter.said.contains(QStringLiteral("von einem anderen Benutzer geändert")))
            out << "conflict " << rider << Qt::endl;
        else
            out << "failed " << rider << ' ' << prompter.said.simplified() << Qt::endl;
        if (!saved && table.state() != Table::State::Browse)
            table.cancel();
    }
    data.closeDatabase();
    return 0;
}
