// Table: order, filter, the list of record ids with its record cache, and moving the cursor.
#include "Table.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableInternals.h"

#include <algorithm>

namespace {

// Records are fetched this many at a time, so scrolling a grid costs one query per block.
constexpr int BlockSize = 64;

} // namespace

// ---- order, filter and the id list ----------------------------------------------------------

void Table::setIndexName(const QString& name)
{
    // An empty name finds the primary index, and m_indexName then takes that index's own name in
    // the spelling of the definition. An unknown name throws before a pending edit is touched.
    const IndexDef* index = m_definition.index(name);
    if (!index)
        throw EngineError(EngineError::UnknownName, QStringLiteral("Index '%1' nicht gefunden").arg(name));
    // A record that could not be saved stays as typed; the order stays as it was.
    if (!checkBrowseMode())
        return;
    // m_currentId is left alone, so ensureIds finds the same record again at its new position and
    // the cursor stays on it while the order around it changes. On a closed table only the name is
    // kept, and the first read uses it.
    keepOrderOnFailure([&] {
        m_indexName = index->name;
        if (isOpen()) {
            m_idsStale = true;
            // Cleared before ensureIds, which sets both again when the list turns out empty.
            m_bof = m_eof = false;
            ensureIds();
            loadCurrent();
        }
    });
    if (isOpen())
        m_dataSource.notifyDataRefreshed();
}

// Puts the cursor on the first matching record, whereas clearFilter keeps it on the record it was
// on.
void Table::setFilter(const QString& field, const QVariant& value)
{
    // The filter becomes part of the SQL text, where calculated fields have no column, so only
    // stored fields are accepted.
    const FieldDef* definition = m_definition.field(field);
    if (!definition || !definition->isStored())
        throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(field));
    if (!checkBrowseMode())
        return;
    keepOrderOnFailure([&] {
        m_filterField = definition->name;
        // Converted to the field's kind, so that the bound value compares with what the column
        // holds. The length is not checked, as the value is only searched for and never stored.
        m_filterValue = convert(*definition, value, false);
        if (isOpen()) {
            m_idsStale = true;
            first();
        }
    });
    if (isOpen())
        m_dataSource.notifyDataRefreshed();
}

void Table::clearFilter()
{
    if (!checkBrowseMode())
        return;
    keepOrderOnFailure([&] {
        m_filterField.clear();
        m_filterValue = QVariant();
        if (isOpen()) {
            m_idsStale = true;
            ensureIds();
            loadCurrent();
        }
    });
    if (isOpen())
        m_dataSource.notifyDataRefreshed();
}

// When another station holds the file, the new list of records cannot be read. The table then
// keeps its order, filter and list, so that the records shown stay readable, and the error is
// thrown on. loadIds() replaces the list only once it was read whole.
void Table::keepOrderOnFailure(const std::function<void()>& change)
{
    const QString indexName = m_indexName;
    const QString filterField = m_filterField;
    const QVariant filterValue = m_filterValue;
    const bool idsStale = m_idsStale;
    const bool bof = m_bof;
    const bool eof = m_eof;
    try {
        change();
    } catch (...) {
        // loadIds clears the stale flag as its last step. If the flag is still set here, the old
        // list survived and gets its former flag back. If it is clear, the new list may already be
        // in place, for example when loadCurrent failed after it, so it is marked for another
        // read.
        m_indexName = indexName;
        m_filterField = filterField;
        m_filterValue = filterValue;
        // A list read in the new order does not fit the old one.
        m_idsStale = m_idsStale ? idsStale : true;
        m_bof = bof;
        m_eof = eof;
        throw;
    }
}

QString Table::keyColumn() const
{
    return TableDefinition::quoted(m_definition.primaryKey());
}

