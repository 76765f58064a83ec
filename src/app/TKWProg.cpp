/*
 * Holds the facts of a program run that other code reads through ProgEnv, and asks the user for
 * passwords and confirmations through the prompter. BuildEnvironment must run first, because the
 * names and folders are built from the version information and the portable mark.
 * CheckProgramPassword loads both stored passwords, and CheckAdminPassword later works on what it
 * loaded. The folder getters put their results through AddBackslash, so callers append file names
 * directly.
 */
#include "TKWProg.h"

#include "Version.h"
#include "app/KWHelpers.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TKWProg::TKWProg(const QString& executable)
    : m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable)
{
}

TKWProg::VersionInfo TKWProg::compiledVersionInfo()
{
    return {QStringLiteral(PEDALO_PRODUCT_NAME), QStringLiteral(PEDALO_VERSION), QStringLiteral(PEDALO_COPYRIGHT)};
}

QString TKWProg::webAddress()
{
    return QStringLiteral(PEDALO_WEB_ADDRESS);
}

// The order matters: the registry key and the temporary folder contain ProgName, which
// ReadVersionInfo sets, and GetDefaultDataFolder looks at Portable.
void TKWProg::BuildEnvironment(const VersionInfo& versionInfo)
{
    ReadVersionInfo(versionInfo);
    Portable = IsPortableInstallation();
    RegKey = QStringLiteral("Software\\Larkwell Software\\") + ProgName;
    DataFolder = Portable ? GetProgramFolder() + QStringLiteral("Daten/") : AddBackslash(GetDefaultDataFolder());
    BackupFolder.clear();
    ReadOnly = false;
    TempFolder = AddBackslash(GetTempFolder()) + ProgName;
}

QString TKWProg::GetProgramFolder() const
{
    return AddBackslash(QFileInfo(m_executable).absolutePath());
}

QString TKWProg::GetDataFolder() const
{
    return AddBackslash(DataFolder);
}

// The user's application data folder is preferred for an installed program. A portable one, or a
// system that names no such folder, keeps its data in "Daten" beside the program.
QString TKWProg::GetDefaultDataFolder() const
{
    if (Portable)
        return AddBackslash(GetProgramFolder() + QStringLiteral("Daten"));
    const QString appData = GetAppDataFolder();
    if (!appData.isEmpty())
        return AddBackslash(AddBackslash(appData) + QStringLiteral("Larkwell Software/") + ProgName);
    return AddBackslash(GetProgramFolder() + QStringLiteral("Daten"));
}

QString TKWProg::GetFormsFolder() const
{
    return AddBackslash(FormsFolder);
}

void TKWProg::SetBackupFolder(const QString& folder)
{
    BackupFolder = AddBackslash(folder);
}

// Swaps the last suffix for ".ini". For "C:/Prog/start.exe" the suffix has 3 characters, so 4 are
// cut with the dot, which gives "C:/Prog/start.ini"; a file without a suffix just gets ".ini"
// appended.
QString TKWProg::GetIniFileName() const
{
    const QFileInfo info(m_executable);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.absoluteFilePath() : info.absoluteFilePath().chopped(suffix.size() + 1);
    return base + QStringLiteral(".ini");
}

// The installation is portable when "PV" in setup.ini is exactly 1; other numbers count as not
// portable.
bool TKWProg::IsPortableInstallation() const
{
    IniFile setup(GetProgramFolder() + QStringLiteral("setup.ini"));
    setup.load();
    return setup.readInteger(QStringLiteral("SETUP"), QStringLiteral("PV"), 0) == 1;
}

// An empty field leaves the present value alone, so ProgName keeps its built-in default when no
// product name is given.
void TKWProg::ReadVersionInfo(const VersionInfo& versionInfo)
{
    if (!versionInfo.productName.isEmpty())
        ProgName = versionInfo.productName;
    if (!versionInfo.version.isEmpty())
        Version = versionInfo.version;
    if (!versionInfo.copyright.isEmpty())
        Copyright = versionInfo.copyright;
}

void TKWProg::ReadPasswords()
{
    IniFile access(GetProgramFolder() + accessFileName());
    access.load();
    AdminPassword = access.readString(QStringLiteral("Zugang"), QStringLiteral("PWAdmin"));
    ProgramPassword = access.readString(QStringLiteral("Zugang"), QStringLiteral("PWProg"));
}

