#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// The program's date field: the date as text, dd.MM.yyyy, with a calendar behind the button at
// its end (also Alt+Down or F4). What is typed is read as parseDate reads a date, with dots
// ("20.06.2026", "1.2.2027") or a two-digit year, and also with the numeric keypad's commas
// ("20,06,2026") or without dots ("20062026"), once the field is left, Enter is pressed or its
// dialog confirms it. A text that is no date of the calendar ("31.02.2027") is refused, and the
// field goes back to the date it held before. Up and Down step the day, month or year the cursor
// is in.
class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date the text shows once it is typed to its four-digit year; before, the one confirmed last.
    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    // Takes what was typed; false, after refused(), when it is no date of the calendar. Dialogs
    // call it before they read the date, as an OK by its shortcut leaves the field unchecked.
    bool confirmTyped();
    void showCalendar();

signals:
    void dateChanged(const QDate& date);
    // The message that says why the typed text is no date and which date stays.
    void refused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followTyping(const QString& text);
    void take(const QDate& date);
    void showDate(const QDate& date);
    void step(int by);
    void pick(const QDate& date);
    QString refusal(const QString& typed) const;

    QDate m_date;
    // The date a refused text gives way to.
    QDate m_confirmed;
    QCalendarWidget* m_calendar = nullptr;
};