// Appends its value to `params` only when the text holds a parameter mark, so marks and values
// stay in step. A caller with conditions of its own has to add this clause at the place where its
// value stands in `params`.
QString Table::filterClause(QVariantList& params) const
{
    if (m_filterField.isEmpty())
        return {};
    const QString column = TableDefinition::quoted(m_filterField);
    // In SQL a comparison with NULL is never true, so a null value needs its own form.
    if (m_filterValue.isNull())
        return column + QStringLiteral(" IS NULL");
    params.append(m_filterValue);
    return column + QStringLiteral(" = ?");
}

QString Table::orderClause() const
{
    QStringList columns;
    const IndexDef* index = m_definition.index(m_indexName);
    if (index && !index->primary) {
        for (const QString& field : index->fields)
            columns.append(TableDefinition::quoted(m_definition.field(field)->name));
    }
    // The key goes last to settle ties: an index over A and B with key K sorts by "A","B","K",
    // which gives records with equal A and B a fixed order. For the primary index the key stands
    // alone, and moveToKey relies on that for its binary search.
    columns.append(keyColumn());
    return columns.join(QLatin1Char(','));
}

void Table::loadIds()
{
    QVariantList params;
    const QString filter = filterClause(params);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(keyColumn(), TableDefinition::quoted(m_definition.name()));
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    sql += QStringLiteral(" ORDER BY ") + orderClause();
    Connection::Statement statement(connection(), sql);
    statement.bindAll(params);
    std::vector<qint64> ids;
    // The size of the last list serves as the estimate for the new one.
    ids.reserve(m_ids.size());
    while (statement.step())
        ids.push_back(statement.columnInt64(0));
    m_ids = std::move(ids);
    m_idsStale = false;
}

// Reloads the id list when it is stale and finds the current record in it.
void Table::ensureIds()
{
    if (m_idsStale) {
        loadIds();
        m_row = -1;
    }
    // The usual case costs one comparison: the remembered row still holds the current id, so no
    // search is needed.
    if (m_row >= 0 && m_row < int(m_ids.size()) && m_ids[m_row] == m_currentId)
        return;
    // A record that left the list is replaced by the one now at its old place. With m_rowHint 7
    // and five records left, the clamp gives row 4, the last one. Only row and id are settled
    // here; m_current changes when loadCurrent runs.
    const auto found = std::find(m_ids.begin(), m_ids.end(), m_currentId);
    if (found != m_ids.end())
        m_row = int(found - m_ids.begin());
    else
        m_row = m_ids.empty() ? -1 : std::clamp(m_rowHint, 0, int(m_ids.size()) - 1);
    if (m_row >= 0)
        m_currentId = m_ids[m_row];
    if (m_ids.empty())
        m_eof = m_bof = true;
}

// The row must lie inside m_ids. The reference points into the cache, which a later call may clear
// or grow, so callers copy the record or read from it at once.
const Table::Record& Table::cachedRecord(int row)
{
    const qint64 id = m_ids[row];
    auto found = m_cache.constFind(id);
    if (found != m_cache.cend())
        return *found;
    // Checked before the block is read, so the records about to be returned are not thrown away. A
    // count of 4096 still passes, and the block can then take it to 4160.
    if (m_cache.size() > TableInternals::CacheLimit)
        m_cache.clear();
    if (!m_blockStatement) {
        m_blockStatement = std::make_unique<Connection::Statement>(connection(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn(),
                    TableInternals::placeholders(BlockSize)));
    }
    // Blocks start at multiples of 64: row 130 gives start 128 and covers rows 128 to 191, so its
    // neighbours are answered from the cache afterwards.
    const int start = row - row % BlockSize;
    const int end = std::min<int>(start + BlockSize, int(m_ids.size()));
    // The statement has a fixed number of marks, so places past the end of the list are bound to
    // null, which matches no key. With 150 records, the block at 128 binds 22 ids and 42 nulls.
    for (int i = start; i < start + BlockSize; ++i)
        m_blockStatement->bind(i - start + 1, i < end ? QVariant(m_ids[i]) : QVariant());
    while (m_blockStatement->step()) {
        Record record(m_fields.size());
        for (int c = 0; c < m_storedCount; ++c)
            record[c] = storedValue(*m_blockStatement, c);
        m_cache.insert(record[m_keyIndex].toLongLong(), record);
    }
    // A record deleted by another user since the list was read shows as empty until a refresh.
    found = m_cache.constFind(id);
    if (found == m_cache.cend()) {
        Record gone(m_fields.size());
        gone[m_keyIndex] = int(id);
        found = m_cache.insert(id, gone);
    }
    return *found;
}

