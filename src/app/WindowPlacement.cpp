#include "WindowPlacement.h"

#include "environment/ProgramEnvironment.h"
#include "environment/ProgramSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <memory>

QRect WindowPlacement::keptOnScreen(QRect window, const QRect& screen)
{
    // On a screen 1920 wide, a left edge of 2500 becomes 0, while 1900 stays as it is.
    if (window.left() < 0 || window.left() > screen.width())
        window.moveLeft(0);
    if (window.top() < 0 || window.top() > screen.height())
        window.moveTop(0);
    // A width of 2200 on that screen becomes 1920, starting at the top left corner; the height is
    // kept.
    if (window.width() < 0 || window.width() > screen.width()) {
        window.moveTopLeft(QPoint(0, 0));
        window.setWidth(screen.width());
    }
    return window;
}

QRect WindowPlacement::firstPlacement(const QRect& available, const QSize& minimum)
{
    const QSize share(available.width() * 4 / 5, available.height() * 4 / 5);
    QRect window(QPoint(), share.expandedTo(minimum).boundedTo(available.size()));
    window.moveCenter(available.center());
    return window;
}

void WindowPlacement::restore(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key)
{
    bool restored = false;
    if (!environment.portable) {
        const std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(environment.programName));
        const QVariant stored = settings->value(key.path());
        if (stored.typeId() == QMetaType::QByteArray)
            restored = window->restoreGeometry(stored.toByteArray());
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!restored)
        window->setGeometry(firstPlacement(screen->availableGeometry(), window->minimumSize()));
    const QRect kept = keptOnScreen(window->geometry(), screen->geometry());
    if (kept != window->geometry())
        window->setGeometry(kept);
}

bool WindowPlacement::save(const ProgramEnvironment& environment, QWidget* window, const SettingsKeys::Key& key)
{
    if (environment.portable)
        return true;
    const std::unique_ptr<QSettings> settings(ProgramSettings::openUserSettings(environment.programName));
    settings->setValue(key.path(), window->saveGeometry());
    // Writes now, so that status() can report a failed write.
    settings->sync();
    return settings->status() == QSettings::NoError;
}
