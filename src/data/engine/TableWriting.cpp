// Table: the edit and insert states, saving and deleting records, and the error events.
#include "Table.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableInternals.h"

#include <algorithm>

// ---- editing --------------------------------------------------------------------------------

void Table::setState(State state)
{
    // Setting the same state again sends no notification.
    if (m_state == state)
        return;
    m_state = state;
    m_dataSource.notifyStateChanged();
}

bool Table::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        // An edit without changes is dropped instead of saved, which spares a write. An insert is
        // posted even if nothing was entered. False means that an error handler chose Abort and
        // the record is still being edited, so callers must stop.
        if (!m_modified && m_state == State::Edit) {
            cancel();
            return true;
        }
        return post();
    }
    return true;
}

bool Table::withErrorEvent(const ErrorHandler& handler, const std::function<void()>& work)
{
    // Any action other than Abort and Fail runs the work again, so the work must bear repeating
    // from its start. Without a handler the error goes on to the caller.
    for (;;) {
        try {
            work();
            return true;
        } catch (const EngineError& error) {
            const ErrorAction action = handler ? handler(*this, error) : ErrorAction::Fail;
            if (action == ErrorAction::Abort)
                return false;
            if (action == ErrorAction::Fail)
                throw;
        }
    }
}

bool Table::edit()
{
    requireWritable();
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    if (isEmpty()) {
        insert();
        return true;
    }
    // Editing starts from the stored record; one that changed since it was read is reported,
    // so the user never edits stale values. Inside a batch of writes (recalculation, import)
    // the check at saving is enough: it runs under the write lock anyway. So it is for a server
    // out of reach: the input is kept, and saving says the connection is lost and checks again.
    if (connection().transactionDepth() == 0 && !withErrorEvent(m_events.editError, [this] {
            try {
                checkUnchanged(m_currentId);
            } catch (const EngineError& error) {
                if (error.code() != EngineError::ConnectionLost)
                    throw;
            }
        }))
        return false;
    m_modified = false;
    m_lostSave.reset();
    setState(State::Edit);
    return true;
}

void Table::insert()
{
    requireWritable();
    if (!checkBrowseMode())
        return;
    m_idBeforeInsert = m_currentId;
    m_current = Record(m_fields.size());
    // A new record has nothing stored to compare with; sharing the empty record would only
    // cost a copy at the first assignment.
    m_original.clear();
    m_modified = false;
    m_lostSave.reset();
    m_state = State::Insert;
    if (m_events.newRecord)
        m_events.newRecord(*this);
    m_calculatedStale = true;
    m_dataSource.notifyStateChanged();
    m_dataSource.notifyRecordMoved();
}

void Table::cancel()
{
    m_lostSave.reset();
    if (m_state == State::Edit) {
        m_current = m_original;
        m_calculatedStale = true;
    } else if (m_state == State::Insert) {
        m_state = State::Browse;
        m_currentId = m_idBeforeInsert;
        ensureIds();
        loadCurrent();
    } else {
        return;
    }
    m_modified = false;
    setState(State::Browse);
    m_dataSource.notifyRecordMoved();
}

void Table::checkRequired() const
{
    for (int i = 0; i < m_storedCount; ++i) {
        const QVariant& v = m_current[i];
        // An empty text counts as missing, while 0 or false in a field of another kind is a value.
        if (m_fields[i].required && (v.isNull() || (m_fields[i].isText() && v.toString().isEmpty())))
            throw EngineError(
                EngineError::FieldRequired, QStringLiteral("Feld '%1' muss einen Wert haben").arg(m_fields[i].name));
    }
}

// Inside the write transaction: the record must still be as it was read.
void Table::checkUnchanged(qint64 id)
{
    const std::optional<Record> stored = readRow(id);
    if (!stored)
        throw TableInternals::changedElsewhere(true);
    for (int c = 0; c < m_storedCount; ++c) {
        if ((*stored)[c] != m_original[c])
            throw TableInternals::changedElsewhere(false);
    }
}

