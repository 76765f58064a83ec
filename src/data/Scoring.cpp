#include "Scoring.h"

#include "data/ParticipantColumn.h"

#include <QLocale>

namespace {
// Text that is no number also counts as 0, because toInt() is called without its ok flag.
int asInt(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}
} // namespace

// Built on the first call and kept until the program ends, so the pointers scoredField() hands out
// stay valid. The order here is also the order of resultFields().
const QList<Scoring::ScoredField>& Scoring::scoredFields()
{
    static const QList<ScoredField> fields = {
        {ParticipantColumn::task1, QStringLiteral("1.  Anfahren"), QStringLiteral("Anfahren"), 6},
        {ParticipantColumn::task2, QStringLiteral("2.  Spurbrett"), QStringLiteral("Spurbrett"), 6},
        {ParticipantColumn::task3, QStringLiteral("3.  Kreisel rechts"), QStringLiteral("Kreisel rechts"), 6},
        {ParticipantColumn::task4, QStringLiteral("4.  S-Gasse"), QStringLiteral("S-Gasse"), 10},
        {ParticipantColumn::task5, QStringLiteral("5.  Kreisel links"), QStringLiteral("Kreisel links"), 6},
        {ParticipantColumn::task6, QStringLiteral("6.  Spurwechsel"), QStringLiteral("Spurwechsel"), 6},
        {ParticipantColumn::task7, QStringLiteral("7.  Slalom"), QStringLiteral("Slalom"), 6},
        {ParticipantColumn::task8, QStringLiteral("8.  Zielbremsen"), QStringLiteral("Zielbremsen"), 6},
        {ParticipantColumn::zahl, QStringLiteral("Zahl"), QStringLiteral("Zahl"), 3},
        {ParticipantColumn::bicycleCheckPoints, QStringLiteral("Fahrradkontrolle (FK)"),
            QStringLiteral("Fahrradkontrolle"), 1},
    };
    return fields;
}

// A null pointer means the column has no point limit; caption() then falls back to the column name
// and refusal() accepts the value.
const Scoring::ScoredField* Scoring::scoredField(const QString& field)
{
    for (const ScoredField& scored : scoredFields()) {
        if (scored.field.compare(field, Qt::CaseInsensitive) == 0)
            return &scored;
    }
    return nullptr;
}

const QStringList& Scoring::resultFields()
{
    static const QStringList fields = [] {
        QStringList names;
        for (const ScoredField& scored : scoredFields())
            names << scored.field;
        // The riding time is appended by hand because it has no point limit and so no entry in
        // scoredFields().
        return names << ParticipantColumn::timeSeconds;
    }();
    return fields;
}

QString Scoring::caption(const QString& field)
{
    if (field.compare(ParticipantColumn::timeSeconds, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Fahrzeit");
    const ScoredField* scored = scoredField(field);
    return scored ? scored->title : field;
}

std::optional<QString> Scoring::refusal(const QString& field, const QVariant& value)
{
    if (field.compare(ParticipantColumn::timeSeconds, Qt::CaseInsensitive) == 0) {
        // Starts true because a null skips the conversion and passes as 0. Both ends are allowed:
        // 0 and 999.99 are accepted, -1 and 1000 are refused.
        bool isNumber = true;
        const double seconds = value.isNull() ? 0.0 : value.toDouble(&isNumber);
        if (isNumber && seconds >= 0.0 && seconds <= maxSeconds)
            return std::nullopt;
        return QStringLiteral("Fehler: ungültige Zeit im Feld \"Fahrzeit\" (max. %1 s)")
            .arg(QLocale(QLocale::German).toString(maxSeconds, 'f', 2));
    }
    const ScoredField* scored = scoredField(field);
    if (!scored)
        return std::nullopt;
    bool isNumber = true;
    // Converting by way of text refuses a fraction instead of rounding it: 2.5 becomes "2.5",
    // which toInt() rejects, while " 6 " is trimmed and read as 6. With a limit of 6, a 7 is
    // refused.
    const int points = value.isNull() ? 0 : value.toString().trimmed().toInt(&isNumber);
    if (isNumber && points >= 0 && points <= scored->limit)
        return std::nullopt;
    return QStringLiteral("Fehler: ungültige Punktzahl im Feld \"%1\" (max. %2 FP)")
        .arg(scored->title)
        .arg(scored->limit);
}

std::optional<QString> Scoring::birthYearRefusal(const QVariant& value)
{
    bool isNumber = true;
    const int year = value.isNull() ? 0 : value.toString().trimmed().toInt(&isNumber);
    if (isNumber && (year == 0 || (year >= 1900 && year <= 2099)))
        return std::nullopt;
    return QStringLiteral("Fehler: ungültiger Jahrgang im Feld \"Jahrgang\" (4-stellig, 1900 bis 2099)");
}

// Covers the ages 8 to 15; 7 and 16 already give the empty text.
QString Scoring::groupDigit(int age)
{
    if (age == 8 || age == 9)
        return QStringLiteral("1");
    if (age == 10 || age == 11)
        return QStringLiteral("2");
    if (age >= 12 && age <= 15)
        return QStringLiteral("3");
    return {};
}

Scoring::Derived Scoring::derive(const FieldReader& record, int tournamentYear)
{
    Derived derived;
    const int age = tournamentYear - asInt(record(ParticipantColumn::birthYear));
    const QString sex = record(ParticipantColumn::sex).toString().trimmed();
    // Without a sex there is no group to rank in: not "M" or "W" by a guess, and not " 1" either.
    if (!sex.isEmpty())
        derived.group = sex + QLatin1Char(' ') + groupDigit(age);

    static const QString tasks[] = {ParticipantColumn::task1, ParticipantColumn::task2, ParticipantColumn::task3,
                                    ParticipantColumn::task4, ParticipantColumn::task5, ParticipantColumn::task6,
                                    ParticipantColumn::task7, ParticipantColumn::task8, ParticipantColumn::zahl};
    int taskPoints = 0;
    for (const QString& task : tasks)
        taskPoints += asInt(record(task));
    const int totalPoints = taskPoints + asInt(record(ParticipantColumn::bicycleCheckPoints));

    // No penalty points at all leave the sums empty, not 0.
    derived.taskPoints = taskPoints > 0 ? QVariant(taskPoints) : QVariant();
    derived.totalPoints = totalPoints > 0 ? QVariant(totalPoints) : QVariant();
    return derived;
}

QList<std::pair<QString, QVariant>> Scoring::startValues(const QDate& tournamentDate)
{
    // An invalid date is stored as null. Birth year 0 yields no age group until a real year is
    // entered.
    return {
        {ParticipantColumn::tournamentDate, tournamentDate.isValid() ? QVariant(tournamentDate) : QVariant()},
        {ParticipantColumn::birthYear, 0},
        {ParticipantColumn::sex, QStringLiteral("M")},
        {ParticipantColumn::finishedMark, false},
        {ParticipantColumn::printedMark, false},
        {ParticipantColumn::school, QString()},
    };
}
