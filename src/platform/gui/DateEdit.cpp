#include "DateEdit.h"

#include "platform/DateText.h"

#include <QKeyEvent>
#include <QLocale>

DateEdit::DateEdit(const QDate& date, QWidget* parent)
    : QDateEdit(date, parent)
    , m_meantDay(date.day())
    , m_before(date)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // A date picked in the calendar, stepped with the arrow keys or set by the program has the day
    // the user means; a typed one has the day typed (keyPressEvent).
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& changed) {
        if (!m_typing)
            m_meantDay = changed.day();
    });
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // A German keyboard has "," on the numeric keypad's decimal key, where dates want ".".
    if (event->text() == QLatin1String(",")) {
        QKeyEvent dot(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."), event->isAutoRepeat(),
            event->count());
        keyPressEvent(&dot);
        event->setAccepted(dot.isAccepted());
        return;
    }
    // Once no further digit fits a section ("20", "06", "6"), the cursor moves on by itself; the
    // dot the user types next would then skip a whole section and leave the date half typed.
    if (m_movedOnByItself && event->text() == QLatin1String(".")) {
        m_movedOnByItself = false;
        event->accept();
        return;
    }
    // A refused date keeps the dialog open: Enter would otherwise reach its default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !confirmTyped()) {
        m_dayHalfTyped = false;
        event->accept();
        return;
    }
    const int section = currentSectionIndex();
    const bool digit = event->text().size() == 1 && event->text().front().isDigit();
    const bool dayDigit = digit && currentSection() == DaySection;
    // A digit right behind the day's first one makes it two-digit.
    if (dayDigit)
        m_meantDay = (m_dayHalfTyped ? m_meantDay * 10 : 0) + event->text().toInt();
    m_typing = digit;
    QDateEdit::keyPressEvent(event);
    m_typing = false;
    m_movedOnByItself = digit && currentSectionIndex() != section;
    m_dayHalfTyped = dayDigit && currentSection() == DaySection;
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    m_movedOnByItself = false;
    m_dayHalfTyped = false;
    m_before = date();
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    // The calendar popup and a window that goes to the background take the focus for a while only.
    const bool leaving = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    const QString impossible = leaving ? impossibleDate() : QString();
    if (impossible.isEmpty()) {
        if (leaving)
            confirmTyped();
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The message waits until the focus has settled; a window closed meanwhile was cancelled.
    const QString message = refusal(impossible);
    setDate(m_before);
    QDateEdit::focusOutEvent(event);
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            if (!window()->isVisible())
                return;
            emit refused(message);
            setFocus(Qt::OtherFocusReason);
            setSelectedSection(DaySection);
        },
        Qt::QueuedConnection);
}

bool DateEdit::confirmTyped()
{
    const QString impossible = impossibleDate();
    if (!impossible.isEmpty()) {
        const QString message = refusal(impossible);
        setDate(m_before);
        setSelectedSection(DaySection);
        emit refused(message);
        return false;
    }
    // The field shows the day cut to the month it showed while the day was typed ("31" is "30" in
    // June), and the year section wants four digits and would fall back to the old year for "27":
    // the date is read as typed, as every typed date is, with the year within 50 years of this one.
    const QDate typed
        = parseDate(QStringLiteral("%1.%2.%3")
                        .arg(QString::number(m_meantDay), sectionText(MonthSection), sectionText(YearSection)));
    if (typed.isValid() && typed != date())
        setDate(typed);
    m_before = date();
    return true;
}

QString DateEdit::impossibleDate() const
{
    const QDate month = parseDate(QStringLiteral("1.%1.%2").arg(sectionText(MonthSection), sectionText(YearSection)));
    if (!month.isValid() || m_meantDay <= month.daysInMonth())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(m_meantDay, 2, 10, QLatin1Char('0'))
        .arg(month.month(), 2, 10, QLatin1Char('0'))
        .arg(month.year());
}

QString DateEdit::refusal(const QString& typed) const
{
    const QDate month = parseDate(QStringLiteral("1.") + typed.section(QLatin1Char('.'), 1));
    return QStringLiteral("Den %1 gibt es nicht: Der %2 %3 hat %4 Tage.\rDas Datum bleibt %5.")
        .arg(typed, QLocale(QLocale::German).monthName(month.month()), QString::number(month.year()),
            QString::number(month.daysInMonth()), m_before.toString(QStringLiteral("dd.MM.yyyy")));
}
