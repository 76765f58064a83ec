#pragma once

#include <QString>
#include <QStringList>

// The generated pupils every import benchmark reads: the same list as dBase, CSV or Excel file.
class BenchPupils
{
public:
    // Name, Vorname, Klasse, Geschlecht ("m"/"w") and the birth date as yyyymmdd.
    static QStringList pupil(int number);
    // A dBase IV file of `pupils` pupils in code page 850; returns its path.
    static QString writeDBase(const QString& folder, int pupils);
};
