/*
 * Fills the bracketed expressions of certificate texts with data of one participant, the
 * tournament and the program. expand() cuts a text into plain stretches and expressions; a quoted
 * field goes to fieldText(), the rest to value(), which picks one of three lookups by the part
 * before the first dot. The lookups only read m_sources, which the constructor takes over. value()
 * answers an unknown name with nullopt, and expand() turns that into an empty text.
 */
#include "CertificateVariables.h"

#include "data/ParticipantColumn.h"

#include <cmath>
#include <utility>

namespace {
// A whole number in digits; an empty field counts as 0.
QString wholeNumber(const QVariant& value)
{
    // Halves are rounded away from zero, so 12.5 becomes 13, unlike "Zeit" below. A value that is
    // not a number converts to 0 as well.
    return QString::number(value.isNull() ? 0 : qint64(std::llround(value.toDouble())));
}

bool is(const QString& text, const char* name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
} // namespace

CertificateVariables::CertificateVariables(Sources sources)
    : m_sources(std::move(sources))
{
}

std::optional<QString> CertificateVariables::value(const QString& name) const
{
    // "Teilnehmer.Name.x" gives the prefix "Teilnehmer" and the member "Name"; parts after a
    // second dot are ignored. Without a dot the member is empty, so "Teilnehmer" alone matches no
    // variable.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString prefix = dot < 0 ? name : name.left(dot);
    const QString rest = dot < 0 ? QString() : name.mid(dot + 1);
    const QString member = rest.section(QLatin1Char('.'), 0, 0);
    // The prefixes are compared exactly, as templates have always written them.
    if (prefix == QLatin1String("Teilnehmer"))
        return participantValue(member);
    if (prefix == QLatin1String("Turnier"))
        return tournamentValue(member);
    // The whole name is passed on, not the prefix: "Datum" is found, while "Datum.x" or
    // "teilnehmer.Name" stands for nothing.
    return programValue(name);
}

std::optional<QString> CertificateVariables::participantValue(const QString& member) const
{
    // Calling an empty std::function throws, so the reader has to be tested before its first use.
    if (!m_sources.participant)
        return std::nullopt;
    const FieldReader& field = m_sources.participant;
    // Template variables named like the column they show.
    static const std::pair<const char*, QString> plainFields[] = {{"Name", ParticipantColumn::surname},
        {"Vorname", ParticipantColumn::firstName}, {"Strasse", ParticipantColumn::street},
        {"PLZ", ParticipantColumn::postcode}, {"Ort", ParticipantColumn::town},
        {"Startnummer", ParticipantColumn::startNumber}, {"Geschlecht", ParticipantColumn::sex}};
    for (const auto& [variable, column] : plainFields) {
        if (is(member, variable))
            return field(column).toString();
    }
    if (is(member, "Jahrgang"))
        return wholeNumber(field(ParticipantColumn::birthYear));
    if (is(member, "Punkte") || is(member, "Fehlerpunkte"))
        return wholeNumber(field(ParticipantColumn::totalPoints));
    if (is(member, "Zeit")) {
        const QVariant time = field(ParticipantColumn::timeSeconds);
        // Halves go to the even neighbour: 12.5 s is 12, 13.5 s is 14.
        return QString::number(time.isNull() ? 0 : qint64(std::nearbyint(time.toDouble())));
    }
    // Fields the participant table does not have; the class is shown through a bound text.
    for (const char* text : {"Geburtsdatum", "Verein", "Land", "Altersgruppe", "Stufe", "Klasse", "Wettkampfklasse",
                             "Riege"}) {
        // An empty text instead of nullopt: the name is known and merely has no data, which
        // callers of value() can tell from a misspelt one.
        if (is(member, text))
            return QString();
    }
    return std::nullopt;
}

std::optional<QString> CertificateVariables::tournamentValue(const QString& member) const
{
    // Day and month have no leading zeros here: 5 March 2024 is "5.3.2024", while the plain
    // "Datum" of programValue() writes today's date in the form "05.03.2024".
    if (is(member, "Datum"))
        return m_sources.tournamentDate.isValid() ? m_sources.tournamentDate.toString(QStringLiteral("d.M.yyyy")) : QString();
    if (is(member, "VAName"))
        return m_sources.organizer;
    if (is(member, "Strasse"))
        return m_sources.street;
    if (is(member, "PLZ"))
        return m_sources.postcode;
    if (is(member, "Ort"))
        return m_sources.town;
    return std::nullopt;
}

std::optional<QString> CertificateVariables::programValue(const QString& name) const
{
    if (is(name, "Datum"))
        return m_sources.today.toString(QStringLiteral("dd.MM.yyyy"));
    if (is(name, "Jahr"))
        return m_sources.today.toString(QStringLiteral("yyyy"));
    if (is(name, "Monat"))
        return m_sources.today.toString(QStringLiteral("MM"));
    if (is(name, "PName"))
        return m_sources.programName;
    if (is(name, "PVersion"))
        return m_sources.version;
    return std::nullopt;
}

QString CertificateVariables::fieldText(const QString& field) const
{
    // The field name reaches the reader as it stands, without the variable names of
    // participantValue(), so it has to be a column name. A null value becomes an empty text.
    return m_sources.participant ? m_sources.participant(field).toString() : QString();
}

QString CertificateVariables::expand(const QString& text) const
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        // Covers both a text without a further "[" and a "[" that is never closed: the remainder
        // is copied unchanged, bracket included. Brackets do not nest; the first "]" ends the
        // expression.
        if (close < 0) {
            result += QStringView(text).mid(from);
            break;
        }
        result += QStringView(text).mid(from, open - from);
        QString expression = text.mid(open + 1, close - open - 1).trimmed();
        if (expression.startsWith(QLatin1Char('<')) && expression.endsWith(QLatin1Char('>')))
            expression = expression.mid(1, expression.size() - 2).trimmed();
        // A field of the participants' data set: [frxDBDataset1."Name"].
        const qsizetype quote = expression.indexOf(QLatin1String(".\""));
        // For frxDBDataset1."Name" the quote index is 13 and the size 20, so 4 characters from
        // position 15 are taken: Name. Something must precede the dot, but which data set it names
        // is not checked.
        if (quote > 0 && expression.endsWith(QLatin1Char('"')))
            result += fieldText(expression.mid(quote + 2, expression.size() - quote - 3));
        else
            result += value(expression).value_or(QString());
        // Continues behind the bracket in the source text, so an inserted value that itself holds
        // brackets is not expanded again.
        from = close + 1;
    }
    return result;
}
