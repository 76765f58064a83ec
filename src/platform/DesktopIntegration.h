#pragma once

#include <QString>

// Shortcut locations of createShortcut.
enum ShortcutLocation { ShortcutDesktop = 0, ShortcutQuickLaunch = 1, ShortcutSendTo = 2, ShortcutStartMenu = 3,
                        ShortcutPrograms = 4 };

void runProgram(const QString& programFile, const QString& parameters);
void openFolderInFileManager(const QString& folder);
bool createShortcut(const QString& targetFile, const QString& workingFolder, const QString& shortcutName,
                    const QString& subfolder, int location, bool quiet);
