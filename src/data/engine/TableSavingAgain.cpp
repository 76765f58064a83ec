// Table: saving many records again at once (a recalculation): derived in memory, written together,
// each only where it is still as read.
#include "Table.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableInternals.h"

#include <QMap>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace {

// Keys scattered (a filtered list) are read this many with one statement: well below what
// either engine takes as parameters.
constexpr int ReadBlock = 500;

// A column as the statement returned it, where that is not the converted value: texts, numbers
// and whole numbers stored as such are compared as converted, which spares a second value of
// each column of every record read.
std::optional<QVariant> readOtherwise(const Connection::Statement& statement, int column,
    Connection::Statement::ColumnType type, const QVariant& converted)
{
    using Type = Connection::Statement::ColumnType;
    switch (type) {
    case Type::Null:
        return std::nullopt;
    case Type::Text:
        if (converted.typeId() == QMetaType::QString)
            return std::nullopt;
        break;
    case Type::Float:
        if (converted.typeId() == QMetaType::Double)
            return std::nullopt;
        break;
    case Type::Integer:
        if (converted.typeId() == QMetaType::Int
            && *static_cast<const int*>(converted.constData()) == statement.columnInt64(column))
            return std::nullopt;
        break;
    case Type::Blob:
        break;
    }
    return statement.column(column);
}

} // namespace

QHash<qint64, Table::StoredRecord> Table::readRecords(const std::vector<qint64>& keys)
{
    QHash<qint64, StoredRecord> records;
    records.reserve(qsizetype(keys.size()));
    const auto readAll = [&](Connection::Statement& statement, bool wantedOnly) {
        while (statement.step()) {
            const qint64 key = statement.columnInt64(m_keyIndex);
            if (wantedOnly && !std::binary_search(keys.begin(), keys.end(), key))
                continue;
            StoredRecord stored {Record(m_fields.size()), {}};
            QVariant* const values = stored.record.data();
            for (int c = 0; c < m_storedCount; ++c) {
                const Connection::Statement::ColumnType type = statement.columnType(c);
                values[c] = storedValue(statement, c, type);
                if (c == m_keyIndex)
                    continue;
                if (std::optional<QVariant> read = readOtherwise(statement, c, type, values[c]))
                    stored.readOtherwise.append({c, std::move(*read)});
            }
            records.emplace(key, std::move(stored));
        }
    };
    // Keys in order and close together (a walk by start number) are read as one range: on the
    // server a list of hundreds of keys cost more than the rows it read.
    if (std::is_sorted(keys.begin(), keys.end()) && keys.back() - keys.front() < 4 * qint64(keys.size())) {
        Connection::Statement statement(connection(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ? AND ?")
                .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn()));
        statement.bindAll({keys.front(), keys.back()});
        readAll(statement, true);
        return records;
    }
    const int block = std::min<int>(ReadBlock, int(keys.size()));
    Connection::Statement statement(connection(),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
            .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn(),
                TableInternals::placeholders(block)));
    for (size_t start = 0; start < keys.size(); start += size_t(block)) {
        for (int i = 0; i < block; ++i)
            statement.bind(i + 1, start + size_t(i) < keys.size() ? QVariant(keys[start + size_t(i)]) : QVariant());
        readAll(statement, false);
    }
    return records;
}

// The compared columns of a record as the statement read them.
QVariantList Table::storedForm(const StoredRecord& stored) const
{
    QVariantList read;
    read.reserve(m_storedCount - 1);
    for (int c = 0; c < m_storedCount; ++c) {
        if (c != m_keyIndex)
            read.append(stored.record[c]);
    }
    for (const auto& [c, value] : stored.readOtherwise)
        read[c < m_keyIndex ? c : c - 1] = value;
    return read;
}

