#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows of a list read all at once (a result list, the participants to certify): named columns
// and a value per column in every row.
struct ListRows
{
    QStringList columns;
    QList<QVariantList> rows;

    // The value of `column` in row `row`; null when either does not exist.
    QVariant value(int row, const QString& column) const
    {
        const int index = int(columns.indexOf(column));
        if (row < 0 || row >= rows.size() || index < 0)
            return QVariant();
        return rows[row].value(index);
    }
};