bool Table::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return true;
    const bool inserting = m_state == State::Insert;
    QStringList changed;
    const bool written = withErrorEvent(m_events.postError, [&] {
        if (m_events.beforePost)
            m_events.beforePost(*this);
        checkRequired();
        // A save whose commit was lost but stored is not made again: an insert goes on as an edit
        // of the stored record, which writes only what changed since.
        const bool stored = lostSaveIsStored();
        if (inserting && !stored)
            writeInsert();
        else
            changed = writeUpdate();
    });
    if (!written)
        return false;
    // The cache keeps its bound here too: a long run of saves (an import) would otherwise hold
    // every record written in memory.
    if (m_cache.size() > TableInternals::CacheLimit)
        m_cache.clear();
    m_cache.insert(m_currentId, m_current);
    m_calculatedStale = true;
    m_original = m_current;
    m_modified = false;

    const IndexDef* index = m_definition.index(m_indexName);
    const bool ordersByKey = !index || index->primary;
    if (inserting) {
        // The new record stays current; with the primary order its place is known without a reload.
        if (ordersByKey && !m_idsStale && (m_filterField.isEmpty() || matchesFilter(m_currentId)))
            m_ids.insert(std::upper_bound(m_ids.begin(), m_ids.end(), m_currentId), m_currentId);
        else
            m_idsStale = true;
        m_rowHint = std::max(m_row, 0);
        m_row = -1;
    } else {
        bool moved = false;
        for (const QString& name : std::as_const(changed)) {
            if (index && !index->primary && index->fields.contains(name, Qt::CaseInsensitive))
                moved = true;
        }
        if (moved) {
            m_idsStale = true;
        } else if (changed.contains(m_filterField, Qt::CaseInsensitive) && !matchesFilter(m_currentId)) {
            m_ids.erase(m_ids.begin() + m_row);
            m_rowHint = m_row;
            m_currentId = -1;
        }
    }
    m_state = State::Browse;
    m_eof = m_bof = false;
    if (m_currentId < 0) {
        ensureIds();
        loadCurrent();
    }
    m_dataSource.notifyStateChanged();
    m_dataSource.notifyDataRefreshed();
    m_dataSource.notifyRecordMoved();
    return true;
}

bool Table::matchesFilter(qint64 id)
{
    // The id goes in first because its placeholder comes before those of the filter clause.
    QVariantList params {id};
    const QString filter = filterClause(params);
    return connection()
        .selectValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3")
                         .arg(TableDefinition::quoted(m_definition.name()), keyColumn(), filter),
            params)
        .isValid();
}

void Table::writeInsert()
{
    const bool explicitKey = !m_current[m_keyIndex].isNull();
    std::shared_ptr<Connection::Statement>& statement
        = m_writeStatements[explicitKey ? QStringLiteral("insert+key") : QStringLiteral("insert")];
    Connection& db = connection();
    if (!statement) {
        QStringList columns;
        for (int c = 0; c < m_storedCount; ++c) {
            if (c != m_keyIndex || explicitKey)
                columns.append(TableDefinition::quoted(m_fields[c].name));
        }
        statement = std::make_shared<Connection::Statement>(db,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(TableDefinition::quoted(m_definition.name()), columns.join(QLatin1Char(',')),
                    TableInternals::placeholders(int(columns.size()))));
    }
    qint64 id = -1;
    Record written = m_current;
    writeRemembering(written, [&] {
        int parameter = 0;
        for (int c = 0; c < m_storedCount; ++c) {
            if (c != m_keyIndex || explicitKey)
                statement->bind(++parameter, m_current[c]);
        }
        statement->step();
        if (explicitKey) {
            id = m_current[m_keyIndex].toLongLong();
            db.keyInserted(m_definition.name(), m_definition.primaryKey(), id);
        } else {
            id = db.lastInsertId();
        }
        written[m_keyIndex] = int(id);
    });
    m_currentId = id;
    m_current[m_keyIndex] = int(id);
}

