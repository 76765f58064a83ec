#include "BoundComboBox.h"

#include "data/engine/DataSource.h"
#include "data/engine/Table.h"

#include <QAbstractItemView>
#include <QLineEdit>

BoundComboBox::BoundComboBox(DataSource& source, const QString& field, bool editable, QWidget* parent)
    : QComboBox(parent)
    , BoundControl(source, field)
{
    setObjectName(objectNameFor(field, QStringLiteral("Box")));
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    follow(this);
    if (editable) {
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
    Table& table = m_source.table();
    const QString value = table.isOpen() ? table.value(field()).toString() : QString();
    if (isEditable())
        setEditText(value);
    else
        setCurrentIndex(findText(value));
    m_showing = false;
}

void BoundComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (isEditable() && !view()->isVisible())
        commit();
}
