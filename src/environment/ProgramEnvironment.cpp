#include "ProgramEnvironment.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

ProgramEnvironment::ProgramEnvironment(const QString& executable)
    : m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable)
{
    access.setLocation(programFolder(), programName);
}

ProgramEnvironment::VersionInfo ProgramEnvironment::compiledVersionInfo()
{
    return {QStringLiteral(PEDALO_PRODUCT_NAME), QStringLiteral(PEDALO_VERSION), QStringLiteral(PEDALO_COPYRIGHT)};
}

void ProgramEnvironment::build(const VersionInfo& versionInfo)
{
    readVersionInfo(versionInfo);
    // Repeated after the constructor because readVersionInfo() may have replaced programName,
    // which titles the notices.
    access.setLocation(programFolder(), programName);
    // Must be known before the data folder is chosen: defaultDataFolder() looks at this flag.
    portable = isPortableInstallation();
    registryKey = QStringLiteral("Software\\Larkwell Software\\") + programName;
    m_dataFolder = dataFolderOf(portable ? DataFolderMode::Program : DataFolderMode::Standard);
    run.readOnly = false;
    tempFolder = withTrailingSlash(systemTempFolder()) + programName;
}

QString ProgramEnvironment::programFolder() const
{
    return withTrailingSlash(QFileInfo(m_executable).absolutePath());
}

QString ProgramEnvironment::dataFolder() const
{
    return withTrailingSlash(m_dataFolder);
}

// A portable installation keeps its data beside the program. Otherwise the user's application-data
// folder is used, and if the system names none, the folder beside the program again.
QString ProgramEnvironment::defaultDataFolder() const
{
    if (portable)
        return withTrailingSlash(programFolder() + QStringLiteral("Daten"));
    const QString appData = appDataFolder();
    if (!appData.isEmpty())
        return withTrailingSlash(withTrailingSlash(appData) + QStringLiteral("Larkwell Software/") + programName);
    return withTrailingSlash(programFolder() + QStringLiteral("Daten"));
}

QString ProgramEnvironment::dataFolderOf(DataFolderMode mode) const
{
    switch (mode) {
    case DataFolderMode::Standard:
        break;
    case DataFolderMode::Program:
        return programFolder() + QStringLiteral("Daten/");
    case DataFolderMode::Documents:
        return withTrailingSlash(withTrailingSlash(documentsFolder()) + programName);
    case DataFolderMode::Other:
        return withTrailingSlash(otherFolder);
    }
    return withTrailingSlash(defaultDataFolder());
}

QString ProgramEnvironment::formsFolder() const
{
    return withTrailingSlash(m_formsFolder);
}

QString ProgramEnvironment::iniFileName() const
{
    const QFileInfo info(m_executable);
    const QString suffix = info.suffix();
    // Cuts off the suffix and its dot: for "/opt/kws/tool.exe" the suffix has 3 characters, 4 are
    // chopped, and the result is "/opt/kws/tool.ini". Only the part after the last dot counts, so
    // "tool-1.2" becomes "tool-1.ini".
    const QString base = suffix.isEmpty() ? info.absoluteFilePath() : info.absoluteFilePath().chopped(suffix.size() + 1);
    return base + QStringLiteral(".ini");
}

// A folder that is gone would let the file dialog fall back to the folder it showed last, often
// the one a class list was imported from.
QString ProgramEnvironment::saveFolder() const
{
    for (const QString& folder : {run.saveFolder, documentsFolder()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return withTrailingSlash(folder);
    }
    return withTrailingSlash(QDir::homePath());
}

void ProgramEnvironment::rememberSaveFolder(const QString& savedFile)
{
    run.saveFolder = withTrailingSlash(QFileInfo(savedFile).absolutePath());
}

bool ProgramEnvironment::isPortableInstallation() const
{
    IniFile setup(programFolder() + QStringLiteral("setup.ini"));
    setup.load();
    // The default 0 makes a missing entry count as not portable.
    return setup.readInteger(QStringLiteral("SETUP"), QStringLiteral("PV"), 0) == 1;
}

// Empty fields leave the present values alone, so programName keeps its default; folder names and
// the registry key are built from it.
void ProgramEnvironment::readVersionInfo(const VersionInfo& versionInfo)
{
    if (!versionInfo.productName.isEmpty())
        programName = versionInfo.productName;
    if (!versionInfo.version.isEmpty())
        version = versionInfo.version;
    if (!versionInfo.copyright.isEmpty())
        copyright = versionInfo.copyright;
}

bool ProgramEnvironment::isFolderWritable(const QString& folder) const
{
    return m_writeProbe ? m_writeProbe(folder) : testWriteAccess(folder);
}

CommandResult ProgramEnvironment::checkDataFolder()
{
    ensureFolder(dataFolder());
    if (QFileInfo(dataFolder()).isDir())
        return CommandResult::done();
    Prompter::TaskDialog notice;
    notice.instruction = QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)");
    const QString blocking = fileInPlaceOfDataFolder();
    if (!blocking.isEmpty()) {
        notice.content = QStringLiteral("Der ausgewählte Datenordner \"") + QDir::toNativeSeparators(dataFolder())
            + QStringLiteral("\" kann nicht angelegt werden, da \"") + QDir::toNativeSeparators(blocking)
            + QStringLiteral("\" eine Datei ist und kein Ordner.<br><br>Bitte wählen Sie einen anderen Datenordner.");
    } else {
        notice.content = QStringLiteral("Der ausgewählte Datenordner \"") + QDir::toNativeSeparators(dataFolder())
            + QStringLiteral("\" kann nicht angelegt werden, da Sie keine Zugriffsrechte für diesen Ordner "
                             "besitzen.<br><br>")
            + QStringLiteral("Wenden Sie sich an den Administrator oder installieren Sie das Programm neu und wählen "
                             "Sie dabei im Installationsprogramm die Installationsart \"Standardinstallation auf "
                             "Festplatte\".");
    }
    notice.title = programName;
    notice.icon = Prompter::Icon::Warning;
    return CommandResult::refused().tell(notice, true);
}

