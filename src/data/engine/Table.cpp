#include "Table.h"

#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/StoredDate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

constexpr int BlockSize = 64;
constexpr int CacheLimit = 4096;

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

} // namespace

Table::Table(Database& database, TableDefinition definition)
    : m_database(&database)
    , m_definition(std::move(definition))
    , m_dataSource(*this)
{
    m_database->attach(this);
}

Table::~Table()
{
    invalidate();
    if (m_database)
        m_database->detach(this);
}

Connection& Table::connection() const
{
    if (!m_database)
        throw EngineError(EngineError::InvalidOperation, QStringLiteral("Die Tabelle hat keine Datenbank"));
    return m_database->connection();
}

// ---- open and close -------------------------------------------------------------------------

void Table::open()
{
    if (isOpen())
        return;
    if (!m_database)
        throw EngineError(EngineError::InvalidOperation, QStringLiteral("Die Tabelle hat keine Datenbank"));
    m_database->connect(m_definition.fileName(), m_readOnlyWanted, m_exclusive);
    readSchema();
    m_readOnly = m_readOnlyWanted || connection().isReadOnly();
    m_idsStale = true;
    m_currentId = -1;
    m_rowHint = 0;
    setState(State::Browse);
    first();
    m_dataSource.notifyDataRefreshed();
}

void Table::readSchema()
{
    const QString table = TableDefinition::quoted(m_definition.name());
    const QList<QVariantList> columns = connection().select(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    if (columns.isEmpty())
        throw EngineError(
            EngineError::TableMissing, QStringLiteral("Die Tabelle %1 fehlt in der Datei").arg(m_definition.name()));
    m_fields.clear();
    m_fieldNames.clear();
    QStringList selected;
    for (const QVariantList& column : columns) {
        const FieldDef* field = m_definition.field(column.value(1).toString());
        if (!field || !field->isStored())
            continue;
        m_fieldNames.insert(field->name, int(m_fields.size()));
        m_fields.append(*field);
        selected.append(TableDefinition::quoted(field->name));
    }
    for (const FieldDef& field : m_definition.fields()) {
        if (field.isStored() && !m_fieldNames.contains(field.name))
            throw EngineError(EngineError::UnknownName,
                QStringLiteral("Der Tabelle %1 fehlt das Feld %2").arg(m_definition.name(), field.name));
    }
    m_storedCount = int(m_fields.size());
    for (const FieldDef& field : m_definition.fields()) {
        if (!field.isStored()) {
            m_fieldNames.insert(field.name, int(m_fields.size()));
            m_fields.append(field);
        }
    }
    m_keyIndex = indexOf(m_definition.primaryKey());
    m_selectColumns = selected.join(QLatin1Char(','));
    m_current = m_original = Record(m_fields.size());
    resolveValidators();
}

void Table::close()
{
    if (!isOpen())
        return;
    if (m_events.beforeClose)
        m_events.beforeClose(*this);
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    invalidate();
    m_ids.clear();
    m_row = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
    m_dataSource.notifyDataRefreshed();
}

// Prepared statements belong to the connection and must go before it closes.
void Table::invalidate()
{
    m_cache.clear();
    m_blockStatement.reset();
    m_rowStatement.reset();
    m_writeStatements.clear();
}

void Table::detachDatabase()
{
    invalidate();
    m_state = State::Inactive;
    m_database = nullptr;
}

// ---- fields ---------------------------------------------------------------------------------

QStringList Table::fieldNames() const
{
    QStringList names;
    for (const FieldDef& field : m_fields)
        names.append(field.name);
    return names;
}

int Table::indexOf(const QString& name) const
{
    return m_fieldNames.find(name);
}

int Table::requireField(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return index;
}

const FieldDef& Table::field(const QString& name) const
{
    return m_fields[requireField(name)];
}

QVariant Table::value(const QString& field) const
{
    const int index = requireField(field);
    if (index >= m_storedCount && m_calculatedStale)
        refreshCalculated();
    return m_current.value(index);
}

// Calculated values are a cache of the stored ones: assignments only mark them stale, so a
// record filled field by field computes them once, when they are read or the record is saved.
void Table::refreshCalculated() const
{
    const_cast<Table*>(this)->computeCalculated(const_cast<Record&>(m_current));
}

void Table::resolveValidators()
{
    m_fieldValidators.assign(m_fields.size(), Validator());
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldValidators[i] = m_validators.value(m_fields[i].name.toLower());
}

void Table::setValidator(const QString& field, Validator validator)
{
    const FieldDef* definition = m_definition.field(field);
    if (!definition)
        throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(field));
    // Kept by name: the field's position is known only once the file is open.
    m_validators.insert(definition->name.toLower(), std::move(validator));
    resolveValidators();
}

