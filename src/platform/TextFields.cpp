/*
 * Stateless text helpers: one picks a piece of a separated string by its number, the other words a
 * count.
 */
#include "TextFields.h"

#include <QStringList>

QString extractField(const QString& text, QChar separator, int index)
{
    if (text.isEmpty() || index < 1)
        return {};
    // Empty pieces count too: "a;;c" split at ";" gives "" for index 2 and "c" for index 3.
    const QStringList pieces = text.split(separator);
    return index <= pieces.size() ? pieces.at(index - 1) : QString();
}

QString countText(int number, const QString& singular, const QString& plural)
{
    if (number == 1)
        return QStringLiteral("1 ") + singular;
    return QString::number(number) + QLatin1Char(' ') + plural;
}
