#include "ProgramSettings.h"

#include "environment/ProgramEnvironment.h"
#include "environment/SettingsKeys.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {
using SettingsKeys::Key;

// Values are stored as text; one of another type (a hand-edited store) reads as the default.
QString readText(QSettings& settings, const Key& key)
{
    const QVariant value = settings.value(key.path());
    // The list test is needed because QVariant calls a string list convertible too. A missing key
    // gives an invalid variant and so a null string.
    return value.canConvert<QString>() && value.typeId() != QMetaType::QStringList ? value.toString() : QString();
}

QString readText(const IniFile& ini, const Key& key)
{
    return ini.readString(QLatin1String(key.group), QLatin1String(key.name));
}

void writeText(IniFile& ini, const Key& key, const QString& value)
{
    ini.writeString(QLatin1String(key.group), QLatin1String(key.name), value);
}

bool readFlag(QSettings& settings, const Key& key, bool defaultValue)
{
    bool ok = false;
    // Text that is no whole number, an empty one included, keeps the default: "0" is false, "2" is
    // true, "ja" gives defaultValue.
    const int value = readText(settings, key).toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

bool folderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

const QString serverSource = QStringLiteral("Server");
const QString verifiedTls = QStringLiteral("verify-full");

// Values missing from the store keep the defaults a new server setup gives.
void readServer(QSettings& settings, ProgramEnvironment& env)
{
    ServerAddress& server = env.server;
    env.run.onServer = readText(settings, SettingsKeys::tournamentSource) == serverSource;
    const auto readInto = [&settings](QString& target, const Key& key) {
        const QString value = readText(settings, key);
        if (!value.isEmpty())
            target = value;
    };
    readInto(server.host, SettingsKeys::serverHost);
    readInto(server.database, SettingsKeys::serverDatabase);
    readInto(server.user, SettingsKeys::serverUser);
    bool ok = false;
    const int port = readText(settings, SettingsKeys::serverPort).toInt(&ok);
    if (ok && port > 0 && port <= 65535)
        server.port = port;
    server.tls = readText(settings, SettingsKeys::serverTls) == verifiedTls ? ServerAddress::Tls::Verified
                                                                           : ServerAddress::Tls::Required;
}

void writeServer(QSettings& settings, const ProgramEnvironment& env)
{
    const ServerAddress& server = env.server;
    settings.setValue(SettingsKeys::tournamentSource.path(), env.run.onServer ? serverSource : QStringLiteral("Ordner"));
    settings.setValue(SettingsKeys::serverHost.path(), server.host);
    settings.setValue(SettingsKeys::serverPort.path(), QString::number(server.port));
    settings.setValue(SettingsKeys::serverDatabase.path(), server.database);
    settings.setValue(SettingsKeys::serverUser.path(), server.user);
    settings.setValue(SettingsKeys::serverTls.path(),
        server.tls == ServerAddress::Tls::Verified ? verifiedTls : QStringLiteral("require"));
}
} // namespace

ProgramSettings::ProgramSettings(ProgramEnvironment& environment)
    : m_environment(environment)
{
}