bool Table::setValue(const QString& fieldName, const QVariant& value)
{
    const int index = requireField(fieldName);
    const FieldDef& field = m_fields[index];
    if (m_state != State::Edit && m_state != State::Insert)
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Die Tabelle ist nicht im Bearbeitungsmodus (Feld '%1')").arg(field.name));
    if (!field.isStored() || (field.kind == FieldDef::Kind::AutoIncrement && m_state != State::Insert))
        throw EngineError(
            EngineError::InvalidOperation, QStringLiteral("Das Feld '%1' kann nicht geändert werden").arg(field.name));
    const QVariant converted = convert(field, value, true);
    if (index < int(m_fieldValidators.size()) && m_fieldValidators[index]
        && !m_fieldValidators[index](*this, converted))
        return false;
    m_current[index] = converted;
    m_calculatedStale = true;
    m_modified = true;
    m_dataSource.notifyFieldChanged(field.name);
    return true;
}

QVariant Table::convert(const FieldDef& field, const QVariant& value, bool checkLength) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const auto invalid = [&] {
        return EngineError(EngineError::InvalidValue,
            QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(value.toString(), field.name));
    };
    const bool isText = value.typeId() == QMetaType::QString;
    // Blanks around a number, a date or a flag typed as text do not count; a text keeps them.
    const bool textField = field.kind == FieldDef::Kind::Text || field.kind == FieldDef::Kind::Calculated;
    const QString text = isText && !textField ? value.toString().trimmed() : QString();
    if (!textField && isText && text.isEmpty())
        return QVariant();
    bool ok = true;
    switch (field.kind) {
    case FieldDef::Kind::Text:
    case FieldDef::Kind::Calculated: {
        const QString s = value.toString();
        if (s.isEmpty())
            return QVariant();
        if (checkLength && field.length > 0 && s.size() > field.length)
            throw EngineError(EngineError::ValueTooLong,
                QStringLiteral("Der Text für das Feld '%1' ist länger als %2 Zeichen")
                    .arg(field.name)
                    .arg(field.length));
        return s;
    }
    case FieldDef::Kind::Integer:
    case FieldDef::Kind::AutoIncrement: {
        const qlonglong number = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            throw invalid();
        return int(number);
    }
    case FieldDef::Kind::Float: {
        double number = isText ? text.toDouble(&ok) : value.toDouble(&ok);
        if (!ok && isText)
            number = QLocale(QLocale::German).toDouble(text, &ok);
        if (!ok)
            throw invalid();
        return number;
    }
    case FieldDef::Kind::Boolean:
        if (isText) {
            if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            throw invalid();
        }
        return value.toBool();
    case FieldDef::Kind::Date: {
        QDate date;
        if (value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (isText)
            date = text.contains(QLatin1Char('.')) ? QDate::fromString(text, QStringLiteral("d.M.yyyy"))
                                                   : QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            throw invalid();
        return date;
    }
    }
    return QVariant();
}

// The usual storage of each kind is read straight from the statement; anything else (a number
// in a text field, say, from another program) goes through the general conversion.
QVariant Table::storedValue(const Connection::Statement& statement, int column) const
{
    const FieldDef& field = m_fields[column];
    using Type = Connection::Statement::ColumnType;
    using Kind = FieldDef::Kind;
    switch (statement.columnType(column)) {
    case Type::Null:
        return QVariant();
    case Type::Integer:
        if (field.kind == Kind::Integer || field.kind == Kind::AutoIncrement)
            return int(statement.columnInt64(column));
        if (field.kind == Kind::Boolean)
            return statement.columnInt64(column) != 0;
        break;
    case Type::Float:
        if (field.kind == Kind::Float)
            return statement.columnDouble(column);
        break;
    case Type::Text:
        if (field.kind == Kind::Text || field.kind == Kind::Calculated)
            return statement.columnText(column);
        if (field.kind == Kind::Date)
            return StoredDate::fromText(statement.columnText(column));
        break;
    case Type::Blob:
        break;
    }
    return fromStorage(field, statement.column(column));
}

