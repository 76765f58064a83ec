/*
 * Loads the stored settings at program start, turns them into real folders and writes them back at
 * the end. LoadSettings reads the user store first, lets a portable installation's ini override
 * it, drops a database name that is not allowed, and then settles the data folder from the mode
 * before it derives the forms folder. The results land in the shared ProgEnv object and in
 * ImportFile, so both must be filled here before a database is opened. SaveSettings writes from
 * the same two places.
 */
#include "Progini.h"

#include "app/KWHelpers.h"
#include "app/TKWProg.h"
#include "data/TdmData.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

QString Progini::ImportFile;

namespace {
// Every stored setting with its group and key.
struct Key
{
    const char* group;
    const char* name;
};
// These texts are the storage format of the user store and of the portable ini alike. With a
// changed text, values stored earlier are no longer found and read as defaults.
constexpr Key AutoBackupKey{"Programm", "AutoBackup"};
constexpr Key ModeKey{"Datei", "DO"};
constexpr Key DataFolderKey{"Datei", "Datenordner"};
constexpr Key DatabaseKey{"Datei", "Datenbank"};
constexpr Key ImportFileKey{"Datei", "Importdatei"};

QString settingsPath(const Key& key)
{
    return QLatin1String(key.group) + QLatin1Char('/') + QLatin1String(key.name);
}

// Values are stored as text; one of another type (a hand-edited store) reads as the default.
QString readText(QSettings& settings, const Key& key)
{
    // A QVariant with a string list can also claim to convert to a string, so that type is ruled
    // out by name. A missing key gives an empty string too.
    const QVariant value = settings.value(settingsPath(key));
    return value.canConvert<QString>() && value.typeId() != QMetaType::QStringList ? value.toString() : QString();
}

// Any number but 0 counts as true: "0" gives false, "2" gives true, while an empty text or "ja"
// fails toInt and gives the default.
bool readFlag(QSettings& settings, const Key& key, bool defaultValue)
{
    bool ok = false;
    const int value = readText(settings, key).toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

bool folderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
} // namespace

// The caller owns the returned object; both callers here hold it in a unique_ptr.
QSettings* Progini::openUserSettings()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkwell Software"),
                         ProgEnv().ProgName);
}

void Progini::LoadSettings()
{
    TKWProg& env = ProgEnv();
    {
        const std::unique_ptr<QSettings> settings(openUserSettings());
        env.AutoBackup = readFlag(*settings, AutoBackupKey, true);
        env.DataFolderMode = readText(*settings, ModeKey);
        env.DataFolder = readText(*settings, DataFolderKey);
        env.DatabaseName = readText(*settings, DatabaseKey);
        ImportFile = readText(*settings, ImportFileKey);
    }

    // A portable installation replaces what was just read from the user store, so the settings of
    // an installed copy on the same computer do not leak in.
    if (env.Portable) {
        env.DataFolderMode = QStringLiteral("P");
        env.DataFolder = env.GetProgramFolder() + QStringLiteral("Daten/");
        ForceFolder(env.DataFolder);
        IniFile ini(env.GetIniFileName());
        ini.load();
        env.DatabaseName = ini.readString(QLatin1String(DatabaseKey.group), QLatin1String(DatabaseKey.name));
        ImportFile = ini.readString(QLatin1String(ImportFileKey.group), QLatin1String(ImportFileKey.name));
        env.AutoBackup
            = ini.readInteger(QLatin1String(AutoBackupKey.group), QLatin1String(AutoBackupKey.name), 1) != 0;
    }
    // The name becomes a folder inside the data folder; a stored name that would lead out of it
    // ("..", separators) is not opened.
    if (!TdmData::databaseNameProblem(env.DatabaseName).isEmpty())
        env.DatabaseName.clear();

    // The mode is looked at before the stored folder, because SaveSettings writes markers such as
    // "<Programm>" instead of a path for "P" and "E". The stored text is taken as a path in the
    // last branch alone.
    const QString& mode = env.DataFolderMode;
    if (mode.isEmpty() || mode == QLatin1String("S"))
        env.DataFolder.clear();
    else if (mode == QLatin1String("P"))
        env.DataFolder = env.GetProgramFolder() + QStringLiteral("Daten/");
    else if (mode == QLatin1String("E"))
        env.DataFolder = AddBackslash(AddBackslash(GetDocumentsFolder()) + env.ProgName);
    else { // another folder: the one stored; the data-folder choice works from OtherFolder
        env.DataFolder = AddBackslash(env.DataFolder);
        env.OtherFolder = env.DataFolder;
    }

    // A folder that is gone, such as one on an unplugged drive, falls back to the default folder.
    // Clearing the mode means that the next save stores the default, not the lost folder. If that
    // folder cannot be had either, the program folder's "Daten" is used and created when missing.
    if (!folderExists(env.GetDataFolder()) && !GetAppDataFolder().isEmpty()) {
        env.DataFolderMode.clear();
        env.DataFolder = AddBackslash(env.GetDefaultDataFolder());
        ForceFolder(env.DataFolder);
    }
    if (!folderExists(env.GetDataFolder()))
        env.DataFolder = env.GetProgramFolder() + QStringLiteral("Daten/");
    if (!folderExists(env.GetDataFolder()))
        ForceFolder(env.DataFolder);

    // The forms folder is derived last, since the fallbacks above may still change the data
    // folder.
    env.FormsFolder = env.GetDataFolder() + QStringLiteral("Formulare/");
    ForceFolder(env.FormsFolder);
    env.ProgId = QStringLiteral("KWPedalo");
}

QString Progini::storedDataFolderText()
{
    const QString& mode = ProgEnv().DataFolderMode;
    if (mode.isEmpty() || mode == QLatin1String("S"))
        return {};
    if (mode == QLatin1String("P"))
        return QStringLiteral("<Programm>");
    if (mode == QLatin1String("E"))
        return QStringLiteral("<Eigene Dateien>");
    return ProgEnv().GetDataFolder();
}

bool Progini::SaveSettings(QString* error)
{
    const TKWProg& env = ProgEnv();
    if (env.Portable) {
        // The portable ini keeps the database and the import file only; a failure is not reported.
        IniFile ini(env.GetIniFileName());
        ini.load();
        ini.writeString(QLatin1String(DatabaseKey.group), QLatin1String(DatabaseKey.name), env.DatabaseName);
        ini.writeString(QLatin1String(ImportFileKey.group), QLatin1String(ImportFileKey.name), ImportFile);
        ini.save();
        return true;
    }
    const std::unique_ptr<QSettings> settings(openUserSettings());
    settings->setValue(settingsPath(AutoBackupKey), env.AutoBackup ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(settingsPath(ModeKey), env.DataFolderMode);
    settings->setValue(settingsPath(DataFolderKey), storedDataFolderText());
    settings->setValue(settingsPath(DatabaseKey), env.DatabaseName);
    settings->setValue(settingsPath(ImportFileKey), ImportFile);
    // setValue may only cache the values; sync writes them, so the status is meaningful only after
    // it.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.");
        return false;
    }
    return true;
}