// Writes the changed fields of the current record; returns their names.
QStringList Table::writeUpdate()
{
    QStringList changed;
    QStringList assignments;
    QVariantList params;
    for (int c = 0; c < m_storedCount; ++c) {
        if (m_current[c] != m_original[c]) {
            changed.append(m_fields[c].name);
            assignments.append(TableDefinition::quoted(m_fields[c].name) + QStringLiteral("=?"));
            params.append(m_current[c]);
        }
    }
    if (changed.isEmpty())
        return changed;
    params.append(m_currentId);
    const QString key = changed.join(QLatin1Char(','));
    std::shared_ptr<Connection::Statement>& statement = m_writeStatements[key];
    Connection& db = connection();
    if (!statement) {
        statement = std::make_shared<Connection::Statement>(db,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(TableDefinition::quoted(m_definition.name()), assignments.join(QLatin1Char(',')), keyColumn()));
    }
    writeRemembering(m_current, [&] {
        checkUnchanged(m_currentId);
        statement->bindAll(params);
        statement->step();
    });
    return changed;
}

void Table::writeRemembering(const Record& written, const std::function<void()>& work)
{
    Connection& db = connection();
    const qint64 lostBefore = db.lostCommits();
    try {
        db.write(work);
    } catch (const EngineError&) {
        if (db.lostCommits() != lostBefore)
            m_lostSave = LostSave {db.lostCommits(), written};
        throw;
    }
}

bool Table::lostSaveIsStored()
{
    if (!m_lostSave)
        return false;
    // Throws while the server cannot be asked: the save stays remembered for the next try.
    const bool stored = connection().commitSaved(m_lostSave->commit);
    if (stored) {
        m_original = m_lostSave->record;
        m_currentId = m_original[m_keyIndex].toLongLong();
        m_current[m_keyIndex] = m_original[m_keyIndex];
        // What that save changed is not known here: the order is read again.
        m_idsStale = true;
    }
    m_lostSave.reset();
    return stored;
}

bool Table::deleteRecord()
{
    requireWritable();
    // A record being inserted is not stored yet, so discarding it is all there is to delete, and
    // beforeDelete is not asked.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_events.beforeDelete && !m_events.beforeDelete(*this))
        return false;
    if (isEmpty())
        throw EngineError(EngineError::InvalidOperation, QStringLiteral("Die Tabelle enthält keinen Datensatz"));
    const qint64 id = m_currentId;
    bool moved = false;
    const bool deleted = withErrorEvent(m_events.editError, [&] {
        // An error handler that re-read the table may have moved the cursor to another record,
        // which nobody asked to delete.
        if (m_currentId != id) {
            moved = true;
            return;
        }
        Connection& db = connection();
        db.transaction([&] {
            checkUnchanged(id);
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                        .arg(TableDefinition::quoted(m_definition.name()), keyColumn()),
                {id});
        });
    });
    if (!deleted || moved)
        return false;
    m_cache.remove(m_currentId);
    // The list must be current before m_row is used as a position in it. Deleting row 1 from 3, 7,
    // 9 leaves 3, 9, and the remembered position 1 then holds the following record, 9.
    ensureIds();
    m_ids.erase(m_ids.begin() + m_row);
    m_rowHint = m_row;
    m_currentId = -1;
    ensureIds();
    m_eof = m_ids.empty();
    m_bof = m_ids.empty();
    loadCurrent();
    m_dataSource.notifyDataRefreshed();
    return true;
}

void Table::refresh()
{
    requireOpen();
    // Pending changes are saved first, because reloading would overwrite them. If that is aborted,
    // nothing is reloaded.
    if (!checkBrowseMode())
        return;
    m_cache.clear();
    m_idsStale = true;
    m_rowHint = std::max(m_row, 0);
    ensureIds();
    loadCurrent();
    m_dataSource.notifyDataRefreshed();
}

void Table::emptyTable()
{
    requireWritable();
    // Pending input is discarded here; otherwise refresh() below would try to save it into the
    // emptied table.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    connection().transaction([this] {
        connection().exec(QStringLiteral("DELETE FROM %1").arg(TableDefinition::quoted(m_definition.name())));
    });
    m_currentId = -1;
    refresh();
}
