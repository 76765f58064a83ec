#pragma once

#include <QList>
#include <QString>

class QWidget;

// What a screen reader says for a widget: the name Qt's accessibility bridge hands on (from an
// accessible name, a button's caption or the label a field is the buddy of).
QString accessibleName(QWidget* widget);

// The visible widgets of a shown window that take the focus with Tab but have no accessible
// name, so that a screen reader announces nothing but their kind.
QList<QWidget*> unnamedFocusableWidgets(QWidget* window);

// Shows the windows and names every unnamed focusable widget in them ("window: class name, ..."),
// so that a failing comparison with an empty text says which ones.
QString unnamedControls(const QList<QWidget*>& windows);
