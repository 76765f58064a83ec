#pragma once

#include <QObject>
#include <QPointer>

class BoundLineEdit;
class QWidget;

// Moves the focus on from a point field by itself once the digits typed make a value that no
// further digit could extend: any digit up to the limit of a field of at most 6, 3 or 1 points;
// "0", "2" to "9" or "10" of one of at most 10 (a "1" there waits for a second digit or Enter). Digits that can never
// make a valid value are handed to the field at once, which refuses them as on Enter. Only the focus moves: the value
// reaches the field as the focus leaves it, with every check of a typed value.
class DigitAdvance : public QObject
{
    Q_OBJECT

public:
    enum class Typed
    {
        Open, // more digits may follow, or it is no number at all: the field waits as before
        Complete,
        Refused,
    };
    // What `text` typed into a field of at most `limit` points amounts to.
    static Typed judge(const QString& text, int limit);

    explicit DigitAdvance(QObject* parent = nullptr);

    // Watches `edit`; without `next` a complete value stays for the key that ends the sheet.
    void watch(BoundLineEdit* edit, int limit, QWidget* next);
    void setEnabled(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void digitsTyped(BoundLineEdit* edit, int limit, QWidget* next);

    bool m_enabled = false;
    // The field just reached by itself: an Enter or Tab typed there before anything else is the
    // move already made, so that a judge used to ending every value with it lands where he meant.
    QPointer<QWidget> m_reached;
};
