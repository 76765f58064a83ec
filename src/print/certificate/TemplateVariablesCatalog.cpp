#include "TemplateVariablesCatalog.h"

#include "data/ParticipantColumn.h"

namespace {
TemplateVariable variable(const char* group, const char* caption, const char* name)
{
    return {QString::fromUtf8(group), QString::fromUtf8(caption),
        QLatin1Char('[') + QString::fromUtf8(name) + QLatin1Char(']')};
}

// A field of the participant as the data set of templates gives it, such as [frxDBDataset1."Klasse"].
TemplateVariable field(const char* caption, const QString& column)
{
    return {QStringLiteral("Datenfeld"), QString::fromUtf8(caption),
        QLatin1Char('[') + TemplateVariablesCatalog::dataSetName() + QLatin1String(".\"") + column
            + QLatin1String("\"]")};
}

QList<TemplateVariable> catalog()
{
    namespace Column = ParticipantColumn;
    // The participant variables that always print empty (Geburtsdatum, Verein, Klasse and the
    // like: the table has no such fields) are not offered; the class comes as a field.
    return {
        variable("Teilnehmer", "Vorname", "Teilnehmer.Vorname"),
        variable("Teilnehmer", "Name", "Teilnehmer.Name"),
        variable("Teilnehmer", "Startnummer", "Teilnehmer.Startnummer"),
        variable("Teilnehmer", "Jahrgang", "Teilnehmer.Jahrgang"),
        variable("Teilnehmer", "Geschlecht", "Teilnehmer.Geschlecht"),
        variable("Teilnehmer", "Fehlerpunkte", "Teilnehmer.Fehlerpunkte"),
        variable("Teilnehmer", "Punkte", "Teilnehmer.Punkte"),
        variable("Teilnehmer", "Fahrzeit in ganzen Sekunden", "Teilnehmer.Zeit"),
        variable("Teilnehmer", "Straße", "Teilnehmer.Strasse"),
        variable("Teilnehmer", "Postleitzahl", "Teilnehmer.PLZ"),
        variable("Teilnehmer", "Wohnort", "Teilnehmer.Ort"),
        variable("Turnier", "Turnierdatum", "Turnier.Datum"),
        variable("Turnier", "Veranstalter", "Turnier.VAName"),
        variable("Turnier", "Straße des Veranstalters", "Turnier.Strasse"),
        variable("Turnier", "Postleitzahl des Veranstalters", "Turnier.PLZ"),
        variable("Turnier", "Ort des Veranstalters", "Turnier.Ort"),
        variable("Allgemein", "Heutiges Datum", "Datum"),
        variable("Allgemein", "Jahr (heute)", "Jahr"),
        variable("Allgemein", "Monat (heute)", "Monat"),
        variable("Allgemein", "Programmname", "PName"),
        variable("Allgemein", "Programmversion", "PVersion"),
        field("Klasse", Column::className),
        field("Altersgruppe", Column::group),
        field("Schule", Column::school),
        field("Punkte der Aufgaben", Column::taskPoints),
        field("Punkte der Fahrradkontrolle", Column::bicycleCheckPoints),
        field("Fahrzeit in Sekunden", Column::timeSeconds),
        field("Aufgabe 1", Column::task1),
        field("Aufgabe 2", Column::task2),
        field("Aufgabe 3", Column::task3),
        field("Aufgabe 4", Column::task4),
        field("Aufgabe 5", Column::task5),
        field("Aufgabe 6", Column::task6),
        field("Aufgabe 7", Column::task7),
        field("Aufgabe 8", Column::task8),
        field("Zahl", Column::zahl),
    };
}
} // namespace

const QList<TemplateVariable>& TemplateVariablesCatalog::all()
{
    static const QList<TemplateVariable> entries = catalog();
    return entries;
}

QStringList TemplateVariablesCatalog::groups()
{
    return {QStringLiteral("Teilnehmer"), QStringLiteral("Turnier"), QStringLiteral("Allgemein"),
        QStringLiteral("Datenfeld")};
}

QList<TemplateVariable> TemplateVariablesCatalog::inGroup(const QString& group)
{
    QList<TemplateVariable> entries;
    for (const TemplateVariable& entry : all()) {
        if (entry.group == group)
            entries.append(entry);
    }
    return entries;
}
