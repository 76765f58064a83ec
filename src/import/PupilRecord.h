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
    // Fills the pupil from one record's fields, read as text.
    void fill(const QStringList& values, const Sources& sources);
    // A text in the locale's short date format, d.m.yyyy or yyyy-mm-dd; yyyymmdd from a date field.
    static QDate parseBirthDate(const QString& text, bool dateField);
};
