#pragma once

#include <QString>
#include <QStringList>

// An index of a table definition. The primary index has no name and orders by the
// autoincrement field; secondary indexes order text by the table's collation.
struct IndexDef
{
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;

    // "Name;Vorname" as the index is written in the field lists of the program.
    QString fieldList() const { return fields.join(QLatin1Char(';')); }
};
