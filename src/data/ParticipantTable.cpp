#include "ParticipantTable.h"

#include "data/ParticipantColumn.h"
#include "data/engine/TableMaintenance.h"

namespace {

TableDefinition makeDefinition()
{
    using Kind = FieldDef::Kind;
    const auto field = [](const QString& name, Kind kind, int length = 0, bool required = false) {
        return FieldDef {name, kind, length, required, {}};
    };
    FieldDef fullName = field(ParticipantColumn::fullName, Kind::Calculated, 80);
    // Derived from the two name columns through the getter: "Muster" and "Eva" give "Muster, Eva".
    fullName.calculate = [](const FieldDef::Getter& value) {
        return QVariant(value(ParticipantColumn::surname).toString() + QStringLiteral(", ")
            + value(ParticipantColumn::firstName).toString());
    };
    // The index with the empty name is the start-number order that ParticipantCommands and
    // ParticipantMerge select with setIndexName(QString()). ParticipantMerge::TextLimits reads the
    // lengths of surname, first name and class from this list (40, 40 and 6), so those columns
    // have to stay defined, and a changed length changes what an import accepts.
    return TableDefinition(ParticipantTable::tableName(),
        {
            field(ParticipantColumn::m0, Kind::Boolean),
            field(ParticipantColumn::finishedMark, Kind::Boolean),
            field(ParticipantColumn::printedMark, Kind::Boolean),
            field(ParticipantColumn::schoolNumber, Kind::Integer),
            field(ParticipantColumn::tournamentDate, Kind::Date),
            field(ParticipantColumn::startNumber, Kind::AutoIncrement),
            field(ParticipantColumn::group, Kind::Text, 4),
            field(ParticipantColumn::className, Kind::Text, 6),
            field(ParticipantColumn::surname, Kind::Text, 40, true),
            field(ParticipantColumn::firstName, Kind::Text, 40, true),
            field(ParticipantColumn::sex, Kind::Text, 1),
            field(ParticipantColumn::birthYear, Kind::Integer),
            field(ParticipantColumn::school, Kind::Text, 60),
            field(ParticipantColumn::street, Kind::Text, 40),
            field(ParticipantColumn::postcode, Kind::Text, 5),
            field(ParticipantColumn::town, Kind::Text, 40),
            field(ParticipantColumn::phone, Kind::Text, 20),
            field(ParticipantColumn::task1, Kind::Integer),
            field(ParticipantColumn::task2, Kind::Integer),
            field(ParticipantColumn::task3, Kind::Integer),
            field(ParticipantColumn::task4, Kind::Integer),
            field(ParticipantColumn::task5, Kind::Integer),
            field(ParticipantColumn::task6, Kind::Integer),
            field(ParticipantColumn::task7, Kind::Integer),
            field(ParticipantColumn::task8, Kind::Integer),
            field(ParticipantColumn::task9, Kind::Integer),
            field(ParticipantColumn::zahl, Kind::Integer),
            field(ParticipantColumn::taskPoints, Kind::Integer),
            field(ParticipantColumn::bicycleCheckPoints, Kind::Integer),
            field(ParticipantColumn::timeMinutes, Kind::Integer),
            field(ParticipantColumn::timeSeconds, Kind::Float),
            field(ParticipantColumn::totalPoints, Kind::Integer),
            fullName,
        },
        {
            {QString(), {ParticipantColumn::startNumber}, true, true},
            {QStringLiteral("ixName"), {ParticipantColumn::surname, ParticipantColumn::firstName}},
            {QStringLiteral("ixKlasse"),
                {ParticipantColumn::school, ParticipantColumn::className, ParticipantColumn::surname,
                    ParticipantColumn::firstName}},
            {QStringLiteral("ixGruppe"),
                {ParticipantColumn::group, ParticipantColumn::surname, ParticipantColumn::firstName}},
        });
}

} // namespace

const TableDefinition& ParticipantTable::definition()
{
    // Built on the first call, not at program start, and kept until the program ends, so callers
    // may hold the reference.
    static const TableDefinition definition = makeDefinition();
    return definition;
}

void ParticipantTable::createFile(const QString& folder, Session& session)
{
    create(DatabaseLocation::inFolder(folder), session);
}

void ParticipantTable::create(const DatabaseLocation& location, Session& session)
{
    TableMaintenance::Properties properties;
    properties.locale = TableMaintenance::GermanLocale;
    TableMaintenance(session, location, tableName()).create(definition(), properties);
}

bool ParticipantTable::rebuild(const QString& folder, Session& session)
{
    TableMaintenance table(session, folder, tableName());
    // False means that there is no table in the folder, not that a step failed.
    if (!table.exists())
        return false;
    // The format is raised first, so that the repair and the restructuring below work on the
    // current one.
    if (table.formatVersion() != TableMaintenance::CurrentFormatVersion)
        table.upgrade();
    table.repair();
    // Asks the file itself for its fields, so a second rebuild finds the field there and skips
    // this step.
    if (!table.fieldNames().contains(ParticipantColumn::zahl)) {
        // Tables of older versions lack the task "Zahl": it is appended as the last field. The
        // password stays, so a protected table remains protected.
        table.addField(*definition().field(ParticipantColumn::zahl));
        // Encryption and password are the only properties carried over; the rest fall back to
        // their defaults.
        TableMaintenance::Properties defaults;
        defaults.encrypted = table.properties().encrypted;
        defaults.password = table.properties().password;
        table.restructure(defaults);
    }
    // Read again, after the restructuring above may have changed them. Starting from the table's
    // own properties keeps its password while the locale is replaced.
    TableMaintenance::Properties properties = table.properties();
    properties.locale = TableMaintenance::GermanLocale;
    table.restructure(properties);
    // Indexes come last, once fields and locale are settled. Dropping all of them first means that
    // adding one never meets an index of the same name, and that one missing from the definition
    // does not survive a rebuild. If adding fails midway, the table has only the indexes added so
    // far; another rebuild starts again from none.
    table.dropAllIndexes();
    for (const IndexDef& index : definition().indexes())
        table.addIndex(index);
    return true;
}

bool ParticipantTable::optimize(const QString& folder, Session& session)
{
    // Unlike rebuild(), this requests no upgrade, repair or restructuring, and it does not compare
    // the file with the definition. A missing table gives false here too.
    TableMaintenance table(session, folder, tableName());
    if (!table.exists())
        return false;
    table.optimize();
    return true;
}
