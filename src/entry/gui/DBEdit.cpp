#include "DBEdit.h"

#include "data/engine/DataSource.h"
#include "data/engine/EngineError.h"
#include "data/engine/Table.h"
#include "platform/Prompter.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include <utility>

DBEdit::DBEdit(DataSource& source, const QString& field, QWidget* parent)
    : QLineEdit(parent)
    , m_source(source)
    , m_field(field)
{
    setObjectName(QStringLiteral("db") + field);
    connect(&source, &DataSource::recordMoved, this, &DBEdit::showValue);
    connect(&source, &DataSource::dataRefreshed, this, &DBEdit::showValue);
    connect(&source, &DataSource::stateChanged, this, [this] {
        if (!m_typed)
            showValue();
    });
    connect(&source, &DataSource::fieldChanged, this, [this](const QString& changed) {
        if (changed.compare(m_field, Qt::CaseInsensitive) == 0 && !m_committing)
            showValue();
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Marked first: starting the edit refreshes the other controls, not the typed text.
        const bool wasTyped = std::exchange(m_typed, true);
        Table& table = m_source.table();
        if (!wasTyped && table.state() == Table::State::Browse && !table.edit())
            showValue();
    });
    showValue();
}

QString DBEdit::displayText() const
{
    Table& table = m_source.table();
    if (!table.isOpen())
        return {};
    const QVariant value = table.value(m_field);
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'g', 10);
    return value.toString();
}

void DBEdit::showValue()
{
    m_typed = false;
    setText(displayText());
}

bool DBEdit::commit()
{
    // A refusal message takes the focus away, which must not hand the same text over again.
    if (!m_typed || m_committing)
        return true;
    Table& table = m_source.table();
    QVariant value = text();
    const FieldDef& definition = table.field(m_field);
    if (definition.kind == FieldDef::Kind::Float && !text().trimmed().isEmpty()) {
        // The time is typed with the German decimal comma; a point is understood as well.
        bool ok = false;
        const double number = QLocale().toDouble(text().trimmed(), &ok);
        if (ok)
            value = number;
    }
    m_committing = true;
    bool accepted = false;
    try {
        accepted = table.setValue(m_field, value);
    } catch (const EngineError& error) {
        prompter().message(error.message());
    }
    m_committing = false;
    if (!accepted) {
        showValue();
        // Back into the field the user has to correct, once the message has gone.
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
        return false;
    }
    showValue();
    return true;
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    commit();
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_typed) {
        showValue();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
