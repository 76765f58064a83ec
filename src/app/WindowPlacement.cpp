#include "WindowPlacement.h"

#include "app/Progini.h"
#include "app/TKWProg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <memory>

namespace {
QString placementKey(const QString& name)
{
    return QStringLiteral("Ansicht/") + name;
}
} // namespace

QRect WindowPlacement::keptOnScreen(QRect window, const QRect& screen)
{
    if (window.left() < 0 || window.left() > screen.width())
        window.moveLeft(0);
    if (window.top() < 0 || window.top() > screen.height())
        window.moveTop(0);
    if (window.width() < 0 || window.width() > screen.width()) {
        window.moveTopLeft(QPoint(0, 0));
        window.setWidth(screen.width());
    }
    return window;
}

void WindowPlacement::restore(QWidget* window, const QString& name)
{
    if (!ProgEnv().Portable) {
        const std::unique_ptr<QSettings> settings(Progini::openUserSettings());
        const QVariant stored = settings->value(placementKey(name));
        if (stored.typeId() == QMetaType::QByteArray)
            window->restoreGeometry(stored.toByteArray());
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect kept = keptOnScreen(window->geometry(), screen->geometry());
    if (kept != window->geometry())
        window->setGeometry(kept);
}

bool WindowPlacement::save(QWidget* window, const QString& name)
{
    if (ProgEnv().Portable)
        return true;
    const std::unique_ptr<QSettings> settings(Progini::openUserSettings());
    settings->setValue(placementKey(name), window->saveGeometry());
    settings->sync();
    return settings->status() == QSettings::NoError;
}
