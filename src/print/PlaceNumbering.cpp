/*
 * Answers whether a participant has ridden, for a record and as SQL; both run over
 * Scoring::resultFields(), so a new result field reaches both.
 */
#include "PlaceNumbering.h"

#include <QStringList>

bool PlaceNumbering::hasRidden(const Scoring::FieldReader& record)
{
    for (const QString& field : Scoring::resultFields()) {
        if (!record(field).isNull())
            return true;
    }
    return false;
}

QString PlaceNumbering::notRiddenCondition()
{
    QStringList empty;
    for (const QString& field : Scoring::resultFields())
        empty << field + QStringLiteral(" IS NULL");
    return QLatin1Char('(') + empty.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}
