#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Saves and restores a window's placement in the "Ansicht" group of the user settings, named
// after the window; a portable installation stores none. Restoring always keeps the window on
// the screen, so a window saved on a monitor that is gone comes back into view.
class WindowPlacement
{
public:
    static void restore(QWidget* window, const QString& name);
    static bool save(QWidget* window, const QString& name);
    static QRect keptOnScreen(QRect window, const QRect& screen);
};
