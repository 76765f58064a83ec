#pragma once

// A control bound to a field that may hold typed input not yet handed to the record.
class BoundControl
{
public:
    virtual ~BoundControl() = default;
    // Hands the typed input to the field; false when it was refused.
    virtual bool commit() = 0;
    // Shows the field's current value, dropping what was typed.
    virtual void showValue() = 0;
};
