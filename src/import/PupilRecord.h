#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DBaseReader;

// One pupil as another school program exports it. The import keeps one instance and resets it
// before each source record.
class PupilRecord
{
public:
    // The source field that gives each item, found once per file by name; -1 for none.
    struct Sources
    {
        int name = -1;
        int firstName = -1;
        int className = -1;
        int sex = -1;
        bool sexAsNumber = false; // "FELD28": "1" is a boy
        int birthDate = -1;
        bool birthDateAsDateField = false; // a dBase date field: yyyymmdd
        // A sheet's pupil list: sex in words or letters, a bare year of birth; a sex or date
        // that cannot be read is a problem instead of a guess.
        bool sheetRules = false;
    };

    QString name;
    QString firstName;
    QString className;
    QString sex; // "M" or "W", as stored
    QDate birthDate;

    PupilRecord() { reset(); }
    void reset();

    // Of several matching fields the last in each list wins, as each overwrites the one before.
    static Sources findSources(const DBaseReader& reader);
    // Fills the pupil from one record's fields, read as text. Under sheet rules, the reason when
    // its sex or birth date cannot be read; else empty.
    QString fill(const QStringList& values, const Sources& sources);
    // "M", "W", or empty for a text that names neither: m, männlich, Junge, 1, w, weiblich, f, 2, …
    static QString sexFromWords(const QString& text);
    // A text in the locale's short date format, d.m.yyyy or yyyy-mm-dd; yyyymmdd from a date field.
    static QDate parseBirthDate(const QString& text, bool dateField);
};
