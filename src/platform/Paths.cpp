/*
 * Plain text functions join and split folder paths written with '/', and the lookups below them
 * ask Qt or the environment for standard folders. Only ensureFolder() changes the disk. An empty
 * path means "no folder", and the functions hand it on as empty instead of turning it into the
 * root.
 */
#include "Paths.h"


#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString withTrailingSlash(const QString& text)
{
    // An empty text stays empty; adding the slash would make it the root folder.
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // One slash is dropped on each side of the joint, so "a/" and "/b" give "a/b". With the folder
    // "/", f becomes empty and the result is "/b".
    if (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (name.isEmpty())
        return f;
    return f + QLatin1Char('/') + (name.startsWith(QLatin1Char('/')) ? name.mid(1) : name);
}

QString parentFolder(const QString& folder)
{
    const QString p = withTrailingSlash(folder);
    // Search backwards from the character before the trailing separator. A drive letter never
    // matches, so "C:/" stays itself; on Unix the root "/" is the parent of "/home/".
    for (qsizetype i = p.size() - 2; i >= 0; --i) {
        // "C:/data/kws" is first extended to "C:/data/kws/"; the search then stops at the slash
        // after "data" and returns "C:/data/".
        if (p.at(i) == QLatin1Char('/'))
            return p.left(i + 1);
    }
    return p;
}

bool ensureFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString path = withTrailingSlash(folder);
    QDir().mkpath(path);
    // The result of mkpath() is not used: this test decides, and it also gives false when a file
    // already has that name.
    return QFileInfo(path).isDir();
}

QString specialFolder(SpecialFolder folder)
{
    QStandardPaths::StandardLocation location = QStandardPaths::DesktopLocation;
    switch (folder) {
    case SpecialFolder::AppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    case SpecialFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case SpecialFolder::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case SpecialFolder::StartMenu:
    case SpecialFolder::Programs:
        location = QStandardPaths::ApplicationsLocation;
        break;
    }
    return withoutTrailingSlash(QStandardPaths::writableLocation(location));
}

QString appDataFolder()
{
    return specialFolder(SpecialFolder::AppData);
}

QString documentsFolder()
{
    const QString first = specialFolder(SpecialFolder::Documents);
    return first.isEmpty() ? specialFolder(SpecialFolder::Documents) : first;
}

QString windowsFolder()
{
#ifdef Q_OS_WIN
    // Without SystemRoot the variable reads as empty, and so does the result.
    return withTrailingSlash(QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot")));
#else
    return {};
#endif
}

QString systemTempFolder()
{
    return withTrailingSlash(QDir::tempPath());
}
