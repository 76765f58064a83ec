#include "BackupMarker.h"

#include "data/ParticipantTable.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace {
const QString section = QStringLiteral("Datensicherung");

// One key per database folder; the path is encoded, since the settings read "/" and "\" as groups.
QString keyOf(const QString& databaseFolder)
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(QDir::cleanPath(QFileInfo(databaseFolder).absoluteFilePath())).replace('%', '_'));
}
} // namespace

void BackupMarker::recordBackup(const QString& databaseFolder, const QDateTime& startedAt)
{
    const QString value = startedAt.toUTC().toString(Qt::ISODateWithMs);
    const ProgramEnvironment& env = programEnvironment();
    // A portable installation leaves nothing on the computer it runs on.
    if (env.portable) {
        IniFile ini(env.iniFileName());
        ini.load();
        ini.writeString(section, keyOf(databaseFolder), value);
        ini.save();
        return;
    }
    const std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings());
    settings->setValue(section + QLatin1Char('/') + keyOf(databaseFolder), value);
}

QDateTime BackupMarker::lastBackup(const QString& databaseFolder)
{
    const ProgramEnvironment& env = programEnvironment();
    QString value;
    if (env.portable) {
        IniFile ini(env.iniFileName());
        ini.load();
        value = ini.readString(section, keyOf(databaseFolder));
    } else {
        const std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings());
        value = settings->value(section + QLatin1Char('/') + keyOf(databaseFolder)).toString();
    }
    return QDateTime::fromString(value, Qt::ISODateWithMs);
}

bool BackupMarker::changedSinceBackup(const QString& databaseFolder)
{
    const QDateTime backup = lastBackup(databaseFolder);
    if (!backup.isValid())
        return true;
    QStringList files = {ParticipantTable::fileName()};
    files << TournamentSettings::fileName();
    for (const QString& file : std::as_const(files)) {
        const QFileInfo info(joinPath(databaseFolder, file));
        if (info.exists() && info.lastModified() > backup)
            return true;
    }
    return false;
}
