#include "Tournament.h"

#include "data/engine/Connection.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableMaintenance.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/gui/PrompterAnswers.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "support/EnvironmentFixture.h"
#include "support/ScriptedPrompter.h"

#include <QDir>

TournamentData& tournamentData()
{
    static TournamentData data(programEnvironment());
    static const bool recordsPauses = [] {
        data.passwordDelay().setSleeper([](int milliseconds) { passwordPauses() << milliseconds; });
        return true;
    }();
    Q_UNUSED(recordsPauses);
    return data;
}

QString Tournament::folder(const QString& name)
{
    // Plain concatenation: the data folder has to end with a separator, as in "/data/" + "Test".
    return programEnvironment().dataFolder() + name;
}

void Tournament::create(const QString& name, const QString& date)
{
    QDir().mkpath(folder(name));
    Session session;
    ParticipantTable::createFile(folder(name), session);
    IniFile ini(folder(name) + QStringLiteral("/pedalo.ini"));
    ini.writeString(QStringLiteral("Pedalo"), QStringLiteral("Wettkampfdatum"), date);
    ini.save();
}

bool Tournament::createAndOpen(const QString& name)
{
    // The hooks are set before opening, so that questions raised by openDatabase() already reach
    // the current prompter.
    answerThroughPrompter();
    create(name);
    // openDatabase() receives no name, so the environment has to carry it beforehand.
    programEnvironment().run.databaseName = name;
    return prompter().passes(tournamentData().openDatabase(false));
}

void Tournament::answerThroughPrompter()
{
    // Asked at the time of the question: the scripted prompter of the test function that runs then.
    tournamentData().setHooks({[](bool recordLocked) { return PrompterAnswers(prompter()).retryOnLock(recordLocked); },
        [](const CommandResult& result) { PrompterAnswers(prompter()).report(result); },
        [](const QString& title, const QString& database) {
            return PrompterAnswers(prompter()).databasePassword(title, database);
        },
        [](const QString& title, const QString& server, const QString& user) {
            return PrompterAnswers(prompter()).serverPassword(title, server, user);
        },
        [](const QString& message) { return PrompterAnswers(prompter()).retryOnConnectionLost(message); }});
}

bool Tournament::add(Table& table, const QString& name, const QString& vorname, const QVariantHash& values)
{
    table.insert();
    bool accepted = table.setValue(QStringLiteral("Name"), name) && table.setValue(QStringLiteral("Vorname"), vorname);
    for (auto it = values.begin(); it != values.end(); ++it)
        accepted = table.setValue(it.key(), it.value()) && accepted;
    if (!accepted) {
        // Ends the started insert, so the table is not left with a half-filled row.
        table.cancel();
        return false;
    }
    return table.post();
}

void Tournament::insertRow(const QString& database, const QString& name)
{
    Session session;
    Connection::open(folder(database) + QStringLiteral("/turnierdaten.dat"), session, {})
        ->exec(QStringLiteral("INSERT INTO turnierdaten (Name, Vorname) VALUES (?, 'Vorname')"), {name});
}

int Tournament::countRows(const QString& folder)
{
    Session session;
    return Connection::open(folder + QStringLiteral("/turnierdaten.dat"), session, {})
        ->selectValue(QStringLiteral("SELECT count(*) FROM turnierdaten"))
        .toInt();
}

// Starts from the table's present properties, so the restructure changes only the encryption and
// the password.
void Tournament::protect(const QString& database, const QString& password)
{
    Session session;
    TableMaintenance maintenance(session, folder(database), ParticipantTable::tableName());
    TableMaintenance::Properties properties = maintenance.properties();
    properties.encrypted = true;
    properties.password = password;
    maintenance.restructure(properties);
}
