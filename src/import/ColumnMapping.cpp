/*
 * Holds for each sheet column the field it fills, as a list indexed by column number. automatic()
 * makes a first guess from the headers, setField() and applyOverrides() change it, describe()
 * writes it in the form applyOverrides() reads, and sources() hands the column numbers on for
 * filling pupils. Every change keeps a field other than None in one column at most, which is why
 * column() may stop at the first match.
 */
#include "ColumnMapping.h"

#include "import/SheetSource.h"

#include <QHash>

namespace {
using Field = ColumnMapping::Field;

// Header names as normalized() leaves them.
const QHash<QString, Field>& synonyms()
{
    // Keys must have the form normalized() produces, such as mwd for "m/w/d"; an entry with a
    // capital, umlaut or hyphen would never be found. Built once, on first use.
    static const QHash<QString, Field> table = [] {
        QHash<QString, Field> names;
        const auto add = [&names](Field field, std::initializer_list<const char*> texts) {
            for (const char* text : texts)
                names.insert(QString::fromLatin1(text), field);
        };
        add(Field::Name, {"name", "nachname", "familienname", "zuname", "schuelername", "lastname", "surname"});
        add(Field::FirstName, {"vorname", "vornamen", "rufname", "firstname", "givenname"});
        add(Field::ClassName, {"klasse", "lerngruppe", "klassenbezeichnung", "klassenname", "class"});
        add(Field::Sex, {"geschlecht", "mwd", "mw", "wm", "sex", "gender"});
        add(Field::BirthDate, {"geburtsdatum", "gebdatum", "geburtstag", "geboren", "geburtsdat", "gebam",
                                  "geburtsjahr", "birthdate", "dateofbirth"});
        return names;
    }();
    return table;
}
} // namespace

ColumnMapping::ColumnMapping(int columns)
    : m_fields(columns, Field::None)
{
}

QList<Field> ColumnMapping::fields()
{
    return {Field::None, Field::Name, Field::FirstName, Field::ClassName, Field::Sex, Field::BirthDate};
}

// Also the vocabulary of the override texts: describe() writes these names and fieldByName()
// compares with them, so a changed name no longer matches texts written earlier.
QString ColumnMapping::fieldName(Field field)
{
    switch (field) {
    case Field::Name:
        return QStringLiteral("Name");
    case Field::FirstName:
        return QStringLiteral("Vorname");
    case Field::ClassName:
        return QStringLiteral("Klasse");
    case Field::Sex:
        return QStringLiteral("Geschlecht");
    case Field::BirthDate:
        return QStringLiteral("Geburtsdatum");
    case Field::None:
        break;
    }
    return QStringLiteral("nicht einlesen");
}

// Lower case, umlauts spelled out, only letters and digits: "Geb.-Datum" → "gebdatum".
QString ColumnMapping::normalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Lower-casing first means Ä, Ö and Ü need no cases of their own. A text of punctuation alone
    // comes out empty.
    for (const QChar c : text.toLower()) {
        switch (c.unicode()) {
        case u'ä':
            result += QStringLiteral("ae");
            break;
        case u'ö':
            result += QStringLiteral("oe");
            break;
        case u'ü':
            result += QStringLiteral("ue");
            break;
        case u'ß':
            result += QStringLiteral("ss");
            break;
        default:
            if (c.isLetterOrNumber())
                result += c;
        }
    }
    return result;
}

ColumnMapping::Field ColumnMapping::fieldForHeader(const QString& header)
{
    // The whole text is tried before its words, so "Geb. Datum" is found as gebdatum. "Klasse
    // 2024" fails as a whole; from the end, 2024 names nothing and Klasse gives ClassName.
    const auto found = synonyms().constFind(normalized(header));
    if (found != synonyms().cend())
        return *found;
    // A header merged over a second line reads "Schüler Name": the last word that names a field.
    const QStringList words = header.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = words.size() - 1; words.size() > 1 && i >= 0; --i) {
        const auto word = synonyms().constFind(normalized(words.at(i)));
        if (word != synonyms().cend())
            return *word;
    }
    return Field::None;
}

ColumnMapping ColumnMapping::automatic(const QStringList& header)
{
    ColumnMapping mapping(int(header.size()));
    for (int column = 0; column < header.size(); ++column) {
        // The first column wins: for "Name", "Nachname", "Klasse" the second stays None.
        const Field field = fieldForHeader(header.at(column));
        if (field != Field::None && mapping.column(field) < 0)
            mapping.m_fields[column] = field;
    }
    return mapping;
}

