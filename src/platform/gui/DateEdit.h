#pragma once

#include <QDate>
#include <QDateEdit>

// The program's date field (dd.MM.yyyy with a calendar): a date is typed as it is written, with
// dots ("20.06.2026", "1.2.2027") or the numeric keypad's commas ("20,06,2026"), without them
// ("20062026"), or with a two-digit year. A day its month does not have ("31.02.2027") is
// refused, and the field goes back to the date it showed before.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // Takes what was typed; false, after refused(), when it is no date of the calendar. Dialogs
    // call it before they read the date, as an OK by its shortcut leaves the field unchecked.
    bool confirmTyped();

signals:
    // The message that says which typed date does not exist and which date stays.
    void refused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The text refused, or empty when the typed date exists.
    QString impossibleDate() const;
    QString refusal(const QString& typed) const;

    // The last digit filled its section and the cursor moved on by itself.
    bool m_movedOnByItself = false;
    // The day the user means. Qt cuts a typed day to the last one of the month shown ("31" becomes
    // "30" in June, "28" once "02.2027" follows), so it is kept apart from what the field shows.
    int m_meantDay = 0;
    bool m_typing = false;
    // One digit of the day is typed and the field waits for a second one.
    bool m_dayHalfTyped = false;
    // The date a refused one gives way to: the one shown when the typing began.
    QDate m_before;
};
