#pragma once

#include "entry/gui/BoundControl.h"

#include <QComboBox>

class DataSource;

// A combo box bound to one field. A fixed list hands the chosen entry to the record at once;
// an editable one takes typed text like an edit, when the user leaves it or presses Enter.
class DBComboBox : public QComboBox, public BoundControl
{
    Q_OBJECT

public:
    DBComboBox(DataSource& source, const QString& field, bool editable, QWidget* parent = nullptr);

    bool commit() override;
    void showValue() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool startEdit();

    DataSource& m_source;
    QString m_field;
    bool m_typed = false;
    bool m_committing = false;
    bool m_showing = false;
};
