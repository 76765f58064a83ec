#include "ParticipantTable.h"

#include "data/engine/TableMaintenance.h"

namespace {

TableDefinition makeDefinition()
{
    using Kind = FieldDef::Kind;
    const auto field = [](const char* name, Kind kind, int length = 0, bool required = false) {
        return FieldDef {QString::fromLatin1(name), kind, length, required, {}};
    };
    FieldDef fullName = field("NameVorname", Kind::Calculated, 80);
    fullName.calculate = [](const FieldDef::Getter& value) {
        return QVariant(value(QStringLiteral("Name")).toString() + QStringLiteral(", ")
            + value(QStringLiteral("Vorname")).toString());
    };
    return TableDefinition(ParticipantTable::tableName(),
        {
            field("M0", Kind::Boolean),
            field("MFertig", Kind::Boolean),
            field("MDruck", Kind::Boolean),
            field("Schulnummer", Kind::Integer),
            field("Turnierdatum", Kind::Date),
            field("Startnummer", Kind::AutoIncrement),
            field("Gruppe", Kind::Text, 4),
            field("Klasse", Kind::Text, 6),
            field("Name", Kind::Text, 40, true),
            field("Vorname", Kind::Text, 40, true),
            field("Geschlecht", Kind::Text, 1),
            field("Jahrgang", Kind::Integer),
            field("Schule", Kind::Text, 60),
            field("Strasse", Kind::Text, 40),
            field("PLZ", Kind::Text, 5),
            field("Ort", Kind::Text, 40),
            field("Telefon", Kind::Text, 20),
            field("A1", Kind::Integer),
            field("A2", Kind::Integer),
            field("A3", Kind::Integer),
            field("A4", Kind::Integer),
            field("A5", Kind::Integer),
            field("A6", Kind::Integer),
            field("A7", Kind::Integer),
            field("A8", Kind::Integer),
            field("A9", Kind::Integer),
            field("Zahl", Kind::Integer),
            field("Punkte_Aufgaben", Kind::Integer),
            field("Punkte_FKontrolle", Kind::Integer),
            field("Zeit_Min", Kind::Integer),
            field("Zeit_S", Kind::Float),
            field("Punkte_Summe", Kind::Integer),
            fullName,
        },
        {
            {QString(), {QStringLiteral("Startnummer")}, true, true},
            {QStringLiteral("ixName"), {QStringLiteral("Name"), QStringLiteral("Vorname")}},
            {QStringLiteral("ixKlasse"),
                {QStringLiteral("Schule"), QStringLiteral("Klasse"), QStringLiteral("Name"),
                    QStringLiteral("Vorname")}},
            {QStringLiteral("ixGruppe"), {QStringLiteral("Gruppe"), QStringLiteral("Name"), QStringLiteral("Vorname")}},
        });
}

} // namespace

const TableDefinition& ParticipantTable::definition()
{
    static const TableDefinition definition = makeDefinition();
    return definition;
}

void ParticipantTable::createFile(const QString& folder, Session& session)
{
    TableMaintenance::Properties properties;
    properties.locale = TableMaintenance::GermanLocale;
    TableMaintenance(session, folder, tableName()).create(definition(), properties);
}

bool ParticipantTable::rebuild(const QString& folder, Session& session)
{
    TableMaintenance table(session, folder, tableName());
    if (!table.exists())
        return false;
    if (table.formatVersion() != TableMaintenance::CurrentFormatVersion)
        table.upgrade();
    table.repair();
    if (!table.fieldNames().contains(QStringLiteral("Zahl"))) {
        // Tables of older versions lack the task "Zahl": it is appended as the last field. The
        // password stays, so a protected table remains protected.
        table.addField(*definition().field(QStringLiteral("Zahl")));
        TableMaintenance::Properties defaults;
        defaults.encrypted = table.properties().encrypted;
        defaults.password = table.properties().password;
        table.restructure(defaults);
    }
    TableMaintenance::Properties properties = table.properties();
    properties.locale = TableMaintenance::GermanLocale;
    table.restructure(properties);
    table.dropAllIndexes();
    for (const IndexDef& index : definition().indexes())
        table.addIndex(index);
    return true;
}

bool ParticipantTable::optimize(const QString& folder, Session& session)
{
    TableMaintenance table(session, folder, tableName());
    if (!table.exists())
        return false;
    table.optimize();
    return true;
}
