#pragma once

#include "entry/gui/BoundControl.h"

#include <QComboBox>

// A combo box bound to one field. A fixed list hands the chosen entry to the record at once;
// an editable one takes typed text like an edit, when the user leaves it or presses Enter.
class BoundComboBox : public QComboBox, public BoundControl
{
    Q_OBJECT

public:
    BoundComboBox(
        Participants& participants, Prompter& prompter, const QString& field, bool editable, QWidget* parent = nullptr);

    void showValue() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    QVariant typedValue() const override { return currentText(); }
    void refused() override { setFocus(); }

private:
    bool m_showing = false;
};
