#pragma once

#include "data/engine/FieldDef.h"
#include "data/engine/IndexDef.h"

#include <QList>
#include <QString>

// The fixed definition of one table: its fields in stored order (calculated fields anywhere),
// its indexes and its file name. Every identifier that reaches SQL comes from here.
class TableDefinition
{
public:
    TableDefinition() = default;
    TableDefinition(QString name, QList<FieldDef> fields, QList<IndexDef> indexes);

    QString name() const { return m_name; }
    // The file that holds the table inside a database folder.
    QString fileName() const { return m_name + QStringLiteral(".dat"); }

    const QList<FieldDef>& fields() const { return m_fields; }
    QList<FieldDef> storedFields() const;
    QStringList fieldNames() const;
    // Field names are matched case-insensitively, as the program's field lists write them.
    const FieldDef* field(const QString& name) const;

    const QList<IndexDef>& indexes() const { return m_indexes; }
    // The empty name is the primary index.
    const IndexDef* index(const QString& name) const;
    QString primaryKey() const;

    // An identifier as SQL text. Callers pass only names from a definition or from the file's schema.
    static QString quoted(const QString& identifier);

private:
    QString m_name;
    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexes;
};
