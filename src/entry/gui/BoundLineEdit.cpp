#include "BoundLineEdit.h"

#include "data/Participants.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

BoundLineEdit::BoundLineEdit(Participants& participants, Prompter& prompter, const QString& field, QWidget* parent)
    : QLineEdit(parent)
    , BoundControl(participants, prompter, field)
{
    setObjectName(objectNameFor(field, QStringLiteral("Edit")));
    follow(this);
    connect(this, &QLineEdit::textEdited, this, [this] { startEdit(); });
    showValue();
}

QString BoundLineEdit::displayText() const
{
    if (!m_participants.isOpen())
        return {};
    const QVariant value = m_participants.value(field());
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        // Shown as it is typed back: a thousands point would read as the decimal mark.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 10);
    }
    return value.toString();
}

void BoundLineEdit::showValue()
{
    valueShown();
    setText(displayText());
    setReadOnly(m_participants.isReadOnly());
}

// The table reads typed numbers itself, so every way of typing one follows the same rules.
QVariant BoundLineEdit::typedValue() const
{
    return text();
}

// Back into the field once the refusal message has gone.
void BoundLineEdit::refused()
{
    QTimer::singleShot(0, this, [this] {
        setFocus();
        selectAll();
    });
}

void BoundLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commit();
}

void BoundLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && typed()) {
        showValue();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
