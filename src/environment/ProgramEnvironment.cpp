#include "ProgramEnvironment.h"

#include "platform/DesktopIntegration.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

ProgramEnvironment::ProgramEnvironment(const QString& executable)
    : m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable)
{
}

ProgramEnvironment::VersionInfo ProgramEnvironment::compiledVersionInfo()
{
    return {QStringLiteral(PEDALO_PRODUCT_NAME), QStringLiteral(PEDALO_VERSION), QStringLiteral(PEDALO_COPYRIGHT)};
}

QString ProgramEnvironment::webAddress()
{
    return QStringLiteral(PEDALO_WEB_ADDRESS);
}

void ProgramEnvironment::build(const VersionInfo& versionInfo)
{
    readVersionInfo(versionInfo);
    portable = isPortableInstallation();
    registryKey = QStringLiteral("Software\\Larkwell Software\\") + programName;
    m_dataFolder = dataFolderOf(portable ? DataFolderMode::Program : DataFolderMode::Standard);
    readOnly = false;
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
    const QString base = suffix.isEmpty() ? info.absoluteFilePath() : info.absoluteFilePath().chopped(suffix.size() + 1);
    return base + QStringLiteral(".ini");
}

bool ProgramEnvironment::isPortableInstallation() const
{
    IniFile setup(programFolder() + QStringLiteral("setup.ini"));
    setup.load();
    return setup.readInteger(QStringLiteral("SETUP"), QStringLiteral("PV"), 0) == 1;
}

void ProgramEnvironment::readVersionInfo(const VersionInfo& versionInfo)
{
    if (!versionInfo.productName.isEmpty())
        programName = versionInfo.productName;
    if (!versionInfo.version.isEmpty())
        version = versionInfo.version;
    if (!versionInfo.copyright.isEmpty())
        copyright = versionInfo.copyright;
}

void ProgramEnvironment::readPasswords()
{
    IniFile access(programFolder() + accessFileName());
    access.load();
    adminPassword = access.readString(QStringLiteral("Zugang"), QStringLiteral("PWAdmin"));
    programPassword = access.readString(QStringLiteral("Zugang"), QStringLiteral("PWProg"));
}

CommandResult ProgramEnvironment::checkProgramPassword()
{
    readPasswords();
    if (programPassword.isEmpty())
        return CommandResult::done();
    const QString title = QStringLiteral("Programmkennwort");
    if (CommandResult damaged = damagedEntryRefusal(programPassword, title, QStringLiteral("PWProg"));
        !damaged.succeeded())
        return damaged;
    if (PasswordHash::verify(programPassword, typedPassword(title)))
        return CommandResult::done();
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message,
        QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht verwenden."));
}

CommandResult ProgramEnvironment::checkAdminPassword()
{
    if (adminPassword.isEmpty())
        return CommandResult::done();
    // A right entry counts for the rest of the run; a wrong one is asked again next time.
    if (!m_adminVerified.isEmpty() && m_adminVerified == adminPassword)
        return CommandResult::done();
    const QString title = QStringLiteral("Administratorkennwort");
    if (CommandResult damaged = damagedEntryRefusal(adminPassword, title, QStringLiteral("PWAdmin"));
        !damaged.succeeded())
        return damaged;
    if (PasswordHash::verify(adminPassword, typedPassword(title))) {
        m_adminVerified = adminPassword;
        return CommandResult::done();
    }
    m_adminVerified.clear();
    return CommandResult::refused().tell(statusNotice(510), true);
}

// No password opens a damaged entry: the user is told so instead of hearing, whatever is typed,
// that the password is wrong.
CommandResult ProgramEnvironment::damagedEntryRefusal(
    const QString& stored, const QString& title, const QString& key) const
{
    if (!PasswordHash::isDamaged(stored))
        return CommandResult::done();
    return CommandResult::failed(QStringLiteral("Das ") + title + QStringLiteral(" in der Zugangsdatei \"")
            + QDir::toNativeSeparators(programFolder() + accessFileName())
            + QStringLiteral("\" ist beschädigt; kein Kennwort wird angenommen.\rZum Zurücksetzen entfernt ein "
                             "Administrator den Eintrag \"")
            + key + QStringLiteral("\" aus dieser Datei (dazu sind Schreibrechte für den Programmordner nötig)."),
        CommandResult::Outcome::Refused);
}

QString ProgramEnvironment::typedPassword(const QString& title) const
{
    return m_passwordRequest ? m_passwordRequest(title).value_or(QString()) : QString();
}

