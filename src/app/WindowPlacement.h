#pragma once

#include "environment/SettingsKeys.h"

#include <QRect>

class ProgramEnvironment;
class QWidget;

// Saves and restores a window's placement under its key in the user settings; a portable
// installation stores none. Restoring always keeps the window on
// the screen, so a window saved on a monitor that is gone comes back into view.
class WindowPlacement
{
public:
    static void restore(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key);
    static bool save(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key);
    static QRect keptOnScreen(QRect window, const QRect& screen);
};
