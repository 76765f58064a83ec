#pragma once

#include "environment/SettingsKeys.h"

#include <QRect>

class ProgramEnvironment;
class QWidget;

// Saves and restores a window's placement under its key in the user settings; a portable
// installation stores none. Without a stored placement the window takes a share of the screen.
// Restoring always keeps the window on the screen, so a window saved on a monitor that is gone
// comes back into view.
class WindowPlacement
{
public:
    static void restore(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key);
    static bool save(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key);
    static QRect keptOnScreen(QRect window, const QRect& screen);
    // Four fifths of the screen's free area, centred on it, never below the window's minimum
    // size nor beyond the area.
    static QRect firstPlacement(const QRect& available, const QSize& minimum);
};
