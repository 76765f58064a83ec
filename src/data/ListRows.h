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

    // The value of `column` in row `row`; null when either does not exist. Column names match in
    // any case, as field names do (the server gives unquoted names in lower case).
    QVariant value(int row, const QString& column) const
    {
        int index = -1;
        for (int c = 0; c < columns.size() && index < 0; ++c) {
            if (columns[c].compare(column, Qt::CaseInsensitive) == 0)
                index = c;
        }
        if (row < 0 || row >= rows.size() || index < 0)
            return QVariant();
        return rows[row].value(index);
    }
};
