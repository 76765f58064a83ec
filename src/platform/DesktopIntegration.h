#pragma once

#include "platform/CommandResult.h"

#include <QString>

#include <functional>

// Shortcut locations of createShortcut.
enum ShortcutLocation { ShortcutDesktop = 0, ShortcutQuickLaunch = 1, ShortcutSendTo = 2, ShortcutStartMenu = 3,
                        ShortcutPrograms = 4 };

void openFolderInFileManager(const QString& folder);
// Writes a launcher for `targetFile` at the location (in `subfolder` there when it exists).
// Where that is not the desktop, `alsoOnDesktop` decides whether the desktop gets one as well.
// The messages say where it went; with `quiet` only failures are told.
CommandResult createShortcut(const QString& targetFile, const QString& workingFolder, const QString& shortcutName,
    const QString& subfolder, int location, bool quiet, const std::function<bool()>& alsoOnDesktop = {});