std::optional<Table::Record> Table::readRow(qint64 id)
{
    // Inside a write the record stays as read until the commit; outside one (starting an edit)
    // reading it waits for no other station.
    const bool locking = connection().transactionDepth() > 0;
    std::unique_ptr<Connection::Statement>& statement = locking ? m_lockingRowStatement : m_rowStatement;
    if (!statement) {
        statement = std::make_unique<Connection::Statement>(connection(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn(),
                    locking ? connection().lockingRead() : QString()));
    }
    statement->bind(1, id);
    if (!statement->step())
        return std::nullopt;
    Record record(m_storedCount);
    for (int c = 0; c < m_storedCount; ++c)
        record[c] = storedValue(*statement, c);
    statement->reset();
    return record;
}

// Row -1 gives a record of nulls at full length, so fields can be read on an empty table too.
// Calculated values are only marked stale and are worked out when one is asked for.
void Table::loadCurrent()
{
    // Shared with the cache until it is written to.
    m_current = m_row >= 0 ? cachedRecord(m_row) : Record(m_fields.size());
    m_calculatedStale = true;
    m_original = m_current;
    m_modified = false;
    m_dataSource.notifyRecordMoved();
}

// ---- navigation -----------------------------------------------------------------------------

void Table::setRow(int row)
{
    m_row = row;
    m_rowHint = row;
    m_currentId = row >= 0 ? m_ids[row] : -1;
    loadCurrent();
}

// Leaves edit or insert state (saving the record) before the cursor moves; false when saving failed.
bool Table::prepareMove()
{
    requireOpen();
    if (!checkBrowseMode())
        return false;
    // Comes after the save, so that a list made stale by it is read again before the caller uses
    // row numbers.
    ensureIds();
    return true;
}

