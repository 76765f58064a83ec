/*
 * Draws a small frameless window that stays on top during the start. The constructor places three
 * labels to the right of the icon strip, and paintEvent puts the coloured panel and a border
 * behind them.
 */
#include "SplashWindow.h"

#include "platform/gui/SmallWindow.h"
#include "Version.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

SplashWindow::SplashWindow(const QString& programTitle, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splashWindow"));
    setFixedSize(464, 171);
    setFont(SmallWindow::arial(13));
    SmallWindow::stripIcon(this);

    const int left = SmallWindow::stripWidth + 20;
    // The labels share what the strip leaves of the 464 pixels: 20 pixels of gap on its right and
    // 12 at the window's edge.
    const int width = this->width() - left - 12;
    SmallWindow::label(
        this, "makerLabel", QStringLiteral(PEDALO_MAKER), SmallWindow::arial(13, true, true), {left, 18, width, 18});
    SmallWindow::label(this, "titleLabel", programTitle, SmallWindow::arial(34, true), {left, 44, width, 44});
    SmallWindow::label(
        this, "startLabel", QStringLiteral("Programm wird gestartet...."), SmallWindow::arial(13), {left, 128, width, 18});

    SmallWindow::centre(this, nullptr);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    SmallWindow::paintStripPanel(this, QColor(255, 255, 0));
    QPainter painter(this);
    painter.setPen(SmallWindow::navy);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so 464 by 171 is drawn as
    // 463 by 170; otherwise the right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The start keeps the window thread busy; painting at once is what makes the splash visible.
void SplashWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaint();
}
