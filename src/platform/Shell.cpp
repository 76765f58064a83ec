/*
 * Desktop requests go through a replaceable Shell object: instance() returns the installed one, or
 * else a built-in one that calls Qt and the system. Launchers are built by one of two helpers
 * chosen at compile time, a COM shell link on Windows and a desktop entry written through
 * OutputFile elsewhere. Failures come back as false or an empty path, without a reason.
 */
#include "Shell.h"

#include "platform/OutputFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace {
// Not owned; null selects the built-in shell.
Shell* currentShell = nullptr;

#ifdef Q_OS_WIN
bool writeShellLink(const QString& file, const QString& target, const QString& workingFolder)
{
    // COM must already be initialised on the calling thread, otherwise creating the object fails
    // and the function returns false.
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    // The converted string is a temporary that lives until the end of this statement, long enough
    // for the call that takes its pointer.
    link->SetPath(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()));
    if (!workingFolder.isEmpty())
        link->SetWorkingDirectory(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(workingFolder).utf16()));
    IPersistFile* persist = nullptr;
    bool saved = false;
    // Saving needs the object's second interface. Each interface obtained holds its own reference,
    // so both are released.
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        saved = SUCCEEDED(persist->Save(reinterpret_cast<LPCOLESTR>(QDir::toNativeSeparators(file).utf16()), TRUE));
        persist->Release();
    }
    link->Release();
    return saved;
}
#else
// Exec keys quote their arguments; a backslash, quote, backtick or dollar is escaped.
QString quotedExecArgument(QString path)
{
    // The backslash must come first. "a$b" becomes "a\$b"; were the dollar handled before it, the
    // new backslash would itself be doubled.
    for (const char* special : {"\\", "\"", "`", "$"})
        path.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return QLatin1Char('"') + path + QLatin1Char('"');
}

bool writeDesktopEntry(const QString& file, const QString& name, const QString& target, const QString& workingFolder)
{
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    entry += QStringLiteral("Name=") + name + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + quotedExecArgument(target) + QLatin1Char('\n');
    if (!workingFolder.isEmpty())
        entry += QStringLiteral("Path=") + workingFolder + QLatin1Char('\n');
    entry += QStringLiteral("Icon=pedalo\nTerminal=false\nCategories=Education;\n");
    if (!OutputFile::write(file, entry.toUtf8()))
        return false;
    // Desktops start only launchers that are marked executable.
    return QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeUser);
}
#endif
} // namespace

bool Shell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool Shell::startProgram(const QString& program, const QStringList& arguments)
{
    // The program runs on its own; true says that it started, not how it ended.
    return QProcess::startDetached(program, arguments);
}

QString Shell::launcherSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".lnk");
#else
    return QStringLiteral(".desktop");
#endif
}

QString Shell::writeLauncher(const QString& folder, const QString& name, const QString& target,
                             const QString& workingFolder)
{
    const QString file = QDir(folder).filePath(name + launcherSuffix());
#ifdef Q_OS_WIN
    const bool written = writeShellLink(file, target, workingFolder);
#else
    const bool written = writeDesktopEntry(file, name, target, workingFolder);
#endif
    return written ? file : QString();
}

Shell& Shell::instance()
{
    static Shell systemShell;
    return currentShell ? *currentShell : systemShell;
}

void Shell::setInstance(Shell* shell)
{
    // The caller keeps ownership and must pass null or another shell before this one is destroyed.
    currentShell = shell;
}