void Table::first()
{
    if (!prepareMove())
        return;
    setRow(m_ids.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_ids.empty();
}

void Table::next()
{
    if (!prepareMove())
        return;
    // Reaching the last record does not set eof; only a further step does, and the cursor then
    // stays where it is. With three records, next at row 2 keeps row 2 and sets eof, so a loop
    // until eof handles the last record as well.
    if (m_row + 1 < int(m_ids.size())) {
        setRow(m_row + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Table::prior()
{
    if (!prepareMove())
        return;
    if (m_row > 0) {
        setRow(m_row - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Table::last()
{
    if (!prepareMove())
        return;
    // On an empty list this is -1, which setRow takes as no record.
    setRow(int(m_ids.size()) - 1);
    m_eof = true;
    m_bof = m_ids.empty();
}

bool Table::isEmpty()
{
    return recordCount() == 0;
}

int Table::recordCount()
{
    if (!isOpen())
        return 0;
    ensureIds();
    return int(m_ids.size());
}

int Table::row()
{
    if (!isOpen())
        return -1;
    ensureIds();
    return m_row;
}

bool Table::moveTo(int row)
{
    requireOpen();
    ensureIds();
    // A row outside the list is turned down before checkBrowseMode runs, so it does not end a
    // pending edit.
    if (row < 0 || row >= int(m_ids.size()) || !checkBrowseMode())
        return false;
    ensureIds();
    setRow(row);
    m_bof = m_eof = false;
    return true;
}

std::vector<qint64> Table::keys()
{
    requireOpen();
    ensureIds();
    return m_ids;
}

bool Table::moveToKey(qint64 key)
{
    if (!prepareMove())
        return false;
    // In the primary order the list is sorted by key, so that a walk over every record stays linear.
    const IndexDef* index = m_definition.index(m_indexName);
    const auto found = !index || index->primary ? std::lower_bound(m_ids.begin(), m_ids.end(), key)
                                                : std::find(m_ids.begin(), m_ids.end(), key);
    // The binary search stops at the first key not below the wanted one: looking for 6 in 3, 5, 9
    // it stops at 9, hence the comparison.
    if (found == m_ids.end() || *found != key)
        return false;
    setRow(int(found - m_ids.begin()));
    m_bof = m_eof = false;
    return true;
}

QVariant Table::valueAt(int row, const QString& fieldName)
{
    const int index = requireField(fieldName);
    ensureIds();
    if (row < 0 || row >= int(m_ids.size()))
        return QVariant();
    // The current row comes from m_current, so a grid shows values typed but not yet saved. During
    // an insert m_current holds the new record, which has no row in the list, so every row is then
    // read from the cache.
    if (row == m_row && m_state != State::Insert) {
        if (index >= m_storedCount && m_calculatedStale)
            refreshCalculated();
        return m_current.value(index);
    }
    if (index < m_storedCount)
        return cachedRecord(row).value(index);
    // Computed on a copy, so the cache entry keeps its stored values unchanged.
    Record record = cachedRecord(row);
    computeCalculated(record);
    return record.value(index);
}

bool Table::locate(const QString& fieldList, const QVariantList& values, LocateOptions options)
{
    requireOpen();
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Suche mit %1 Feldern und %2 Werten").arg(names.size()).arg(values.size()));
    QStringList conditions;
    QVariantList params;
    for (int i = 0; i < names.size(); ++i) {
        const FieldDef* field = m_definition.field(names[i].trimmed());
        if (!field || !field->isStored())
            throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(names[i]));
        const QString column = TableDefinition::quoted(field->name);
        const QVariant key = convert(*field, values[i], false);
        // A null key asks for null fields, except for a text field with PartialKey, which goes on
        // to the match at the start.
        if (key.isNull() && !(field->isText() && options.testFlag(PartialKey))) {
            conditions.append(column + QStringLiteral(" IS NULL"));
        } else if (field->isText()) {
            const QString text = options.testFlag(CaseInsensitive) ? key.toString().toCaseFolded() : key.toString();
            const QString subject
                = options.testFlag(CaseInsensitive) ? QStringLiteral("casefold(%1)").arg(column) : column;
            // instr gives the position of the first occurrence, so 1 means the text starts with
            // the key: "Anna" matches "An" (1) but not "nn" (2). Unlike LIKE, it knows no
            // wildcards, so a % in the key is an ordinary character. With CaseInsensitive, key and
            // column are both case-folded.
            conditions.append(options.testFlag(PartialKey) ? QStringLiteral("instr(%1, ?) = 1").arg(subject)
                                                           : subject + QStringLiteral(" = ?"));
            params.append(text);
        } else {
            conditions.append(column + QStringLiteral(" = ?"));
            params.append(key);
        }
    }
    // Added last, because its value is appended to `params` behind those of the searched fields
    // and the marks are filled in order.
    const QString filter = filterClause(params);
    if (!filter.isEmpty())
        conditions.append(filter);
    if (!checkBrowseMode())
        return false;
    // Runs after a pending edit was saved, so the search sees that record's new values. Sharing
    // orderClause with the list makes the one row returned the first match in the current order.
    const QVariant id = connection().selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                                     .arg(keyColumn(), TableDefinition::quoted(m_definition.name()),
                                                         conditions.join(QStringLiteral(" AND ")), orderClause()),
        params);
    if (id.isNull())
        return false;
    ensureIds();
    const auto found = std::find(m_ids.begin(), m_ids.end(), id.toLongLong());
    // The query reads the file as it is now, so it can find a record that is not in the list read
    // earlier; that counts as not found.
    if (found == m_ids.end())
        return false;
    setRow(int(found - m_ids.begin()));
    m_bof = m_eof = false;
    return true;
}
