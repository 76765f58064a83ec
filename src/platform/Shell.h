#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the program hands to the desktop: opening folders and web pages, starting programs,
// launchers on the desktop, the trash. Tests install a recording shell instead of the real one.
class Shell
{
public:
    virtual ~Shell() = default;

    virtual bool openUrl(const QUrl& url);
    virtual bool startProgram(const QString& program, const QStringList& arguments);

    // Writes a launcher that starts `target` into `folder` under `name` (a Windows shell link,
    // elsewhere a freedesktop .desktop file); returns the file written or empty on failure.
    virtual QString writeLauncher(const QString& folder, const QString& name, const QString& target,
                                  const QString& workingFolder);
    static QString launcherSuffix();

    static Shell& instance();
    static void setInstance(Shell* shell);

    static bool openFolder(const QString& folder) { return instance().openUrl(QUrl::fromLocalFile(folder)); }
};
