/*
 * Remembers in the program settings when a database's last backup began and compares that moment
 * with file times. The three functions share one key per folder, built by keyOf(), so a time is
 * found again only if the path comes out the same.
 */
#include "BackupMarker.h"

#include "data/ParticipantTable.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramSettings.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
const char* const section = "Datensicherung";

// One key per database folder; the path is encoded, since the settings read "/" and "\" as groups.
QString keyOf(const QString& databaseFolder)
{
    // "D:/Daten/Turnier 1" becomes "D_3A_2FDaten_2FTurnier_201".
    return QString::fromLatin1(
        QUrl::toPercentEncoding(QDir::cleanPath(QFileInfo(databaseFolder).absoluteFilePath())).replace('%', '_'));
}
} // namespace

void BackupMarker::recordBackup(
    ProgramEnvironment& environment, const QString& databaseFolder, const QDateTime& startedAt)
{
    ProgramSettings(environment)
        .setGroupValue(section, keyOf(databaseFolder), startedAt.toUTC().toString(Qt::ISODateWithMs));
}

QDateTime BackupMarker::lastBackup(ProgramEnvironment& environment, const QString& databaseFolder)
{
    return QDateTime::fromString(
        ProgramSettings(environment).groupValue(section, keyOf(databaseFolder)), Qt::ISODateWithMs);
}

bool BackupMarker::changedSinceBackup(ProgramEnvironment& environment, const QString& databaseFolder)
{
    const QDateTime backup = lastBackup(environment, databaseFolder);
    // A missing or unreadable entry parses to an invalid time and counts as changed.
    if (!backup.isValid())
        return true;
    QStringList files = {ParticipantTable::fileName()};
    files << TournamentSettings::fileName();
    for (const QString& file : std::as_const(files)) {
        // A file that does not exist is no change; one written in the very millisecond of the
        // marker is none either.
        const QFileInfo info(joinPath(databaseFolder, file));
        if (info.exists() && info.lastModified() > backup)
            return true;
    }
    return false;
}
