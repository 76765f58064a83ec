#include "TableCopy.h"

#include "data/engine/Connection.h"
#include "data/engine/FieldDef.h"
#include "data/engine/TableDefinition.h"

#include <QStringList>
#include <algorithm>

bool TableCopy::copyRecords(
    Connection& from, Connection& to, const TableDefinition& definition, const Progress& progress)
{
    const QString table = TableDefinition::quoted(definition.name());
    const QString key = definition.primaryKey();
    QStringList columns;
    int keyColumn = -1;
    for (const FieldDef& field : definition.storedFields()) {
        if (field.name == key)
            keyColumn = int(columns.size());
        columns.append(TableDefinition::quoted(field.name));
    }
    const QString list = columns.join(QLatin1Char(','));
    const QList<QVariantList> records
        = from.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(list, table, TableDefinition::quoted(key)));
    const int total = int(records.size());
    if (progress && !progress(0, total))
        return false;
    Connection::Statement insert(to,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, list, QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    // Numbers given to records deleted since count too.
    qint64 highest = from.lastKey(definition.name(), key);
    for (int i = 0; i < total; ++i) {
        insert.bindAll(records[i]);
        insert.step();
        insert.reset();
        if (keyColumn >= 0)
            highest = std::max(highest, records[i].value(keyColumn).toLongLong());
        if (progress && !progress(i + 1, total))
            return false;
    }
    if (highest > 0)
        to.keyInserted(definition.name(), key, highest);
    return true;
}
