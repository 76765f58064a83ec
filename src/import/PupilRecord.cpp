#include "PupilRecord.h"

#include "data/Scoring.h"
#include "import/DBaseReader.h"
#include "platform/DateText.h"

#include <initializer_list>

namespace {
// A date in a year no pupil is born in (a slip at typing it) is not taken: the row is listed to be
// checked, as an unreadable one is, instead of giving the pupil a year without an age group.
QDate pupilsBirthDate(const QDate& date)
{
    return date.isValid() && !Scoring::birthYearRefusal(date.year()) ? date : QDate();
}

// The last of `names` that the file has; -1 for none.
int lastField(const DBaseReader& reader, std::initializer_list<const char*> names)
{
    // The order of the names decides, not the order of the fields: with "Zuname" as field 0 and
    // "Name" as field 4, the result is 0.
    int found = -1;
    for (const char* name : names) {
        const int index = reader.fieldIndex(QLatin1String(name));
        if (index >= 0)
            found = index;
    }
    return found;
}
} // namespace

void PupilRecord::reset()
{
    name.clear();
    firstName.clear();
    className.clear();
    // fill() leaves this value in place when the file has no sex field, so such a pupil counts as
    // M.
    sex = QStringLiteral("M");
    birthDate = QDate();
}

PupilRecord::Sources PupilRecord::findSources(const DBaseReader& reader)
{
    Sources sources;
    sources.name = lastField(reader, {"Name", "Zuname", "FELD1"});
    sources.firstName = lastField(reader, {"Vorname", "FELD2"});
    sources.className = lastField(reader, {"Klasse", "FELD3"});
    sources.sex = lastField(reader, {"Geschlecht", "Sex", "FELD28"});
    // Both lookups give -1 when the file has no such field; the first test keeps that from
    // counting as a numeric sex.
    sources.sexAsNumber = sources.sex >= 0 && sources.sex == reader.fieldIndex(QStringLiteral("FELD28"));
    sources.birthDate = lastField(reader, {"Geburtsdatum", "Gebdatum", "Geboren", "GEBURTSDAT", "FELD7"});
    sources.birthDateAsDateField = sources.birthDate >= 0 && reader.fieldType(sources.birthDate) == 'D';
    return sources;
}

QString PupilRecord::sexFromWords(const QString& text)
{
    static const QStringList boys = {QStringLiteral("m"), QStringLiteral("männlich"), QStringLiteral("maennlich"),
        QStringLiteral("junge"), QStringLiteral("j"), QStringLiteral("male"), QStringLiteral("1")};
    static const QStringList girls = {QStringLiteral("w"), QStringLiteral("weiblich"), QStringLiteral("mädchen"),
        QStringLiteral("maedchen"), QStringLiteral("f"), QStringLiteral("female"), QStringLiteral("2")};
    const QString word = text.trimmed().toLower();
    if (boys.contains(word))
        return QStringLiteral("M");
    if (girls.contains(word))
        return QStringLiteral("W");
    return {};
}

PupilRecord::Unread PupilRecord::fill(const QStringList& values, const Sources& sources)
{
    Unread unread;
    if (sources.sheetRules) {
        if (sources.name >= 0)
            name = values.value(sources.name).trimmed();
        if (sources.firstName >= 0)
            firstName = values.value(sources.firstName).trimmed();
        if (sources.className >= 0)
            className = values.value(sources.className).trimmed();
        if (sources.sex >= 0) {
            const QString text = values.value(sources.sex).trimmed();
            sex = sexFromWords(text);
            if (sex.isEmpty())
                unread.sex = text;
        }
        if (sources.birthDate >= 0) {
            const QString text = values.value(sources.birthDate).trimmed();
            birthDate = text.isEmpty() ? QDate() : pupilsBirthDate(parseDateOrYear(text));
            if (!text.isEmpty() && !birthDate.isValid())
                unread.birthDate = text;
        }
        return unread;
    }

    if (sources.name >= 0)
        name = values.value(sources.name);
    if (sources.firstName >= 0)
        firstName = values.value(sources.firstName);
    if (sources.className >= 0)
        className = values.value(sources.className);
    if (sources.sex >= 0) {
        const QString value = values.value(sources.sex);
        const bool boy = sources.sexAsNumber ? value == QLatin1String("1")
                                             : value.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
        sex = boy ? QStringLiteral("M") : QStringLiteral("W");
    }
    if (sources.birthDate >= 0) {
        const QString text = values.value(sources.birthDate);
        birthDate = pupilsBirthDate(parseBirthDate(text, sources.birthDateAsDateField));
        if (!birthDate.isValid() && !text.trimmed().isEmpty())
            unread.birthDate = text.trimmed();
    }
    return unread;
}

QDate PupilRecord::parseBirthDate(const QString& text, bool dateField)
{
    return dateField ? parseCompactDate(text) : parseDate(text);
}
