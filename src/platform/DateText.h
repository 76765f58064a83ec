#pragma once

#include <QDate>
#include <QString>

// Formats with a classic date pattern: d, dd, m, mm, yy, yyy, yyyy (m = month).
QString formatDateOrEmpty(const QString& format, const QDate& date);
// d.m.yyyy, d.m.yy (a two-digit year within 50 years of this one), yyyy-mm-dd and the locale's
// short date format (also with a four-digit year), in every locale; an invalid date when the
// text is none of them.
QDate parseDate(const QString& text);
// yyyymmdd, as dBase date fields hold it; blanks or anything else give an invalid date.
QDate parseCompactDate(QStringView text);
// As parseDate, and a bare year means 1 January of that year.
QDate parseDateOrYear(const QString& text);
// What the user is told when a typed date is none.
QString invalidDateMessage(const QString& text);
// Translates a classic date pattern (m = month, yyy = four-digit year) into a Qt date format.
QString dateFormatToQt(const QString& format);
