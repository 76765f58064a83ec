#include "DateEdit.h"

#include "platform/DateText.h"

#include <QKeyEvent>

DateEdit::DateEdit(const QDate& date, QWidget* parent)
    : QDateEdit(date, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // Once no further digit fits a section ("20", "06", "6"), the cursor moves on by itself; the
    // dot the user types next would then skip a whole section and leave the date half typed.
    if (m_movedOnByItself && event->text() == QLatin1String(".")) {
        m_movedOnByItself = false;
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        takeTwoDigitYear();
    const int section = currentSectionIndex();
    const bool digit = event->text().size() == 1 && event->text().front().isDigit();
    QDateEdit::keyPressEvent(event);
    m_movedOnByItself = digit && currentSectionIndex() != section;
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    takeTwoDigitYear();
    QDateEdit::focusOutEvent(event);
}

// The year section wants four digits and would fall back to the old year for "27"; the text is
// read as every typed date is, with the year within 50 years of this one.
void DateEdit::takeTwoDigitYear()
{
    const QDate typed = parseDate(text());
    if (typed.isValid() && typed != date())
        setDate(typed);
}
