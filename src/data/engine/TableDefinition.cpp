/*
 * Answers lookups by scanning one table's fixed field and index lists for the first match, and
 * turns identifiers into quoted SQL text.
 */
#include "TableDefinition.h"

TableDefinition::TableDefinition(QString name, QList<FieldDef> fields, QList<IndexDef> indexes)
    : m_name(std::move(name))
    , m_fields(std::move(fields))
    , m_indexes(std::move(indexes))
{
}

QList<FieldDef> TableDefinition::storedFields() const
{
    QList<FieldDef> result;
    for (const FieldDef& f : m_fields) {
        if (f.isStored())
            result.append(f);
    }
    return result;
}

QStringList TableDefinition::fieldNames() const
{
    QStringList result;
    for (const FieldDef& f : m_fields)
        result.append(f.name);
    return result;
}

// The pointer reaches into m_fields, so it is valid only as long as this definition; null means
// there is no such field.
const FieldDef* TableDefinition::field(const QString& name) const
{
    for (const FieldDef& f : m_fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const IndexDef* TableDefinition::index(const QString& name) const
{
    for (const IndexDef& i : m_indexes) {
        if (name.isEmpty() ? i.primary : i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

// The first AutoIncrement field is the key; without one the result is empty.
QString TableDefinition::primaryKey() const
{
    for (const FieldDef& f : m_fields) {
        if (f.kind == FieldDef::Kind::AutoIncrement)
            return f.name;
    }
    return {};
}

QString TableDefinition::quoted(const QString& identifier)
{
    QString escaped = identifier;
    // Quotes inside the name are doubled before the outer ones are added: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
