#pragma once

#include <QString>
#include <QVariant>

class Participants;
class Prompter;
class QObject;

// A control bound to one field of the current participant. It shows the field's value
// as the record moves or changes; typing puts the record into edit state, and the typed input
// reaches the field on commit. A value the field refuses brings the old one back.
class BoundControl
{
public:
    // A refused value is told through `prompter`.
    BoundControl(Participants& participants, Prompter& prompter, const QString& field);
    virtual ~BoundControl() = default;

    // The object name of a control bound to `field`: the field name in lower camel case, then
    // the kind of control ("A1", "Edit" → "a1Edit"; "Zeit_S", "Edit" → "zeitSEdit").
    static QString objectNameFor(const QString& field, const QString& kind);

    QString field() const { return m_field; }
    // Hands the typed input to the field; false when it was refused.
    bool commit();
    // The window is being destroyed: the focus leaving the control no longer hands anything over,
    // since nobody is left to answer a refusal. Closing the window settles typed input first.
    void release() { m_released = true; }
    // Shows the field's current value, dropping what was typed.
    virtual void showValue() = 0;
    // Input was typed that has not reached the field yet.
    bool typed() const { return m_typed; }

protected:
    // Follows the participants for as long as `control` lives.
    void follow(QObject* control);
    // The user started typing: puts the record into edit state; false when it cannot be edited.
    bool startEdit();
    // To be called by showValue(): what is shown now is the field's value.
    void valueShown() { m_typed = false; }

    virtual QVariant typedValue() const = 0;
    // After a refusal: back into the control the user has to correct.
    virtual void refused() = 0;

    Participants& m_participants;
    Prompter& m_prompter;

private:
    QString m_field;
    bool m_typed = false;
    bool m_committing = false;
    bool m_starting = false;
    bool m_released = false;
};