QSettings* ProgramSettings::openUserSettings(const QString& programName)
{
    // The caller owns the object; the callers here hold it in a unique_ptr, whose end also writes
    // pending changes.
    return new QSettings(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Larkwell Software"), programName);
}

void ProgramSettings::load()
{
    ProgramEnvironment& env = m_environment;
    QString storedFolder;
    {
        const std::unique_ptr<QSettings> settings(openUserSettings(env.programName));
        env.run.autoBackup = readFlag(*settings, SettingsKeys::autoBackup, true);
        env.dataFolderMode = dataFolderModeFromLetter(readText(*settings, SettingsKeys::dataFolderMode));
        storedFolder = readText(*settings, SettingsKeys::dataFolder);
        env.run.databaseName = readText(*settings, SettingsKeys::database);
        env.run.importFile = readText(*settings, SettingsKeys::importFile);
        readServer(*settings, env);
    }

    if (env.portable) {
        env.dataFolderMode = DataFolderMode::Program;
        ensureFolder(env.dataFolderOf(DataFolderMode::Program));
        IniFile ini(env.iniFileName());
        ini.load();
        env.run.databaseName = readText(ini, SettingsKeys::database);
        env.run.importFile = readText(ini, SettingsKeys::importFile);
        const Key& backup = SettingsKeys::autoBackup;
        env.run.autoBackup = ini.readInteger(QLatin1String(backup.group), QLatin1String(backup.name), 1) != 0;
    }
    // The name becomes a folder inside the data folder; a stored name that would lead out of it
    // ("..", separators) is not opened.
    if (!ProgramEnvironment::databaseNameProblem(env.run.databaseName).isEmpty())
        env.run.databaseName.clear();

    // The folder text stored counts in the other-folder mode only; a text left from an earlier
    // choice does not outweigh another mode.
    if (env.dataFolderMode == DataFolderMode::Other)
        env.otherFolder = withTrailingSlash(storedFolder);
    env.setDataFolder(env.dataFolderOf(env.dataFolderMode));
    if (!folderExists(env.dataFolder()) && !appDataFolder().isEmpty()) {
        env.dataFolderMode = DataFolderMode::Standard;
        env.setDataFolder(env.dataFolderOf(DataFolderMode::Standard));
        ensureFolder(env.dataFolder());
    }
    if (!folderExists(env.dataFolder()))
        env.setDataFolder(env.dataFolderOf(DataFolderMode::Program));
    if (!folderExists(env.dataFolder()))
        ensureFolder(env.dataFolder());

    env.setFormsFolder(env.dataFolder() + QStringLiteral("Formulare/"));
    ensureFolder(env.formsFolder());
    env.programId = QStringLiteral("KWPedalo");
}

QString ProgramSettings::columnMapping(const QString& pattern) const
{
    return groupValue(SettingsKeys::columnMappingGroup, pattern);
}

void ProgramSettings::rememberColumnMapping(const QString& pattern, const QString& mapping) const
{
    setGroupValue(SettingsKeys::columnMappingGroup, pattern, mapping);
}

QString ProgramSettings::groupValue(const char* group, const QString& name) const
{
    const ProgramEnvironment& env = m_environment;
    if (env.portable) {
        IniFile ini(env.iniFileName());
        ini.load();
        return ini.readString(QLatin1String(group), name, QString());
    }
    const std::unique_ptr<QSettings> settings(openUserSettings(env.programName));
    settings->beginGroup(QLatin1String(group));
    return settings->value(name).toString();
}

void ProgramSettings::setGroupValue(const char* group, const QString& name, const QString& value) const
{
    const ProgramEnvironment& env = m_environment;
    if (env.portable) {
        IniFile ini(env.iniFileName());
        ini.load();
        ini.writeString(QLatin1String(group), name, value);
        ini.save();
        return;
    }
    const std::unique_ptr<QSettings> settings(openUserSettings(env.programName));
    settings->beginGroup(QLatin1String(group));
    // The value reaches the store at the latest when settings is destroyed on return; a failure is
    // not reported.
    settings->setValue(name, value);
}

// On for a station that never chose: a habitual Enter or Tab after the digit is taken as the
// move already made, so a judge who keeps typing the old way lands in the same fields.
bool ProgramSettings::advanceAfterDigit() const
{
    const Key& key = SettingsKeys::advanceAfterDigit;
    bool ok = false;
    const int value = groupValue(key.group, QLatin1String(key.name)).toInt(&ok);
    return ok ? value != 0 : true;
}

void ProgramSettings::setAdvanceAfterDigit(bool on) const
{
    const Key& key = SettingsKeys::advanceAfterDigit;
    setGroupValue(key.group, QLatin1String(key.name), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProgramSettings::applyDataFolderMode(DataFolderMode mode)
{
    ProgramEnvironment& env = m_environment;
    // Another folder with none chosen would make the file system's root the data folder.
    if (mode == DataFolderMode::Other && env.otherFolder.isEmpty())
        mode = DataFolderMode::Standard;
    // Other relies on env.otherFolder being set before the call. Unlike load(), this only names
    // the forms folder and does not create it.
    env.dataFolderMode = mode;
    env.setDataFolder(env.dataFolderOf(mode));
    ensureFolder(env.dataFolder());
    env.setFormsFolder(env.dataFolder() + QStringLiteral("Formulare/"));
}

QString ProgramSettings::storedDataFolderText() const
{
    // Only the text for Other is a path that load() uses; the bracketed texts are labels, which
    // load() passes over because it reads the mode from its own key. Standard gives an empty text.
    switch (m_environment.dataFolderMode) {
    case DataFolderMode::Standard:
        break;
    case DataFolderMode::Program:
        return QStringLiteral("<Programm>");
    case DataFolderMode::Documents:
        return QStringLiteral("<Eigene Dateien>");
    case DataFolderMode::Other:
        return m_environment.dataFolder();
    }
    return {};
}

bool ProgramSettings::save(QString* error) const
{
    const ProgramEnvironment& env = m_environment;
    if (env.portable) {
        // The portable ini keeps the database and the import file only; a failure is not reported.
        IniFile ini(env.iniFileName());
        ini.load();
        writeText(ini, SettingsKeys::database, env.run.databaseName);
        writeText(ini, SettingsKeys::importFile, env.run.importFile);
        ini.save();
        return true;
    }
    const std::unique_ptr<QSettings> settings(openUserSettings(env.programName));
    settings->setValue(SettingsKeys::autoBackup.path(), env.run.autoBackup ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(SettingsKeys::dataFolderMode.path(), dataFolderModeLetter(env.dataFolderMode));
    settings->setValue(SettingsKeys::dataFolder.path(), storedDataFolderText());
    settings->setValue(SettingsKeys::database.path(), env.run.databaseName);
    settings->setValue(SettingsKeys::importFile.path(), env.run.importFile);
    writeServer(*settings, env);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.");
        return false;
    }
    return true;
}
