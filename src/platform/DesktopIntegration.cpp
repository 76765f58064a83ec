/*
 * Places launchers for a file in well-known user folders and reports in words where they went.
 * createShortcut() settles the name and the folder first, writes through saveLauncher(), and may
 * then do the same on the desktop. The messages are collected in the returned CommandResult; the
 * writing itself is left to Shell.
 */
#include "DesktopIntegration.h"

#include "platform/Paths.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <objbase.h>
#endif

void openFolderInFileManager(const QString& folder)
{
    Shell::openFolder(folder);
}

namespace {
struct ShortcutPlace
{
    QString folder;
    QString displayName;
};

// Quick Launch and SendTo have no folder outside Windows; the empty one returned makes
// createShortcut() fall back to the desktop. Unknown locations get the desktop too.
ShortcutPlace shortcutPlace(int location)
{
    switch (location) {
    case ShortcutQuickLaunch:
#ifdef Q_OS_WIN
        return {QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"))
                    + QStringLiteral("/Microsoft/Internet Explorer/Quick Launch"),
                QStringLiteral("Quick Launch") + QStringLiteral(" (SysTray) area")};
#else
        return {{}, QStringLiteral("Quick Launch") + QStringLiteral(" (SysTray) area")};
#endif
    case ShortcutSendTo:
#ifdef Q_OS_WIN
        return {QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/Microsoft/Windows/SendTo"),
                QStringLiteral("SendTo") + QStringLiteral(" menu")};
#else
        return {{}, QStringLiteral("SendTo") + QStringLiteral(" menu")};
#endif
    case ShortcutStartMenu:
#ifdef Q_OS_WIN
        // The programs menu lies inside the start menu folder.
        return {parentFolder(specialFolder(SpecialFolder::StartMenu)).chopped(1), QStringLiteral("Start Menu")};
#else
        return {specialFolder(SpecialFolder::StartMenu), QStringLiteral("Start Menu")};
#endif
    case ShortcutPrograms:
        return {specialFolder(SpecialFolder::Programs), QStringLiteral("\"Start | Programs\" menu")};
    default:
        return {specialFolder(SpecialFolder::Desktop), QStringLiteral("Desktop")};
    }
}

// Tries the plain name, then " (1)" and " (2)"; an existing launcher is overwritten by the first try.
bool saveLauncher(const QString& folder, const QString& name, const QString& target, const QString& workingFolder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QString::asprintf(" (%d)", attempt);
        // An empty result counts as a failed write and leads to the next name: "Pedalo", "Pedalo
        // (1)", "Pedalo (2)", then false.
        if (!Shell::instance().writeLauncher(folder, name + suffix, target, workingFolder).isEmpty())
            return true;
    }
    return false;
}
} // namespace

CommandResult createShortcut(const QString& targetFile, const QString& workingFolder, const QString& shortcutName,
    const QString& subfolder, int location, bool quiet, const std::function<bool()>& alsoOnDesktop)
{
#ifdef Q_OS_WIN
    // CoInitialize() also succeeds when this thread had COM running already, and each success
    // needs its own CoUninitialize().
    if (FAILED(CoInitialize(nullptr))) {
        return CommandResult::failed().tell(
            CommandResult::Notice::Kind::Message, QStringLiteral("Could not initialize OLE COM Library"));
    }
    // Its destructor balances the call above on each return below, the early one included.
    struct ComRelease
    {
        ~ComRelease() { CoUninitialize(); }
    } comRelease;
#endif
    // A working folder that does not exist is dropped rather than written into the launcher.
    const QString working = !workingFolder.isEmpty() && QFileInfo(workingFolder).isDir() ? workingFolder : QString();

    QString name = shortcutName.isEmpty() ? QFileInfo(targetFile).fileName() : shortcutName;
    // A slash would be read as a folder separator in the launcher's path.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Without a given name, "C:/Pedalo/pedalo.exe" has become "pedalo.exe" and is cut to "pedalo"
    // here.
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);

    const QString desktop = specialFolder(SpecialFolder::Desktop);
    const ShortcutPlace place = shortcutPlace(location);
    QString folder = place.folder.isEmpty() ? desktop : place.folder;
    if (folder.isEmpty()) {
        return CommandResult::failed().tell(
            CommandResult::Notice::Kind::Message, QStringLiteral("Could not determine where to create new shortcut!"));
    }

    QString message = QString::asprintf("Added shortcut \"%s\" to the %s", qUtf8Printable(name),
                                        qUtf8Printable(place.displayName));
    // For the other locations a subfolder is ignored without a word in the message.
    const bool subfolderAllowed
        = location == ShortcutDesktop || location == ShortcutSendTo || location == ShortcutPrograms;
    if (!subfolder.isEmpty() && subfolderAllowed) {
        const QString candidate = joinPath(folder, subfolder);
        if (QFileInfo(candidate).isDir()) {
            folder = candidate;
            message += QString::asprintf(" in the subfolder \"%s\"", qUtf8Printable(subfolder));
        } else {
            // A missing subfolder is not created; the launcher stays in the place's own folder,
            // and this text replaces the one built above.
            message = QString::asprintf("\"%s\" is not a subfolder of the %s. Added the shortcut directly instead.",
                                        qUtf8Printable(subfolder), qUtf8Printable(place.displayName));
        }
    }

    CommandResult result;
    bool created = saveLauncher(folder, name, targetFile, working);
    // Replaces the text composed in advance, which already speaks of success.
    if (!created)
        message = QStringLiteral("Could not create shortcut to ") + targetFile;
    if (!(created && quiet))
        result.tell(CommandResult::Notice::Kind::Message, message);

    // The callback comes last, so nobody is asked when the desktop is unknown or was the target
    // folder anyway. An empty std::function counts as no.
    if (!desktop.isEmpty() && desktop != folder && alsoOnDesktop && alsoOnDesktop()) {
        if (saveLauncher(desktop, name, targetFile, working)) {
            created = true;
            message = QStringLiteral("D") + QStringLiteral("esktop shortcut to ") + targetFile
                + QStringLiteral(" successfully created!");
        } else {
            message = QStringLiteral("Could not create d") + QStringLiteral("esktop shortcut to ") + targetFile;
        }
        if (!(created && quiet))
            result.tell(CommandResult::Notice::Kind::Message, message);
    }
    // One launcher written, in either place, is enough for Done.
    if (!created)
        result.outcome = CommandResult::Outcome::Failed;
    return result;
}
