/*
 * Keeps one environment, one prompter and one tournament data object for the whole process, each
 * built on first use, and creates empty tournaments on disk. setUpEnvironment has to run before
 * create, which puts its folder below the data folder set there.
 */
#include "BenchTournament.h"

#include "data/engine/Session.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Paths.h"
#include "platform/SilentPrompter.h"

#include <QCoreApplication>
#include <QDir>

ProgramEnvironment& programEnvironment()
{
    static ProgramEnvironment environment;
    return environment;
}

Prompter& silentPrompter()
{
    static SilentPrompter prompter;
    return prompter;
}

TournamentData& tournamentData()
{
    static TournamentData data(programEnvironment());
    return data;
}

void BenchTournament::setUpEnvironment(const QString& dataFolder)
{
    // applicationFilePath needs an existing application object. The assignment replaces the
    // content, not the object, so references already handed out stay valid.
    programEnvironment() = ProgramEnvironment(QCoreApplication::applicationFilePath());
    programEnvironment().build();
    programEnvironment().setDataFolder(withTrailingSlash(dataFolder));
}

QString BenchTournament::create(const QString& name)
{
    // There is no separator here: the data folder was set with its trailing slash.
    const QString folder = programEnvironment().dataFolder() + name;
    QDir().mkpath(folder);
    Session session;
    ParticipantTable::createFile(folder, session);
    TournamentSettings settings;
    settings.iniFileName = folder + QStringLiteral("/pedalo.ini");
    settings.date = QDate(2026, 6, 12);
    settings.save();
    return folder;
}