QVariant Table::fromStorage(const FieldDef& field, const QVariant& stored) const
{
    if (stored.isNull())
        return QVariant();
    switch (field.kind) {
    case FieldDef::Kind::Boolean:
        return stored.toLongLong() != 0;
    case FieldDef::Kind::Integer:
    case FieldDef::Kind::AutoIncrement:
        return stored.toInt();
    case FieldDef::Kind::Float:
        return stored.toDouble();
    case FieldDef::Kind::Date:
        return StoredDate::fromText(stored.toString());
    case FieldDef::Kind::Text:
    case FieldDef::Kind::Calculated:
        return stored.toString();
    }
    return stored;
}

void Table::computeCalculated(Record& record)
{
    if (&record == &m_current)
        m_calculatedStale = false;
    if (m_storedCount == m_fields.size())
        return;
    const FieldDef::Getter getter = [&](const QString& name) { return record.value(indexOf(name)); };
    for (int i = m_storedCount; i < m_fields.size(); ++i) {
        const FieldDef& field = m_fields[i];
        QVariant result = field.calculate ? field.calculate(getter) : QVariant();
        if (field.length > 0 && result.typeId() == QMetaType::QString)
            result = result.toString().left(field.length);
        record[i] = result;
    }
}

// ---- order, filter and the id list ----------------------------------------------------------

void Table::setIndexName(const QString& name)
{
    const IndexDef* index = m_definition.index(name);
    if (!index)
        throw EngineError(EngineError::UnknownName, QStringLiteral("Index '%1' nicht gefunden").arg(name));
    // A record that could not be saved stays as typed; the order stays as it was.
    if (!checkBrowseMode())
        return;
    m_indexName = index->name;
    if (isOpen()) {
        m_idsStale = true;
        m_bof = m_eof = false;
        ensureIds();
        loadCurrent();
        m_dataSource.notifyDataRefreshed();
    }
}

void Table::setFilter(const QString& field, const QVariant& value)
{
    const FieldDef* definition = m_definition.field(field);
    if (!definition || !definition->isStored())
        throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(field));
    if (!checkBrowseMode())
        return;
    m_filterField = definition->name;
    m_filterValue = convert(*definition, value, false);
    if (isOpen()) {
        m_idsStale = true;
        first();
        m_dataSource.notifyDataRefreshed();
    }
}

void Table::clearFilter()
{
    if (!checkBrowseMode())
        return;
    m_filterField.clear();
    m_filterValue = QVariant();
    if (isOpen()) {
        m_idsStale = true;
        ensureIds();
        loadCurrent();
        m_dataSource.notifyDataRefreshed();
    }
}

QString Table::keyColumn() const
{
    return TableDefinition::quoted(m_definition.primaryKey());
}

QString Table::filterClause(QVariantList& params) const
{
    if (m_filterField.isEmpty())
        return {};
    const QString column = TableDefinition::quoted(m_filterField);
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
    m_ids.clear();
    while (statement.step())
        m_ids.push_back(statement.columnInt64(0));
    m_idsStale = false;
}

// Reloads the id list when it is stale and finds the current record in it.
void Table::ensureIds()
{
    if (m_idsStale) {
        loadIds();
        m_row = -1;
    }
    if (m_row >= 0 && m_row < int(m_ids.size()) && m_ids[m_row] == m_currentId)
        return;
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

const Table::Record& Table::cachedRecord(int row)
{
    const qint64 id = m_ids[row];
    auto found = m_cache.constFind(id);
    if (found != m_cache.cend())
        return *found;
    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    if (!m_blockStatement) {
        m_blockStatement = std::make_unique<Connection::Statement>(connection(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn(),
                    placeholders(BlockSize)));
    }
    const int start = row - row % BlockSize;
    const int end = std::min<int>(start + BlockSize, int(m_ids.size()));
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
    if (!m_rowStatement) {
        m_rowStatement = std::make_unique<Connection::Statement>(connection(),
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(m_selectColumns, TableDefinition::quoted(m_definition.name()), keyColumn()));
    }
    m_rowStatement->bind(1, id);
    if (!m_rowStatement->step())
        return std::nullopt;
    Record record(m_storedCount);
    for (int c = 0; c < m_storedCount; ++c)
        record[c] = storedValue(*m_rowStatement, c);
    m_rowStatement->reset();
    return record;
}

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

bool Table::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        if (!m_modified && m_state == State::Edit) {
            cancel();
            return true;
        }
        return post();
    }
    return true;
}

