#pragma once

#include "entry/gui/BoundControl.h"

#include <QLineEdit>

class DataSource;

// An edit bound to one field of the table behind a data source. Typing puts the record into edit
// state; the text is handed to the field when the user leaves the edit or presses Enter (or when
// the window saves). A value the field refuses brings the old value back and keeps the focus.
class DBEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT

public:
    DBEdit(DataSource& source, const QString& field, QWidget* parent = nullptr);

    QString field() const { return m_field; }
    bool commit() override;
    void showValue() override;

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
