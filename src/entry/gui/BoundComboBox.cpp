#include "BoundComboBox.h"

#include "data/Participants.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

BoundComboBox::BoundComboBox(Participants& participants, Prompter& prompter, const QString& field, bool editable, QWidget* parent)
    : QComboBox(parent)
    , BoundControl(participants, prompter, field)
{
    setObjectName(objectNameFor(field, QStringLiteral("Box")));
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    follow(this);
    if (editable) {
        // On leaving the box, the combo box replaces the text by the first entry that the
        // completer matches: a case-blind completer would turn a stored "5A" into the listed "5a".
        completer()->setCaseSensitivity(Qt::CaseSensitive);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { startEdit(); });
        connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { commit(); });
    }
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_showing && startEdit())
            commit();
    });
    showValue();
}

void BoundComboBox::showValue()
{
    valueShown();
    m_showing = true;
    const QString value = m_participants.isOpen() ? m_participants.value(field()).toString() : QString();
    // The entry that holds the value is made current, so that leaving the box finds nothing to
    // pick; an editable box shows a value that the list lacks as text.
    setCurrentIndex(findText(value));
    if (isEditable()) {
        setEditText(value);
        lineEdit()->setReadOnly(m_participants.isReadOnly());
    }
    m_showing = false;
}

void BoundComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (isEditable() && !view()->isVisible())
        commit();
}
