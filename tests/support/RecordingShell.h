#pragma once

#include "platform/Shell.h"

#include <QList>
#include <QStringList>

// Records what the program hands to the desktop instead of doing it; launchers are written for
// real unless the next writes are told to fail.
class RecordingShell : public Shell
{
public:
    RecordingShell() { Shell::setInstance(this); }
    ~RecordingShell() override { Shell::setInstance(nullptr); }

    bool openUrl(const QUrl& url) override
    {
        urls << url;
        return openSucceeds;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        programs << (QStringList{program} + arguments);
        return startSucceeds;
    }
    QString writeLauncher(const QString& folder, const QString& name, const QString& target,
                          const QString& workingFolder) override
    {
        launcherNames << name;
        if (failingWrites > 0) {
            --failingWrites;
            return {};
        }
        return Shell::writeLauncher(folder, name, target, workingFolder);
    }

    QList<QUrl> urls;
    QList<QStringList> programs;
    QStringList launcherNames;
    bool startSucceeds = true;
    // False: no program on this computer opens the file.
    bool openSucceeds = true;
    int failingWrites = 0;
};
