// Table: construction, opening and closing, the schema, and the fields of the current record.
#include "Table.h"

#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/StoredDate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A number as it is typed: "," and "." both mark the decimals, so a time typed as "17.250" is
// 17.25 seconds and never 17250. Grouping, exponents and words like "inf" are no numbers.
std::optional<double> readTypedNumber(QString text)
{
    // One separator at most: "17,", ",5" and "-3.25" match, while "1.234,5" does not and is
    // refused instead of being read as some other number.
    static const QRegularExpression typedNumber(QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)$"));
    if (!typedNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

Table::Table(Database& database, TableDefinition definition)
    : m_database(&database)
    , m_definition(std::move(definition))
    , m_dataSource(*this)
{
    // Registers the table so that the database can close it on disconnect and detach it when
    // destroyed.
    m_database->attach(this);
}

Table::~Table()
{
    // Only statements and cache are dropped: destroying an open table runs no before-close event
    // and discards an unsaved edit. The database pointer is null when the database went first.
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
    m_readOnly = m_readOnlyWanted || !connection().mayWrite(m_definition.name());
    m_idsStale = true;
    m_currentId = -1;
    m_rowHint = 0;
    setState(State::Browse);
    first();
    m_dataSource.notifyDataRefreshed();
}

void Table::readSchema()
{
    const QStringList columns = connection().columnNames(m_definition.name());
    if (columns.isEmpty())
        throw EngineError(
            EngineError::TableMissing, QStringLiteral("Die Tabelle %1 fehlt in der Datei").arg(m_definition.name()));
    m_fields.clear();
    m_fieldNames.clear();
    QStringList selected;
    for (const QString& column : columns) {
        const FieldDef* field = m_definition.field(column);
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
    // The handler runs while the table is still open and an edit still pending, so it can read or
    // post the record; whatever is still being edited afterwards is cancelled.
    if (m_events.beforeClose)
        m_events.beforeClose(*this);
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    invalidate();
    m_ids.clear();
    m_row = -1;
    // Both flags set together mean that there is no record in either direction.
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
    m_lockingRowStatement.reset();
    m_writeStatements.clear();
}

void Table::detachDatabase()
{
    invalidate();
    // Set directly and not through setState, as this runs while the database is being destroyed.
    m_state = State::Inactive;
    m_database = nullptr;
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Die Tabelle %1 ist nicht geöffnet").arg(m_definition.name()));
}

void Table::requireWritable() const
{
    // Checked first, so that a closed table is reported as closed and not as read-only.
    requireOpen();
    if (m_readOnly)
        throw EngineError(
            EngineError::ReadOnly, QStringLiteral("Die Tabelle %1 ist schreibgeschützt").arg(m_definition.name()));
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
    // The reference points into m_fields, which readSchema rebuilds; do not keep it beyond the
    // next opening.
    return m_fields[requireField(name)];
}

QVariant Table::value(const QString& field) const
{
    const int index = requireField(field);
    // Positions from m_storedCount on are calculated. Reading a stored field never triggers the
    // calculation, even when the flag is set.
    if (index >= m_storedCount && m_calculatedStale)
        refreshCalculated();
    return m_current.value(index);
}

// Calculated values are a cache of the stored ones: assignments only mark them stale, so a
// record filled field by field computes them once, when they are read or the record is saved.
void Table::refreshCalculated() const
{
    // Must pass m_current itself and not a copy: computeCalculated recognises it by address and
    // only then clears the stale flag.
    const_cast<Table*>(this)->computeCalculated(const_cast<Record&>(m_current));
}

void Table::resolveValidators()
{
    // A field without a validator gets an empty function. Before the first opening there are no
    // fields, so the list stays empty and the named validators wait in m_validators.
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

// Misuse and unconvertible values throw, while a validator's objection returns false with its
// reason. Nothing is written to the record before both checks are passed, so a refused value
// leaves it as it was.
bool Table::setValue(const QString& fieldName, const QVariant& value, QString* refusal)
{
    const int index = requireField(fieldName);
    const FieldDef& field = m_fields[index];
    if (m_state != State::Edit && m_state != State::Insert)
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Die Tabelle ist nicht im Bearbeitungsmodus (Feld '%1')").arg(field.name));
    // The autoincrement field takes a value only while inserting; an existing record keeps its
    // number.
    if (!field.isStored() || (field.kind == FieldDef::Kind::AutoIncrement && m_state != State::Insert))
        throw EngineError(
            EngineError::InvalidOperation, QStringLiteral("Das Feld '%1' kann nicht geändert werden").arg(field.name));
    const QVariant converted = convert(field, value, true);
    if (index < int(m_fieldValidators.size()) && m_fieldValidators[index]) {
        // The validator gets the value in the field's own type, so "3,0" for an integer field
        // arrives as 3, and a blank entry for it arrives as null.
        const QString reason = m_fieldValidators[index](*this, converted);
        if (!reason.isEmpty()) {
            if (refusal)
                *refusal = reason;
            return false;
        }
    }
    m_current[index] = converted;
    m_calculatedStale = true;
    m_modified = true;
    m_dataSource.notifyFieldChanged(field.name);
    return true;
}

// The variant of setValue for callers that want no exceptions: an EngineError becomes false plus
// its message, in the same place as a validator's reason. Other exceptions pass through.
bool Table::assign(const QString& field, const QVariant& value, QString* error)
{
    if (error)
        error->clear();
    try {
        return setValue(field, value, error);
    } catch (const EngineError& refusal) {
        if (error)
            *error = refusal.message();
        return false;
    }
}

// Brings a value from outside into the field's type or throws InvalidValue or ValueTooLong. Null,
// empty text and, except in text fields, text of blanks alone all become null, so "nothing
// entered" has a single form.
QVariant Table::convert(const FieldDef& field, const QVariant& value, bool checkLength) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Only builds the error; the throw stays at the place that finds the value unfit.
    const auto invalid = [&] {
        return EngineError(EngineError::InvalidValue,
            QStringLiteral("'%1' ist kein gültiger Wert für das Feld '%2'").arg(value.toString(), field.name));
    };
    const bool isText = value.typeId() == QMetaType::QString;
    // Blanks around a number, a date or a flag typed as text do not count; a text keeps them.
    const bool textField = field.kind == FieldDef::Kind::Text || field.kind == FieldDef::Kind::Calculated;
    // Stays empty for values that are not text and for text fields, so the branches below may use
    // it only after testing isText.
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
        // A text of exactly the permitted length passes, and a length of 0 means no limit.
        if (checkLength && field.length > 0 && s.size() > field.length)
            throw EngineError(EngineError::ValueTooLong,
                QStringLiteral("Der Text für das Feld '%1' ist länger als %2 Zeichen")
                    .arg(field.name)
                    .arg(field.length));
        return s;
    }
    case FieldDef::Kind::Integer:
    case FieldDef::Kind::AutoIncrement: {
        if (isText) {
            // A whole number typed with decimals ("3,0") is still that number.
            const std::optional<double> number = readTypedNumber(text);
            // "3,5" fails because its whole part is 3. The range is tested before the cast, since
            // converting a double outside the range of int is undefined.
            if (!number || *number != std::trunc(*number) || *number < std::numeric_limits<int>::min()
                || *number > std::numeric_limits<int>::max())
                throw invalid();
            return int(*number);
        }
        // Read with 64 bits first, so that 3000000000 is refused instead of wrapping around in an
        // int.
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            throw invalid();
        return int(number);
    }
    case FieldDef::Kind::Float: {
        if (isText) {
            const std::optional<double> number = readTypedNumber(text);
            if (!number)
                throw invalid();
            return *number;
        }
        const double number = value.toDouble(&ok);
        if (!ok)
            throw invalid();
        return number;
    }
    case FieldDef::Kind::Boolean:
        if (isText) {
            // Only these spellings count. QVariant::toBool would take nearly any other text for
            // true, so a typing error would silently set the flag.
            if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            throw invalid();
        }
        return value.toBool();
    case FieldDef::Kind::Date: {
        // Stays invalid for types not handled below, such as a number, and is then refused like an
        // impossible day.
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
    return storedValue(statement, column, statement.columnType(column));
}

QVariant Table::storedValue(
    const Connection::Statement& statement, int column, Connection::Statement::ColumnType type) const
{
    const FieldDef& field = m_fields[column];
    using Type = Connection::Statement::ColumnType;
    using Kind = FieldDef::Kind;
    switch (type) {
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

// The lenient counterpart of convert: a stored value is not refused, so a record with odd content
// can still be read. Text that is no number, for example, gives 0 in an integer field.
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
    // Cleared before the work starts: a calculation that asks the table itself for a calculated
    // value would otherwise start this again without end. Other records leave the flag alone.
    if (&record == &m_current)
        m_calculatedStale = false;
    if (m_storedCount == m_fields.size())
        return;
    // Reads from the record being filled, so a calculated field can build on those defined before
    // it; later ones are not computed yet.
    const FieldDef::Getter getter = [&](const QString& name) { return record.value(indexOf(name)); };
    for (int i = m_storedCount; i < m_fields.size(); ++i) {
        const FieldDef& field = m_fields[i];
        QVariant result = field.calculate ? field.calculate(getter) : QVariant();
        // Computed text is cut where typed text would be refused, as there is no entry to correct:
        // with length 5, "Müller" becomes "Mülle".
        if (field.length > 0 && result.typeId() == QMetaType::QString)
            result = result.toString().left(field.length);
        record[i] = result;
    }
}