int Table::saveAgain(const std::vector<qint64>& keys)
{
    requireWritable();
    if (keys.empty())
        return 0;
    if (!checkBrowseMode())
        return int(keys.size());
    // The records are made current one by one while they are derived and while a change is
    // reported; the cursor comes back to its own record however the call ends.
    const qint64 cursorId = m_currentId;
    const int cursorRow = m_row;
    Record cursorRecord = m_current;
    const auto backToCursor = [&] {
        m_currentId = cursorId;
        m_row = cursorRow;
        m_current = m_original = cursorRecord;
        m_calculatedStale = true;
        m_modified = false;
        m_state = State::Browse;
    };
    const auto restoreOnExit = qScopeGuard(backToCursor);

    const QHash<qint64, StoredRecord> stored = readRecords(keys);
    // Written together are the records that change the same fields, so that each keeps what
    // another program stored in the fields it does not change.
    QMap<QList<int>, QList<qint64>> byChangedFields;
    QHash<qint64, Record> derived;
    int unsaved = 0;
    for (const qint64 key : keys) {
        const auto found = stored.constFind(key);
        if (found == stored.cend())
            continue;
        m_currentId = key;
        m_current = m_original = found->record;
        m_calculatedStale = true;
        m_modified = false;
        m_state = State::Edit;
        const bool valid = withErrorEvent(m_events.postError, [this] {
            if (m_events.beforePost)
                m_events.beforePost(*this);
            checkRequired();
        });
        if (!valid) {
            ++unsaved;
            continue;
        }
        QList<int> changed;
        for (int c = 0; c < m_storedCount; ++c) {
            if (m_current[c] != m_original[c])
                changed.append(c);
        }
        if (changed.isEmpty())
            continue;
        byChangedFields[changed].append(key);
        derived.insert(key, m_current);
    }
    backToCursor();

    QStringList compared;
    for (int c = 0; c < m_storedCount; ++c) {
        if (c != m_keyIndex)
            compared.append(m_fields[c].name);
    }
    const IndexDef* index = m_definition.index(m_indexName);
    std::vector<qint64> again;
    for (auto group = byChangedFields.cbegin(); group != byChangedFields.cend(); ++group) {
        QStringList columns;
        bool moves = false;
        for (const int c : group.key()) {
            columns.append(m_fields[c].name);
            moves = moves || m_fields[c].name.compare(m_filterField, Qt::CaseInsensitive) == 0
                || (index && !index->primary && index->fields.contains(m_fields[c].name, Qt::CaseInsensitive));
        }
        QList<Connection::RowUpdate> rows;
        rows.reserve(group.value().size());
        for (const qint64 key : group.value()) {
            Connection::RowUpdate row {key, {}, storedForm(*stored.constFind(key))};
            const Record& record = derived[key];
            for (const int c : group.key())
                row.values.append(record[c]);
            rows.append(std::move(row));
        }
        QList<qint64> missed;
        const bool written = withErrorEvent(m_events.postError, [&] {
            missed
                = connection().updateUnchanged(m_definition.name(), m_definition.primaryKey(), columns, compared, rows);
        });
        if (!written) {
            unsaved += int(rows.size());
            continue;
        }
        for (const qint64 key : group.value()) {
            if (missed.contains(key))
                continue;
            m_cache.remove(key);
            if (key == cursorId)
                cursorRecord = derived[key];
        }
        if (moves && missed.size() < rows.size())
            m_idsStale = true;
        for (const qint64 key : std::as_const(missed)) {
            const ErrorAction action = reportChanged(key, derived[key], stored[key].record);
            if (action == ErrorAction::Retry)
                again.push_back(key);
            else
                ++unsaved;
        }
    }
    backToCursor();
    if (!derived.isEmpty())
        m_dataSource.notifyDataRefreshed();
    // Read once more as the other station left them, and derived from that.
    if (!again.empty())
        unsaved += saveAgain(again);
    return unsaved;
}

// The record as derived here is current and in edit state, as after a post that found it changed.
Table::ErrorAction Table::reportChanged(qint64 key, const Record& saved, const Record& read)
{
    m_currentId = key;
    m_current = saved;
    m_original = read;
    m_calculatedStale = true;
    m_modified = true;
    m_state = State::Edit;
    const EngineError error = TableInternals::changedElsewhere(!readRow(key));
    const ErrorAction action = m_events.postError ? m_events.postError(*this, error) : ErrorAction::Fail;
    if (action == ErrorAction::Fail)
        throw error;
    return action;
}
