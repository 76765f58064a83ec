/*
 * Shows a small frameless notice with a red heading and one message line, two child labels the
 * constructor sets up once. setMessage() swaps the text of the second label, and the position is
 * worked out whenever the window is shown.
 */
#include "WaitWindow.h"

#include "platform/gui/SmallWindow.h"

#include <QLabel>
#include <QPainter>

WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("waitWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Together with the focus flag above, this keeps the user's active window active when the
    // notice appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(318, 90);
    setFont(SmallWindow::arial(13));

    auto* title = SmallWindow::label(
        this, "titleLabel", QStringLiteral("Bitte warten!"), SmallWindow::arial(24, true), {8, 12, width() - 16, 32});
    title->setAlignment(Qt::AlignCenter);
    SmallWindow::setTextColour(title, QColor(255, 0, 0));

    m_message = SmallWindow::label(this, "messageLabel", QString(), SmallWindow::arial(13), {8, 54, width() - 16, 20});
    m_message->setAlignment(Qt::AlignCenter);
    SmallWindow::setTextColour(m_message, Qt::black);
}

void WaitWindow::setMessage(const QString& message)
{
    m_message->setText(message);
}

QString WaitWindow::message() const
{
    return m_message->text();
}

void WaitWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::gray);
    // The outline runs one pixel beyond the rectangle on the right and at the bottom, so both
    // sides move in by one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WaitWindow::showEvent(QShowEvent* event)
{
    SmallWindow::centre(this, parentWidget());
    QWidget::showEvent(event);
}