CommandResult ProgramEnvironment::checkExistingDataFolder() const
{
    if (QFileInfo(dataFolder()).isDir())
        return CommandResult::done();
    const QString blocking = fileInPlaceOfDataFolder();
    const QString folder = QDir::toNativeSeparators(dataFolder());
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Error,
        blocking.isEmpty() ? QStringLiteral("Der Datenordner \"%1\" existiert nicht.").arg(folder)
                           : QStringLiteral("Der Datenordner \"%1\" ist kein Ordner: \"%2\" ist eine Datei.")
                                 .arg(folder, QDir::toNativeSeparators(blocking)));
}

QString ProgramEnvironment::fileInPlaceOfDataFolder() const
{
    for (QString path = QDir::cleanPath(dataFolder()); !path.isEmpty();) {
        const QFileInfo info(path);
        if (info.exists())
            return info.isDir() ? QString() : path;
        const QString parent = info.absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return {};
}

namespace {
// Tournaments travel between systems on a stick: a name Windows takes for a device (also with an
// extension, "nul.txt") gives a folder that cannot be opened, copied or deleted there.
bool isDeviceName(const QString& name)
{
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
        QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (devices.contains(base))
        return true;
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits Windows counts among them.
    static const QString digits = QStringLiteral("123456789\u00B9\u00B2\u00B3");
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && digits.contains(base.at(3));
}

// Characters that turn the reading direction make a name look like another one ("gpj.exe" shown
// as "exe.jpg").
bool hasDirectionControl(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069);
    });
}
} // namespace

QString ProgramEnvironment::databaseNameProblem(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    const bool separatorOrReserved = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return forbidden.contains(c) || c.unicode() < 0x20;
    });
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")) || separatorOrReserved || name != name.trimmed()
        || name.endsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('.')) || isDeviceName(name)
        || hasDirectionControl(name))
        return QStringLiteral("Die Bezeichnung \"") + name
            + QStringLiteral("\" kann nicht als Name einer Datenbank verwendet werden.\r\n"
                             "Bitte verwenden Sie keine der Zeichen \\ / : * ? \" < > | und beginnen oder beenden "
                             "Sie die Bezeichnung nicht mit einem Leerzeichen oder Punkt.");
    // The folders the program keeps in the data folder for forms, backups and PDF files, and every
    // name that begins with "_" ("_Backup" and the like). The one list: the database lists leave
    // out what this check refuses.
    static const QStringList programFolders
        = {QStringLiteral("FORMULARE"), QStringLiteral("BACKUP"), QStringLiteral("PDF")};
    if (programFolders.contains(name.toUpper()) || name.startsWith(QLatin1Char('_')))
        return QStringLiteral("Die Bezeichnung \"") + name
            + QStringLiteral("\" ist für einen Ordner des Programms reserviert und kann nicht als Name einer "
                             "Datenbank verwendet werden.");
    return {};
}

QStringList ProgramEnvironment::databaseFolders(const QString& dataFolder)
{
    // On Unix hidden folders start with a dot and drop out in the filter below; on Windows a
    // folder with the hidden attribute can stay in the list.
    QStringList names = QDir(dataFolder).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString& name) { return !databaseNameProblem(name).isEmpty(); });
    return names;
}
