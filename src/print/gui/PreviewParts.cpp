#include "PreviewParts.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

namespace PreviewParts {

QWidget* create(QWidget* window, QHBoxLayout** row)
{
    auto* toolbar = new QWidget(window);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    // Without this a plain child widget does not paint its own background, and the white set below
    // would not show.
    toolbar->setAutoFillBackground(true);
    QPalette white = toolbar->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolbar->setPalette(white);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(2, 1, 5, 1);
    tools->setSpacing(2);
    *row = tools;
    return toolbar;
}

QIcon icon(const QWidget* window, const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(theme), window->style()->standardIcon(fallback));
}

QIcon printIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    // The sheet going in, the printer's body, and the printed sheet coming out.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 3, 14, 9));
    painter.setBrush(QColor(150, 150, 160));
    painter.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 19, 14, 10));
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.drawLine(QPointF(12, 23), QPointF(20, 23));
    painter.drawLine(QPointF(12, 26), QPointF(18, 26));
    painter.setBrush(QColor(80, 200, 80));
    painter.drawEllipse(QRectF(24, 14, 3, 3));
    painter.end();
    return QIcon::fromTheme(QStringLiteral("document-print"), QIcon(pixmap));
}

QToolButton* button(QWidget* parent, const QString& name, const QIcon& icon, const QString& caption,
                    const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // With no caption there is no text for a screen reader to announce, so the hint serves as the
    // name.
    if (caption.isEmpty())
        button->setAccessibleName(hint);
    return button;
}

void arrange(QWidget* window, QWidget* toolbar, QWidget* pages, QWidget* status)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(pages, 1);
    layout->addWidget(status);
}

} // namespace PreviewParts