// Leaves edit or insert state (saving the record) before the cursor moves; false when saving failed.
bool Table::prepareMove()
{
    requireOpen();
    if (!checkBrowseMode())
        return false;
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
    if (row < 0 || row >= int(m_ids.size()) || !checkBrowseMode())
        return false;
    ensureIds();
    setRow(row);
    m_bof = m_eof = false;
    return true;
}

QVariant Table::valueAt(int row, const QString& fieldName)
{
    const int index = requireField(fieldName);
    ensureIds();
    if (row < 0 || row >= int(m_ids.size()))
        return QVariant();
    if (row == m_row && m_state != State::Insert) {
        if (index >= m_storedCount && m_calculatedStale)
            refreshCalculated();
        return m_current.value(index);
    }
    if (index < m_storedCount)
        return cachedRecord(row).value(index);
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
        if (key.isNull() && !(field->isText() && options.testFlag(PartialKey))) {
            conditions.append(column + QStringLiteral(" IS NULL"));
        } else if (field->isText()) {
            const QString text = options.testFlag(CaseInsensitive) ? key.toString().toCaseFolded() : key.toString();
            const QString subject
                = options.testFlag(CaseInsensitive) ? QStringLiteral("casefold(%1)").arg(column) : column;
            conditions.append(options.testFlag(PartialKey) ? QStringLiteral("instr(%1, ?) = 1").arg(subject)
                                                           : subject + QStringLiteral(" = ?"));
            params.append(text);
        } else {
            conditions.append(column + QStringLiteral(" = ?"));
            params.append(key);
        }
    }
    const QString filter = filterClause(params);
    if (!filter.isEmpty())
        conditions.append(filter);
    if (!checkBrowseMode())
        return false;
    const QVariant id = connection().selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                                     .arg(keyColumn(), TableDefinition::quoted(m_definition.name()),
                                                         conditions.join(QStringLiteral(" AND ")), orderClause()),
        params);
    if (id.isNull())
        return false;
    ensureIds();
    const auto found = std::find(m_ids.begin(), m_ids.end(), id.toLongLong());
    if (found == m_ids.end())
        return false;
    setRow(int(found - m_ids.begin()));
    m_bof = m_eof = false;
    return true;
}

// ---- editing --------------------------------------------------------------------------------

void Table::requireOpen() const
{
    if (!isOpen())
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Die Tabelle %1 ist nicht geöffnet").arg(m_definition.name()));
}

void Table::requireWritable() const
{
    requireOpen();
    if (m_readOnly)
        throw EngineError(
            EngineError::ReadOnly, QStringLiteral("Die Tabelle %1 ist schreibgeschützt").arg(m_definition.name()));
}

void Table::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    m_dataSource.notifyStateChanged();
}

bool Table::withErrorEvent(const ErrorHandler& handler, const std::function<void()>& work)
{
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
    // the check at saving is enough: it runs under the write lock anyway.
    if (connection().transactionDepth() == 0
        && !withErrorEvent(m_events.editError, [this] { checkUnchanged(m_currentId); }))
        return false;
    m_modified = false;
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
    m_state = State::Insert;
    if (m_events.newRecord)
        m_events.newRecord(*this);
    m_calculatedStale = true;
    m_dataSource.notifyStateChanged();
    m_dataSource.notifyRecordMoved();
}

void Table::cancel()
{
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
        throw EngineError(
            EngineError::RecordChanged, QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht"));
    for (int c = 0; c < m_storedCount; ++c) {
        if ((*stored)[c] != m_original[c])
            throw EngineError(
                EngineError::RecordChanged, QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert"));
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
        if (inserting)
            writeInsert();
        else
            changed = writeUpdate();
    });
    if (!written)
        return false;
    // The cache keeps its bound here too: a long run of saves (an import) would otherwise hold
    // every record written in memory.
    if (m_cache.size() > CacheLimit)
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
                    placeholders(int(columns.size()))));
    }
    qint64 id = -1;
    db.write([&] {
        int parameter = 0;
        for (int c = 0; c < m_storedCount; ++c) {
            if (c != m_keyIndex || explicitKey)
                statement->bind(++parameter, m_current[c]);
        }
        statement->step();
        id = db.lastInsertId();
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
    db.write([&] {
        checkUnchanged(m_currentId);
        statement->bindAll(params);
        statement->step();
    });
    return changed;
}

bool Table::deleteRecord()
{
    requireWritable();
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
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    connection().transaction([this] {
        connection().exec(QStringLiteral("DELETE FROM %1").arg(TableDefinition::quoted(m_definition.name())));
    });
    m_currentId = -1;
    refresh();
}
