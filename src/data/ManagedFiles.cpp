#include "ManagedFiles.h"

#include "data/ParticipantTable.h"
#include "data/TournamentSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The path as the file system resolves it (links followed, ".." gone); a file that does not exist
// yet is resolved through its folder. Empty when the folder does not exist either.
QString resolved(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file.fileName();
}

bool samePath(const QString& a, const QString& b)
{
    // Compared without regard to case: on Windows and macOS the file systems do so too, and a
    // refusal too many is harmless where a replaced table file is not.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isTournamentFolder(const QString& folder, const QString& dataFolder)
{
    // A database folder whose table file is missing still holds its settings; one that was copied
    // elsewhere is known by its table file.
    return QFileInfo::exists(folder + QLatin1Char('/') + ParticipantTable::fileName())
        || samePath(QFileInfo(folder).absolutePath(), dataFolder);
}
bool isBackupFolder(const QString& folder, const QString& resolvedDataFolder)
{
    return samePath(folder, resolvedDataFolder + QStringLiteral("/Backup"));
}
} // namespace

bool ManagedFiles::isManaged(const QString& path, const QString& dataFolder)
{
    const QString target = resolved(path);
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    const QString folder = file.absolutePath();
    const QString data = resolved(dataFolder);
    const QString suffix = file.suffix().toLower();
    if (isBackupFolder(folder, data))
        return suffix == QLatin1String("zip") || suffix == QLatin1String("kwz") || suffix == QLatin1String("bkp");
    if (!isTournamentFolder(folder, data))
        return false;
    // Table files with SQLite's journals beside them ("turnierdaten.dat-journal"), kept copies of
    // damaged tables, an old index file and engine backups.
    static const QStringList managedSuffixes = {QStringLiteral("dat"), QStringLiteral("dat-journal"),
        QStringLiteral("dat-wal"), QStringLiteral("dat-shm"), QStringLiteral("idx"), QStringLiteral("bkp")};
    return managedSuffixes.contains(suffix)
        || file.fileName().compare(TournamentSettings::fileName(), Qt::CaseInsensitive) == 0;
}

QString ManagedFiles::outputRefusal(const QString& path, const QString& dataFolder)
{
    if (!isManaged(path, dataFolder))
        return {};
    return QStringLiteral("Die Datei \"%1\" gehört zu den Turnierdaten des Programms und wird nicht überschrieben. "
                          "Bitte wählen Sie einen anderen Dateinamen oder Ordner.")
        .arg(QDir::toNativeSeparators(path));
}

QString ManagedFiles::archiveRefusal(const QString& path, const QString& dataFolder)
{
    const QString target = resolved(path);
    if (!target.isEmpty() && isBackupFolder(QFileInfo(target).absolutePath(), resolved(dataFolder)))
        return {};
    return outputRefusal(path, dataFolder);
}
