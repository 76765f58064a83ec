#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The scoring rules of a participant record: the limits of the scored fields, the start values
// of a new record and the values derived on every save. Pure functions, so that every path
// that saves a record (windows, import, recalculation) applies exactly the same rules.
class Scoring
{
public:
    // The longest riding time taken, in seconds; a longer one is a typing slip (a forgotten
    // decimal mark, say), never a run.
    static constexpr double maxSeconds = 999.99;

    struct ScoredField
    {
        QString field;
        QString label; // as the results window shows it
        QString title; // as the refusal message names it
        int limit;
    };

    struct Derived
    {
        QString group;
        QVariant taskPoints; // null when there are no penalty points
        QVariant totalPoints;
    };

    using FieldReader = std::function<QVariant(const QString& field)>;

    static const QList<ScoredField>& scoredFields();
    static const ScoredField* scoredField(const QString& field);
    // A field as the windows name it ("Anfahren", "Fahrzeit"); the column name where that is the caption.
    static QString caption(const QString& field);
    // Every field a judge fills in for a run: the scored fields and the time.
    static const QStringList& resultFields();

    // The message that refuses a value of a result field, or nothing when the value is accepted.
    // Null reads as 0.
    static std::optional<QString> refusal(const QString& field, const QVariant& value);

    // The message that refuses a year of birth that is no four-digit year of this or the last
    // century (a slip of the keyboard, never a pupil), or nothing. Null and 0 stand for unknown.
    static std::optional<QString> birthYearRefusal(const QVariant& value);

    // The age-group digit for an age reached in the tournament year; empty for any other age.
    static QString groupDigit(int age);
    static Derived derive(const FieldReader& record, int tournamentYear);

    // Field values a new record starts with.
    static QList<std::pair<QString, QVariant>> startValues(const QDate& tournamentDate);
};
