#pragma once

#include <QDateEdit>

// The program's date field (dd.MM.yyyy with a calendar): a date is typed as it is written, with
// dots ("20.06.2026", "1.2.2027"), without them ("20062026"), or with a two-digit year.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeTwoDigitYear();

    // The last digit filled its section and the cursor moved on by itself.
    bool m_movedOnByItself = false;
};
