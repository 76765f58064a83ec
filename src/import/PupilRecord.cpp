#include "PupilRecord.h"

#include "import/DBaseReader.h"
#include "platform/DateText.h"

#include <initializer_list>

namespace {
// The last of `names` that the file has; -1 for none.
int lastField(const DBaseReader& reader, std::initializer_list<const char*> names)
{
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
    Name.clear();
    Vorname.clear();
    Klasse.clear();
    Geschlecht = QStringLiteral("M");
    Geburtsdatum = QDate();
}

PupilRecord::Sources PupilRecord::findSources(const DBaseReader& reader)
{
    Sources sources;
    sources.name = lastField(reader, {"Name", "Zuname", "FELD1"});
    sources.vorname = lastField(reader, {"Vorname", "FELD2"});
    sources.klasse = lastField(reader, {"Klasse", "FELD3"});
    sources.geschlecht = lastField(reader, {"Geschlecht", "Sex", "FELD28"});
    sources.geschlechtAsNumber = sources.geschlecht >= 0 && sources.geschlecht == reader.fieldIndex(QStringLiteral("FELD28"));
    sources.geburtsdatum = lastField(reader, {"Geburtsdatum", "Gebdatum", "Geboren", "GEBURTSDAT", "FELD7"});
    sources.geburtsdatumAsDateField = sources.geburtsdatum >= 0 && reader.fieldType(sources.geburtsdatum) == 'D';
    return sources;
}

void PupilRecord::fill(const QStringList& values, const Sources& sources)
{
    if (sources.name >= 0)
        Name = values.value(sources.name);
    if (sources.vorname >= 0)
        Vorname = values.value(sources.vorname);
    if (sources.klasse >= 0)
        Klasse = values.value(sources.klasse);
    if (sources.geschlecht >= 0) {
        const QString sex = values.value(sources.geschlecht);
        const bool boy = sources.geschlechtAsNumber ? sex == QLatin1String("1")
                                                    : sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
        Geschlecht = boy ? QStringLiteral("M") : QStringLiteral("W");
    }
    if (sources.geburtsdatum >= 0)
        Geburtsdatum = parseBirthDate(values.value(sources.geburtsdatum), sources.geburtsdatumAsDateField);
}

QDate PupilRecord::parseBirthDate(const QString& text, bool dateField)
{
    return dateField ? parseCompactDate(text) : parseDate(text);
}
