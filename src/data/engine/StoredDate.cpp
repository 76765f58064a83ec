#include "StoredDate.h"

namespace {
// The number in `count` digits from `at`; -1 when one of them is no digit 0-9.
int digits(QStringView text, qsizetype at, qsizetype count)
{
    int number = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}
} // namespace

QByteArray StoredDate::toText(const QDate& date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QByteArray("");
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    char text[10];
    const auto put = [&text](int at, int count, int number) {
        for (int i = at + count - 1; i >= at; --i, number /= 10)
            text[i] = char('0' + number % 10);
    };
    put(0, 4, year);
    text[4] = '-';
    put(5, 2, month);
    text[7] = '-';
    put(8, 2, day);
    return QByteArray(text, sizeof text);
}

QDate StoredDate::fromText(QStringView text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        if (year > 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    // Written by another program: a time after the date, other separators.
    return QDate::fromString(text.toString(), Qt::ISODate);
}
