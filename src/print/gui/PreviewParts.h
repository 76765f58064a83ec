#pragma once

#include <QString>
#include <QStyle>

class QHBoxLayout;
class QIcon;
class QToolButton;
class QWidget;

// What the preview windows share: the white tool bar along their top with its flat buttons, and
// the arrangement of bar, pages and status bar.
namespace PreviewParts {

// The bar with its row of buttons, whose right end lies 5 pixels before the window's edge.
QWidget* create(QWidget* window, QHBoxLayout** row);
// The theme's icon, or the style's where the theme has none.
QIcon icon(const QWidget* window, const char* theme, QStyle::StandardPixmap fallback);
// The theme's printer, or a small one drawn here: no style has a printer of its own.
QIcon printIcon();
// A flat button; one without a caption shows only its icon and is named by its hint.
QToolButton* button(QWidget* parent, const QString& name, const QIcon& icon, const QString& caption,
                    const QString& hint);

// Puts the tool bar on top, the pages below filling the window and the status bar at the bottom.
void arrange(QWidget* window, QWidget* toolbar, QWidget* pages, QWidget* status);

} // namespace PreviewParts
