#pragma once

#include "entry/gui/BoundControl.h"

#include <QLineEdit>

// An edit bound to one field: the text reaches the field when the user leaves the edit or
// presses Enter (or when the window saves); Escape brings the stored value back.
class BoundLineEdit : public QLineEdit, public BoundControl
{
    Q_OBJECT

public:
    BoundLineEdit(Participants& participants, Prompter& prompter, const QString& field, QWidget* parent = nullptr);

    void showValue() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QVariant typedValue() const override;
    void refused() override;

private:
    QString displayText() const;
};