CommandResult ProgramEnvironment::checkDataFolder()
{
    ensureFolder(dataFolder());
    if (QFileInfo(dataFolder()).isDir())
        return CommandResult::done();
    return CommandResult::refused().tell(statusNotice(201), true);
}

bool ProgramEnvironment::isFolderWritable(const QString& folder) const
{
    return m_writeProbe ? m_writeProbe(folder) : testWriteAccess(folder);
}

Prompter::TaskDialog ProgramEnvironment::statusNotice(int code) const
{
    Prompter::TaskDialog notice;
    switch (code) {
    case 201:
        notice.instruction = QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)");
        notice.content = QStringLiteral("Der ausgewählte Datenordner \"") + QDir::toNativeSeparators(dataFolder())
            + QStringLiteral("\" kann nicht angelegt werden, da Sie keine Zugriffsrechte für diesen Ordner "
                             "besitzen.<br><br>")
            + QStringLiteral("Wenden Sie sich an den Administrator oder installieren Sie das Programm neu und wählen "
                             "Sie dabei im Installationsprogramm die Installationsart \"Standardinstallation auf "
                             "Festplatte\".");
        break;
    case 510:
        notice.instruction = QStringLiteral("Kennwort ungültig");
        notice.content = QStringLiteral("Sie haben ein ungültiges Administratorkennwort eingegeben und dürfen die "
                                        "gewünschte Funktion nicht ausführen.<br><br>Bitte wenden Sie sich an den "
                                        "Administrator.");
        break;
    }
    notice.title = programName;
    notice.icon = Prompter::Icon::Warning;
    return notice;
}

Prompter::TaskDialog ProgramEnvironment::updatesQuestion(int* ok) const
{
    Prompter::TaskDialog dialog;
    dialog.title = programName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Verbindung zu ") + webAddress();
    dialog.content = QStringLiteral("Möchten Sie im Internet nach aktuellen Informationen und neuen Programmversionen "
                                    "suchen?<br><br>")
        + QStringLiteral("(Es wird eine Verbindung zur Seite ") + webAddress() + QStringLiteral(" aufgebaut)");
    *ok = dialog.addButton(QStringLiteral("OK"));
    dialog.addButton(QStringLiteral("Abbrechen"));
    dialog.defaultButton = *ok;
    return dialog;
}

CommandResult ProgramEnvironment::createDesktopIcon() const
{
    CommandResult result = createShortcut(
        m_executable, programFolder(), programName, QStringLiteral("Larkwell Software"), ShortcutDesktop, true);
    Prompter::TaskDialog dialog;
    dialog.title = programName;
    if (result.succeeded()) {
        dialog.instruction = QStringLiteral("Programmsymbol angelegt");
        dialog.content = QStringLiteral("Auf dem Desktop wurde ein Programmsymbol mit dem Namen <b>") + programName
            + QStringLiteral("</b> angelegt.<br><br>")
            + QStringLiteral("Zukünftig können Sie das Programm durch Klick auf dieses Symbol starten.");
        dialog.icon = Prompter::Icon::Information;
    } else {
        dialog.instruction = QStringLiteral("Fehler");
        dialog.content = QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden.");
        dialog.icon = Prompter::Icon::Error;
    }
    return result.tell(dialog);
}

QString ProgramEnvironment::databaseNameProblem(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    const bool separatorOrReserved = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        return forbidden.contains(c) || c.unicode() < 0x20;
    });
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")) || separatorOrReserved
        || name != name.trimmed() || name.endsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('.')))
        return QStringLiteral("Die Bezeichnung \"") + name
            + QStringLiteral("\" kann nicht als Name einer Datenbank verwendet werden.\r\n"
                             "Bitte verwenden Sie keine der Zeichen \\ / : * ? \" < > | und beginnen oder beenden "
                             "Sie die Bezeichnung nicht mit einem Leerzeichen oder Punkt.");
    // The folders the program keeps in the data folder for forms, backups and PDF files. The one
    // list: the database lists leave out what this check refuses.
    static const QStringList programFolders
        = {QStringLiteral("FORMULARE"), QStringLiteral("BACKUP"), QStringLiteral("PDF")};
    if (programFolders.contains(name.toUpper()))
        return QStringLiteral("Die Bezeichnung \"") + name
            + QStringLiteral("\" ist für einen Ordner des Programms reserviert und kann nicht als Name einer "
                             "Datenbank verwendet werden.");
    return {};
}

QStringList ProgramEnvironment::databaseFolders(const QString& dataFolder)
{
    QStringList names = QDir(dataFolder).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString& name) { return !databaseNameProblem(name).isEmpty(); });
    return names;
}

ProgramEnvironment& programEnvironment()
{
    static ProgramEnvironment environment;
    return environment;
}
