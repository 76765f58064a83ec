#include "DateEdit.h"

#include "platform/DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString shown(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

bool digitsOnly(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The keypad's commas as dots, and a date typed without dots ("20062026", "200626") with them.
QString normalised(const QString& text)
{
    QString typed = text.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    if (digitsOnly(typed) && (typed.size() == 8 || typed.size() == 6))
        typed = typed.left(2) + QLatin1Char('.') + typed.mid(2, 2) + QLatin1Char('.') + typed.mid(4);
    return typed;
}

// "20.06.20" is on its way to "20.06.2026": while the user types, only a four-digit year ends a date.
bool typedToTheEnd(const QString& typed)
{
    const qsizetype lastDot = typed.lastIndexOf(QLatin1Char('.'));
    return (lastDot >= 0 && typed.size() - lastDot - 1 == 4) || (typed.size() == 10 && typed[4] == QLatin1Char('-'));
}

// A sheet with rings and rows of days, drawn in the field's text colour.
QIcon calendarIcon(const QColor& ink)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(size / 16.0, size / 16.0);
        painter.setPen(QPen(ink, 1));
        painter.drawRect(QRectF(1.5, 2.5, 13, 12));
        painter.fillRect(QRectF(1.5, 2.5, 13, 3), ink);
        painter.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
        painter.drawLine(QPointF(11.5, 1), QPointF(11.5, 4));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                painter.fillRect(QRectF(3.5 + column * 2.75, 7 + row * 2.5, 1.75, 1.5), ink);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

DateEdit::DateEdit(const QDate& date, QWidget* parent)
    : QLineEdit(shown(date), parent)
    , m_date(date)
    , m_confirmed(date)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The button takes no focus of its own, as a date box's arrow does not; the keys open it.
    QAction* calendar = addAction(calendarIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendarAction"));
    calendar->setText(QStringLiteral("Kalender"));
    calendar->setToolTip(QStringLiteral("Kalender öffnen (Alt+Pfeil nach unten oder F4)"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &DateEdit::followTyping);
}

void DateEdit::setDate(const QDate& date)
{
    if (date.isValid())
        take(date);
}

void DateEdit::take(const QDate& date)
{
    m_confirmed = date;
    showDate(date);
}

void DateEdit::showDate(const QDate& date)
{
    if (text() != shown(date))
        setText(shown(date));
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(date);
}

// A date typed to its end counts at once, so that what depends on it (the year beside it, a name
// made of it) follows the typing; a half-typed one leaves the confirmed date.
void DateEdit::followTyping(const QString& text)
{
    const QString typed = normalised(text);
    const QDate date = typedToTheEnd(typed) ? parseDate(typed) : QDate();
    const QDate followed = date.isValid() ? date : m_confirmed;
    if (followed == m_date)
        return;
    m_date = followed;
    emit dateChanged(followed);
}

bool DateEdit::confirmTyped()
{
    const QString typed = normalised(text());
    const QDate date = parseDate(typed);
    if (date.isValid()) {
        take(date);
        return true;
    }
    const QString message = refusal(typed);
    showDate(m_confirmed);
    emit refused(message);
    // The date is typed again over the whole of it.
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

QString DateEdit::refusal(const QString& typed) const
{
    const QString stays = QStringLiteral("\rDas Datum bleibt %1.").arg(shown(m_confirmed));
    if (typed.isEmpty())
        return QStringLiteral("Bitte geben Sie ein Datum ein.") + stays;
    // A day its month does not have: the month is named, with the days it has.
    const qsizetype dot = typed.indexOf(QLatin1Char('.'));
    const QDate month = dot > 0 ? parseDate(QLatin1Char('1') + typed.mid(dot)) : QDate();
    const int day = typed.left(dot).toInt();
    if (!month.isValid() || !digitsOnly(QStringView(typed).left(dot)) || day <= month.daysInMonth())
        return invalidDateMessage(typed) + stays;
    return QStringLiteral("Den %1.%2 gibt es nicht: Der %3 %4 hat %5 Tage.")
               .arg(day, 2, 10, QLatin1Char('0'))
               .arg(month.toString(QStringLiteral("MM.yyyy")), QLocale(QLocale::German).monthName(month.month()),
                   QString::number(month.year()), QString::number(month.daysInMonth()))
        + stays;
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // A German keyboard has "," on the numeric keypad's decimal key, where dates want ".".
    if (event->text() == QLatin1String(",")) {
        QKeyEvent dot(event->type(), Qt::Key_Period, event->modifiers(), QStringLiteral("."), event->isAutoRepeat(),
            event->count());
        QLineEdit::keyPressEvent(&dot);
        event->setAccepted(dot.isAccepted());
        return;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        showCalendar();
        event->accept();
        return;
    }
    if (!alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    // A refused date keeps the dialog open: Enter would otherwise reach its default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !confirmTyped()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Day, month or year: the part the cursor is in, told by the dots before it.
void DateEdit::step(int by)
{
    const QString before = text().left(cursorPosition());
    const qsizetype part = before.count(QLatin1Char('.')) + before.count(QLatin1Char(','));
    if (!confirmTyped())
        return;
    const QDate stepped = part == 0 ? m_date.addDays(by) : part == 1 ? m_date.addMonths(by) : m_date.addYears(by);
    if (!stepped.isValid())
        return;
    take(stepped);
    setSelection(part == 0 ? 0 : part == 1 ? 3 : 6, part >= 2 ? 4 : 2);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Whatever way the focus comes in, the date is typed anew over the whole of it; a click puts
    // the cursor where it is, and a closed calendar or menu leaves it where it was.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The calendar, a context menu and a window that goes to the background take the focus for a
    // while only.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (parseDate(normalised(text())).isValid()) {
        confirmTyped();
        return;
    }
    // The message waits until the focus has settled. An OK clicked meanwhile has refused the text
    // itself; a window closed meanwhile was cancelled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (parseDate(normalised(text())).isValid())
                return;
            if (window()->isVisible())
                confirmTyped();
            else
                showDate(m_confirmed);
        },
        Qt::QueuedConnection);
}

void DateEdit::showCalendar()
{
    // The calendar opens on the date the field shows, so a text that is none is refused first.
    if (!confirmTyped())
        return;
    if (!m_calendar) {
        // A thin frame sets the calendar off from the dialog it lies over.
        auto* popup = new QFrame(this, Qt::Popup);
        popup->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setAccessibleName(QStringLiteral("Kalender"));
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(m_calendar);
        // Enter or a click takes the day; Escape or a click elsewhere closes it and changes nothing.
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    }
    m_calendar->setSelectedDate(m_date);
    QWidget* popup = m_calendar->parentWidget();
    popup->adjustSize();
    // Below the field, or above it where the screen ends.
    const QRect screen = this->screen()->availableGeometry();
    const QSize size = popup->size();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (at.y() + size.height() > screen.bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() - size.width())));
    popup->move(at);
    popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::pick(const QDate& date)
{
    m_calendar->parentWidget()->hide();
    take(date);
    setFocus(Qt::PopupFocusReason);
    selectAll();
}
