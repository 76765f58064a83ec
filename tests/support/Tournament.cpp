#include "Tournament.h"

#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/ParticipantTable.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"

#include <QDir>

QString Tournament::folder(const QString& name)
{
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

bool Tournament::add(Table& table, const QString& name, const QString& vorname, const QVariantHash& values)
{
    table.insert();
    bool accepted = table.setValue(QStringLiteral("Name"), name) && table.setValue(QStringLiteral("Vorname"), vorname);
    for (auto it = values.begin(); it != values.end(); ++it)
        accepted = table.setValue(it.key(), it.value()) && accepted;
    if (!accepted) {
        table.cancel();
        return false;
    }
    return table.post();
}
