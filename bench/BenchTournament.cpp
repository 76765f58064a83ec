#include "BenchTournament.h"

#include "app/KWHelpers.h"
#include "app/TKWProg.h"
#include "data/ParticipantTable.h"
#include "data/TPedalo.h"
#include "data/engine/Session.h"

#include <QCoreApplication>
#include <QDir>

void BenchTournament::setUpEnvironment(const QString& dataFolder)
{
    ProgEnv() = TKWProg(QCoreApplication::applicationFilePath());
    ProgEnv().BuildEnvironment();
    ProgEnv().DataFolder = AddBackslash(dataFolder);
}

QString BenchTournament::create(const QString& name)
{
    const QString folder = ProgEnv().GetDataFolder() + name;
    QDir().mkpath(folder);
    Session session;
    ParticipantTable::createFile(folder, session);
    TPedalo settings;
    settings.IniFileName = folder + QStringLiteral("/pedalo.ini");
    settings.Wettkampfdatum = QDate(2026, 6, 12);
    settings.Save();
    return folder;
}