// Reads the access file anew at each call, which also loads the administrator password. It must
// therefore run before CheckAdminPassword, where an empty password means that there is no lock.
bool TKWProg::CheckProgramPassword()
{
    ReadPasswords();
    if (ProgramPassword.isEmpty())
        return true;
    const QString typed = AskPassword(QStringLiteral("Programmkennwort"), QString());
    // A cancelled prompt arrives here as an empty text and is verified like any other entry.
    if (PasswordHash::verify(ProgramPassword, typed))
        return true;
    prompter().message(
        QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\rund dürfen das Programm nicht verwenden."));
    return false;
}

bool TKWProg::CheckAdminPassword()
{
    if (AdminPassword.isEmpty())
        return true;
    // A right entry counts for the rest of the run; a wrong one is asked again next time.
    if (!m_adminVerified.isEmpty() && m_adminVerified == AdminPassword)
        return true;
    const QString typed = AskPassword(QStringLiteral("Administratorkennwort"), QString());
    if (PasswordHash::verify(AdminPassword, typed)) {
        // The stored hash is remembered instead of a mere flag, so a different administrator
        // password loaded later is asked for again.
        m_adminVerified = AdminPassword;
        return true;
    }
    m_adminVerified.clear();
    ShowStatusNotice(510);
    return false;
}

QString TKWProg::AskPassword(const QString& title, const QString& text)
{
    return prompter().password(title, text).value_or(QString());
}

// The prompt names the database by its file name alone, without the folder.
QString TKWProg::AskDatabasePassword(const QString& title, const QString& databaseFile)
{
    return prompter().databasePassword(title, QFileInfo(databaseFile).fileName()).value_or(QString());
}

// Creates the folder if needed, then checks that it is a folder and can be written to. On failure
// the user has already been told, so callers just stop.
bool TKWProg::CheckDataFolder()
{
    ForceFolder(GetDataFolder());
    if (QFileInfo(GetDataFolder()).isDir() && TestWriteAccess(GetDataFolder(), false))
        return true;
    ShowStatusNotice(201);
    return false;
}

void TKWProg::ShowStatusNotice(int code)
{
    Prompter::TaskDialog notice;
    switch (code) {
    case 201:
        notice.instruction = QStringLiteral("Datenordner kann nicht angelegt werden (Fehler 201)");
        notice.content = QStringLiteral("Der ausgewählte Datenordner \"") + QDir::toNativeSeparators(GetDataFolder())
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
    default:
        // An unknown code leaves before the beep, so no empty notice appears.
        return;
    }
    prompter().beep();
    notice.title = ProgName;
    notice.icon = Prompter::Icon::Warning;
    prompter().taskDialog(notice);
}

void TKWProg::ShowWait(const QString& message)
{
    prompter().showWait(message);
}

void TKWProg::HideWait()
{
    prompter().hideWait();
}

void TKWProg::ShowUpdates()
{
    Prompter::TaskDialog dialog;
    dialog.title = ProgName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Verbindung zu ") + webAddress();
    dialog.content = QStringLiteral("Möchten Sie im Internet nach aktuellen Informationen und neuen Programmversionen "
                                    "suchen?<br><br>")
        + QStringLiteral("(Es wird eine Verbindung zur Seite ") + webAddress() + QStringLiteral(" aufgebaut)");
    const int ok = dialog.addButton(QStringLiteral("OK"));
    dialog.addButton(QStringLiteral("Abbrechen"));
    dialog.defaultButton = ok;
    // Closing the dialog or choosing "Abbrechen" gives another number than `ok`, and no page is
    // opened.
    if (prompter().taskDialog(dialog) == ok)
        Shell::instance().openUrl(QUrl(webAddress()));
}

// The user sees the outcome in a dialog in both cases; the return value is for the caller.
bool TKWProg::CreateDesktopIcon()
{
    const bool created = CreateShortcut(m_executable, GetProgramFolder(), ProgName,
                                        QStringLiteral("Larkwell Software"), ShortcutDesktop, true);
    Prompter::TaskDialog dialog;
    dialog.title = ProgName;
    if (created) {
        dialog.instruction = QStringLiteral("Programmsymbol angelegt");
        dialog.content = QStringLiteral("Auf dem Desktop wurde ein Programmsymbol mit dem Namen <b>") + ProgName
            + QStringLiteral("</b> angelegt.<br><br>")
            + QStringLiteral("Zukünftig können Sie das Programm durch Klick auf dieses Symbol starten.");
        dialog.icon = Prompter::Icon::Information;
    } else {
        dialog.instruction = QStringLiteral("Fehler");
        dialog.content = QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden.");
        dialog.icon = Prompter::Icon::Error;
    }
    prompter().taskDialog(dialog);
    return created;
}

// The object is built at the first call and takes its program path from Qt then, so the
// application object must exist before anyone calls this.
TKWProg& ProgEnv()
{
    static TKWProg environment;
    return environment;
}
