#pragma once

#include <QByteArray>
#include <QDate>
#include <QStringView>

// Dates are stored as yyyy-mm-dd text. Both directions are written by hand: Qt's general date
// formatting and parsing showed in the profiles of an import and of walking a large table.
namespace StoredDate {
// Years outside 1..9999 have no such form and give an empty text, as Qt writes them.
QByteArray toText(const QDate& date);
// Also takes what Qt reads as an ISO date (a time after it, other separators); an invalid date
// for anything else.
QDate fromText(QStringView text);
} // namespace StoredDate
