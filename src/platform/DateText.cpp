#include "DateText.h"

#include "platform/Clock.h"

#include <QLocale>

#include <optional>

QString dateFormatToQt(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        if (c == QLatin1Char('d'))
            result += QString(run, QLatin1Char('d'));
        else if (c == QLatin1Char('m'))
            result += QString(run, QLatin1Char('M'));
        else if (c == QLatin1Char('y'))
            result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (c.isLetter())
            result += QLatin1Char('\'') + format.mid(i, run) + QLatin1Char('\'');
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}

QString formatDateOrEmpty(const QString& format, const QDate& date)
{
    // Dates at or before the zero date (30.12.1899) count as "no date".
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return {};
    return date.toString(dateFormatToQt(format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format));
}

namespace {
// Reads `count` digits at `at`; -1 when one is missing.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!text[i].isDigit())
            return -1;
        value = value * 10 + text[i].digitValue();
    }
    return value;
}

// A two-digit year, which Qt would put into the 1900s: as Windows does, it is taken as the year
// within 50 years of this one, so that "12.03.14" is a pupil's birthday, not a great-grandparent's.
int yearNearToday(int twoDigitYear)
{
    const int pivot = Clock::today().year() - 50;
    return pivot + ((twoDigitYear - pivot) % 100 + 100) % 100;
}

// The numeric forms almost every date comes in, read without Qt's general date parser, which
// is slow enough to matter when a pupil list of 100,000 birth dates is imported, and which
// would read them differently in every locale: d.m.yyyy and d.m.yy (one or two digits for day
// and month) and yyyy-mm-dd.
std::optional<QDate> parseNumericDate(QStringView text)
{
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    const qsizetype firstDot = text.indexOf(QLatin1Char('.'));
    const qsizetype secondDot = text.indexOf(QLatin1Char('.'), firstDot + 1);
    const qsizetype yearDigits = text.size() - secondDot - 1;
    if (firstDot < 1 || firstDot > 2 || secondDot - firstDot < 2 || secondDot - firstDot > 3
        || (yearDigits != 2 && yearDigits != 4))
        return std::nullopt;
    const int day = digitsAt(text, 0, firstDot);
    const int month = digitsAt(text, firstDot + 1, secondDot - firstDot - 1);
    const int year = digitsAt(text, secondDot + 1, yearDigits);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return QDate(yearDigits == 2 ? yearNearToday(year) : year, month, day);
}
} // namespace

QDate parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<QDate> numeric = parseNumericDate(trimmed))
        return numeric->isValid() ? *numeric : QDate();
    const QLocale locale;
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    if (!shortFormat.contains(QLatin1String("yyyy")))
        shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    for (const QString& format : {shortFormat, QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
    if (!date.isValid())
        return {};
    return QDate(yearNearToday(date.year() - 1900), date.month(), date.day());
}

QDate parseCompactDate(QStringView text)
{
    if (text.size() != 8)
        return {};
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 4, 2), day = digitsAt(text, 6, 2);
    return year >= 0 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate();
}

QDate parseDateOrYear(const QString& text)
{
    bool isNumber = false;
    const int year = text.trimmed().toInt(&isNumber);
    if (isNumber)
        return year > 0 ? QDate(year, 1, 1) : QDate();
    return parseDate(text);
}

QString invalidDateMessage(const QString& text)
{
    return QStringLiteral("Ungültiges Datum: ") + text;
}
