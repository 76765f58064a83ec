#include "AccessibilityCheck.h"

#include <QAccessible>
#include <QStringList>
#include <QTest>
#include <QWidget>

QString accessibleName(QWidget* widget)
{
    // Without an assistive technology attached the bridge is asleep; the interfaces it hands out
    // answer all the same.
    QAccessible::setActive(true);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return QString();
    // A combo box's name is its value on Linux; the label it is the buddy of comes as a relation,
    // and that is what a screen reader announces it by (elsewhere the label is its name too).
    if (face->role() == QAccessible::ComboBox) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? widget->accessibleName() : labels.first().first->text(QAccessible::Name).trimmed();
    }
    return face->text(QAccessible::Name).trimmed();
}

QList<QWidget*> unnamedFocusableWidgets(QWidget* window)
{
    QList<QWidget*> unnamed;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // The inner field of a date or combo box hands its focus on or gets it handed: the box
        // around it is what a screen reader names.
        QWidget* parent = widget->parentWidget();
        const bool innerPart = parent && (parent->focusProxy() == widget || widget->focusProxy() == parent);
        if (!innerPart && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)
            && accessibleName(widget).isEmpty())
            unnamed.append(widget);
    }
    return unnamed;
}

QString unnamedControls(const QList<QWidget*>& windows)
{
    for (QWidget* window : windows)
        window->show();
    QStringList found;
    for (QWidget* window : windows) {
        if (!QTest::qWaitForWindowExposed(window))
            found.append(window->objectName() + QStringLiteral(": not shown"));
        for (QWidget* widget : unnamedFocusableWidgets(window))
            found.append(window->objectName() + QStringLiteral(": ")
                + QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
    return found.join(QStringLiteral(", "));
}
