#include "DigitAdvance.h"

#include "entry/gui/BoundLineEdit.h"

#include <QEvent>
#include <QKeyEvent>

DigitAdvance::Typed DigitAdvance::judge(const QString& text, int limit)
{
    if (text.isEmpty())
        return Typed::Open;
    for (const QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return Typed::Open;
    }
    bool ok = false;
    const int points = text.toInt(&ok);
    if (!ok || points > limit)
        return Typed::Refused;
    // A leading zero takes no further digit either: "0" is a whole value.
    if (text.startsWith(QLatin1Char('0')) || points * 10 > limit)
        return Typed::Complete;
    return Typed::Open;
}

DigitAdvance::DigitAdvance(QObject* parent)
    : QObject(parent)
{
}

void DigitAdvance::watch(BoundLineEdit* edit, int limit, QWidget* next)
{
    // After the edit's own handler, which puts the record into edit state or takes the input back.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, limit, next] { digitsTyped(edit, limit, next); });
    if (next)
        next->installEventFilter(this);
}

void DigitAdvance::setEnabled(bool on)
{
    m_enabled = on;
    m_reached = nullptr;
}

void DigitAdvance::digitsTyped(BoundLineEdit* edit, int limit, QWidget* next)
{
    m_reached = nullptr;
    // Input the record did not take (another station changed it, a lock) is gone already.
    if (!m_enabled || !edit->typed())
        return;
    switch (judge(edit->text(), limit)) {
    case Typed::Open:
        break;
    case Typed::Complete:
        if (next) {
            next->setFocus(Qt::TabFocusReason);
            if (next->window()->focusWidget() == next)
                m_reached = next;
        }
        break;
    case Typed::Refused:
        // The message and the old value come at once, with the focus left in the field.
        edit->commit();
        break;
    }
}

bool DigitAdvance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_reached)
        return false;
    if (event->type() == QEvent::FocusOut) {
        m_reached = nullptr;
    } else if (event->type() == QEvent::KeyPress) {
        m_reached = nullptr;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if ((keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab))
            return true;
    }
    return false;
}
