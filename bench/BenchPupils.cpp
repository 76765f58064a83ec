/*
 * Derives each pupil from its number alone, so every run sees the same list, and writes that list
 * through shapelib. The five texts of pupil go into the columns by position, so both orders must
 * match.
 */
#include "BenchPupils.h"

#include "platform/TextCodec.h"

#include <QFile>

#include <shapefil.h>

QStringList BenchPupils::pupil(int i)
{
    // Pupil 1 takes surname 7919 % 14 = 9 and becomes Hoffmann1, Kind1, 4b, w, 20110202. Days end
    // at 28, so the date exists in every month.
    static const QStringList surnames = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                         "Becker", "Schulz", "Hoffmann", "Schröder", "Krüger", "Köhler", "Weiß"};
    return {surnames[(i * 7919) % surnames.size()] + QString::number(i % 97), QStringLiteral("Kind%1").arg(i),
        QStringLiteral("%1%2").arg(3 + i % 4).arg(QChar('a' + i % 3)), i % 2 ? "w" : "m",
        QStringLiteral("%1%2%3").arg(2010 + i % 8).arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'))};
}

QString BenchPupils::writeDBase(const QString& folder, int pupils)
{
    const QString path = folder + QStringLiteral("/schueler%1.dbf").arg(pupils);
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/2");
    DBFAddNativeFieldType(dbf, "NAME", 'C', 30, 0);
    DBFAddNativeFieldType(dbf, "VORNAME", 'C', 30, 0);
    DBFAddNativeFieldType(dbf, "KLASSE", 'C', 6, 0);
    DBFAddNativeFieldType(dbf, "GESCHLECHT", 'C', 1, 0);
    DBFAddNativeFieldType(dbf, "GEBURTSDAT", 'D', 8, 0);
    for (int i = 0; i < pupils; ++i) {
        const QStringList texts = pupil(i);
        for (int field = 0; field < 5; ++field) {
            QByteArray value = TextCodec::toCp850(texts[field]);
            // The text goes into the record as it is, also for the date, whose yyyymmdd fills the
            // eight characters of a D field.
            DBFWriteAttributeDirectly(dbf, i, field, value.data());
        }
    }
    // Closing writes out the last record and the header, so it must come before the path is used.
    DBFClose(dbf);
    return path;
}
