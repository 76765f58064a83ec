/*
 * Builds the pieces of a preview window: a tool bar with an empty row, buttons for the caller to
 * put into that row, and the layout that stacks bar, pages and status bar. The widgets belong to
 * the window, so Qt deletes them with it.
 */
#include "PreviewParts.h"

#include <QHBoxLayout>
#include <QIcon>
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
