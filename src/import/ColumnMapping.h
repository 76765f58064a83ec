#pragma once

#include "import/PupilRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which column of a pupil list gives which participant field. The header names are matched
// without regard to case, umlauts and punctuation, with the names other programs use
// ("Familienname", "Rufname", "Geb.-Datum", "m/w/d", "Lerngruppe", …). Each field comes from one
// column at most; the import can start only when Name and Vorname have a column.
class ColumnMapping
{
public:
    enum class Field
    {
        None,
        Name,
        FirstName,
        ClassName,
        Sex,
        BirthDate
    };

    ColumnMapping() = default;
    explicit ColumnMapping(int columns);

    // The fields a column can be given, None first.
    static QList<Field> fields();
    // "Name", "Vorname", "Klasse", "Geschlecht", "Geburtsdatum"; "nicht einlesen" for None.
    static QString fieldName(Field field);
    // The field a header names, None when it names none.
    static Field fieldForHeader(const QString& header);
    // Each field from the first column whose header names it.
    static ColumnMapping automatic(const QStringList& header);

    int columns() const { return int(m_fields.size()); }
    Field field(int column) const { return m_fields.value(column, Field::None); }
    // Gives `column` the field; a column that had it before gives it up.
    void setField(int column, Field field);
    int column(Field field) const { return int(m_fields.indexOf(field)); }
    bool mapsNothing() const { return column(Field::Name) < 0 && column(Field::FirstName) < 0 && column(Field::ClassName) < 0
                                    && column(Field::Sex) < 0 && column(Field::BirthDate) < 0; }
    bool canStart() const { return column(Field::Name) >= 0 && column(Field::FirstName) >= 0; }
    // What keeps the import from starting; empty when it can start.
    QString missingFields() const;

    // "Spalte=Feld,...": each named column (by its header, as the mapping matches headers, or by
    // its letter A, B, …) gets the field named after '=' ("Name", "Vorname", … or "-" for none).
    // False with `error` for a column or field that is not there; the mapping is then unchanged.
    bool applyOverrides(const QString& overrides, const QStringList& header, QString* error);
    // "Nachname=Name, Rufname=Vorname, …" for the columns that have a field; with `everyColumn`
    // also "Straße=-" for each named column without one, so that applyOverrides restores it all.
    QString describe(const QStringList& header, bool everyColumn = false) const;

    // For filling pupils under sheet rules.
    PupilRecord::Sources sources() const;

    bool operator==(const ColumnMapping&) const = default;

private:
    static QString normalized(const QString& text);
    static std::optional<Field> fieldByName(const QString& name);

    QList<Field> m_fields;
};
