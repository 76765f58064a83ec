/*
 * Binds a combo box to one field of a data source's table. Typing or choosing an entry calls
 * startEdit(), which puts a browsing table into edit state; commit() then writes the current text
 * to the field and shows what the field holds. A choice is committed at once, typed text on Enter
 * or when the focus leaves.
 */
#include "DBComboBox.h"

#include "data/engine/DataSource.h"
#include "data/engine/EngineError.h"
#include "data/engine/Table.h"
#include "platform/Prompter.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include <utility>

DBComboBox::DBComboBox(DataSource& source, const QString& field, bool editable, QWidget* parent)
    : QComboBox(parent)
    , m_source(source)
    , m_field(field)
{
    setObjectName(QStringLiteral("db") + field);
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    connect(&source, &DataSource::recordMoved, this, &DBComboBox::showValue);
    connect(&source, &DataSource::dataRefreshed, this, &DBComboBox::showValue);
    // Starting the edit can change the state while text is being typed; the mark keeps that text
    // from being replaced.
    connect(&source, &DataSource::stateChanged, this, [this] {
        if (!m_typed)
            showValue();
    });
    connect(&source, &DataSource::fieldChanged, this, [this](const QString& changed) {
        if (changed.compare(m_field, Qt::CaseInsensitive) == 0 && !m_committing)
            showValue();
    });
    if (editable) {
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { startEdit(); });
        connect(lineEdit(), &QLineEdit::returnPressed, this, &DBComboBox::commit);
    }
    connect(this, &QComboBox::activated, this, [this] {
        if (m_showing || !startEdit())
            return;
        commit();
    });
    showValue();
}

bool DBComboBox::startEdit()
{
    const bool wasTyped = std::exchange(m_typed, true);
    Table& table = m_source.table();
    if (!wasTyped && table.state() == Table::State::Browse && !table.edit()) {
        showValue();
        return false;
    }
    return true;
}

void DBComboBox::showValue()
{
    m_typed = false;
    m_showing = true;
    Table& table = m_source.table();
    const QString value = table.isOpen() ? table.value(m_field).toString() : QString();
    if (isEditable())
        setEditText(value);
    else
        setCurrentIndex(findText(value));
    m_showing = false;
}

bool DBComboBox::commit()
{
    if (!m_typed || m_committing)
        return true;
    m_committing = true;
    bool accepted = false;
    // A refusal arrives as false or as an EngineError; both leave accepted false, so the field's
    // value returns and the box takes the focus back.
    try {
        accepted = m_source.table().setValue(m_field, currentText());
    } catch (const EngineError& error) {
        prompter().message(error.message());
    }
    m_committing = false;
    showValue();
    if (!accepted)
        setFocus();
    return accepted;
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the popup also takes the focus from the box, and that must not commit half-made
    // input.
    if (isEditable() && !view()->isVisible())
        commit();
}