void ColumnMapping::setField(int column, Field field)
{
    if (column < 0)
        return;
    if (field != Field::None) {
        // The old holder is cleared before the new one is set, which also works when both are the
        // same column. None is exempt, as many columns may have it.
        const int before = this->column(field);
        if (before >= 0)
            m_fields[before] = Field::None;
    }
    if (column >= m_fields.size())
        m_fields.resize(column + 1, Field::None);
    m_fields[column] = field;
}

QString ColumnMapping::missingFields() const
{
    // The same condition as canStart(); class, sex and birth date may stay without a column.
    const bool name = column(Field::Name) >= 0;
    const bool firstName = column(Field::FirstName) >= 0;
    if (name && firstName)
        return {};
    if (!name && !firstName)
        return QStringLiteral("Ordnen Sie den Feldern Name und Vorname je eine Spalte zu.");
    return QStringLiteral("Ordnen Sie dem Feld %1 eine Spalte zu.").arg(name ? fieldName(Field::FirstName)
                                                                        : fieldName(Field::Name));
}

std::optional<Field> ColumnMapping::fieldByName(const QString& name)
{
    const QString wanted = normalized(name);
    // "-" is compared unnormalized, because normalized() would leave nothing of it. An empty
    // optional means an unknown name, as opposed to None, which is a valid choice.
    if (name.trimmed() == QLatin1String("-") || wanted == normalized(fieldName(Field::None)))
        return Field::None;
    for (const Field field : fields())
        if (field != Field::None && normalized(fieldName(field)) == wanted)
            return field;
    return std::nullopt;
}

bool ColumnMapping::applyOverrides(const QString& overrides, const QStringList& header, QString* error)
{
    // The pairs work on a copy, so a bad one leaves this mapping as it was. They apply in order:
    // in "A=Name,B=Name" the second takes the field from A.
    ColumnMapping changed = *this;
    if (changed.m_fields.size() < header.size())
        changed.m_fields.resize(header.size(), Field::None);
    for (const QString& pair : overrides.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The last sign counts, since a header may itself contain one. With none, or nothing
        // before it, the pair is refused.
        const qsizetype equals = pair.lastIndexOf(QLatin1Char('='));
        const QString columnText = pair.left(equals).trimmed();
        const std::optional<Field> field = equals > 0 ? fieldByName(pair.mid(equals + 1)) : std::nullopt;
        if (!field) {
            if (error)
                *error = QStringLiteral("Unbekanntes Feld in \"%1\": Möglich sind Name, Vorname, Klasse, Geschlecht, "
                                        "Geburtsdatum und -.")
                             .arg(pair.trimmed());
            return false;
        }
        // Headers come before letters: a column headed "B" is meant by B even if it is the first.
        // A text without letters or digits is not matched with headers, as it would equal a blank
        // one.
        int column = -1;
        for (int i = 0; column < 0 && i < header.size(); ++i)
            if (normalized(header.at(i)) == normalized(columnText) && !normalized(columnText).isEmpty())
                column = i;
        // Letters name columns up to ZZ, under the header and beyond it.
        for (int i = 0; column < 0 && i < std::max<qsizetype>(header.size(), 702); ++i)
            if (SheetSource::columnName(i).compare(columnText, Qt::CaseInsensitive) == 0)
                column = i;
        if (column < 0) {
            if (error)
                *error = QStringLiteral("Die Spalte \"%1\" gibt es in der Datei nicht.").arg(columnText);
            return false;
        }
        changed.setField(column, *field);
    }
    *this = changed;
    return true;
}

QString ColumnMapping::describe(const QStringList& header, bool everyColumn) const
{
    QStringList pairs;
    // For headers "Nachname", blank, "Ort" with Name, FirstName and None this gives
    // "Nachname=Name, B=Vorname", and with everyColumn also "Ort=-". value() yields an empty text
    // past the last header.
    for (int column = 0; column < std::max(m_fields.size(), header.size()); ++column) {
        const Field field = this->field(column);
        if (field != Field::None)
            pairs << (header.value(column).isEmpty() ? SheetSource::columnName(column) : header.value(column))
                    + QLatin1Char('=') + fieldName(field);
        else if (everyColumn && !header.value(column).isEmpty())
            pairs << header.value(column) + QStringLiteral("=-");
    }
    return pairs.join(QStringLiteral(", "));
}

PupilRecord::Sources ColumnMapping::sources() const
{
    PupilRecord::Sources sources;
    // A field without a column is passed on as -1, the result of column().
    sources.name = column(Field::Name);
    sources.firstName = column(Field::FirstName);
    sources.className = column(Field::ClassName);
    sources.sex = column(Field::Sex);
    sources.birthDate = column(Field::BirthDate);
    sources.sheetRules = true;
    return sources;
}
