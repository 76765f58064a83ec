#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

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
        // that cannot be read is left empty and told instead of guessed.
        bool sheetRules = false;
    };

    // The texts of a row that could not be read, as the file has them.
    struct Unread
    {
        std::optional<QString> sex; // empty text: the cell is empty
        std::optional<QString> birthDate;
    };

    QString name;
    QString firstName;
    QString className;
    QString sex; // "M" or "W", as stored; empty when a sheet does not say
    QDate birthDate;

    PupilRecord() { reset(); }
    void reset();

    // Of several matching fields the last in each list wins, as each overwrites the one before.
    static Sources findSources(const DBaseReader& reader);
    // Fills the pupil from one record's fields, read as text; under sheet rules, what could not be read.
    Unread fill(const QStringList& values, const Sources& sources);
    // "M", "W", or empty for a text that names neither: m, männlich, Junge, 1, w, weiblich, f, 2, …
    static QString sexFromWords(const QString& text);
    // A text in the locale's short date format, d.m.yyyy or yyyy-mm-dd; yyyymmdd from a date field.
    static QDate parseBirthDate(const QString& text, bool dateField);
};
