#pragma once

#include <QLineEdit>

class DataSource;

// An edit bound to one field of the table behind a data source. Typing puts the record into edit
// state; the text is handed to the field when the user leaves the edit or presses Enter (or when
// the window saves). A value the field refuses brings the old value back and keeps the focus.
class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    DBEdit(DataSource& source, const QString& field, QWidget* parent = nullptr);

    QString field() const { return m_field; }
    // Hands a typed text to the field; false when it was refused.
    bool commit();
    // Shows the field's current value, dropping what was typed.
    void showValue();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString displayText() const;

    DataSource& m_source;
    QString m_field;
    bool m_typed = false;
    bool m_committing = false;
};
