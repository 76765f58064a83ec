#pragma once

#include "data/engine/Connection.h"
#include "data/engine/DataSource.h"
#include "data/engine/FieldNames.h"
#include "data/engine/TableDefinition.h"

#include <QFlags>
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Database;
class EngineError;

// A table as the program works with it: a cursor over the records in the order of the current
// index and under the current filter, fields by name, and the states browse, edit and insert.
//
// The cursor holds only the ordered list of record ids (one query) and fetches records lazily in
// blocks, so counting, jumping to a row and scrolling stay cheap with 100,000 records.
//
// Engine failures during edit, post and delete go to the error events, which answer Abort (the
// operation returns false), Retry (it runs again) or Fail (the EngineError is thrown on).
class Table
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    enum class ErrorAction
    {
        Fail,
        Abort,
        Retry
    };

    enum LocateOption
    {
        CaseInsensitive = 0x1,
        PartialKey = 0x2, // text fields match at their start
    };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using ErrorHandler = std::function<ErrorAction(Table& table, const EngineError& error)>;
    // Runs on every assignment before the value is stored; false keeps the old value (the hook
    // shows its own message).
    // The German reason a value is refused for, empty when it is accepted.
    using Validator = std::function<QString(Table& table, const QVariant& value)>;

    struct Events
    {
        std::function<void(Table&)> newRecord; // start values of a new record
        std::function<void(Table&)> beforePost; // derived values; may throw EngineError
        std::function<bool(Table&)> beforeDelete; // false cancels the delete silently
        std::function<void(Table&)> beforeClose;
        ErrorHandler postError;
        ErrorHandler editError; // putting a record into edit state, and deleting it
    };

    Table(Database& database, TableDefinition definition);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDefinition& definition() const { return m_definition; }
    Events& events() { return m_events; }
    DataSource& dataSource() { return m_dataSource; }

    // Set before open.
    void setReadOnly(bool readOnly) { m_readOnlyWanted = readOnly; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool isReadOnly() const { return m_readOnly; }

    // Connects the database when needed. Throws EngineError when the table file is missing,
    // damaged, no password fits, or a field of the definition is missing.
    void open();
    // Runs before-close (which may save a pending edit), then cancels what is left.
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Fields: stored ones in the order of the file, then calculated ones.
    QStringList fieldNames() const;
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    const FieldDef& field(const QString& name) const;
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // Converts to the field's kind (empty text is null). False when the validator refused, with
    // its reason in `refusal`. Throws EngineError for text longer than the field, a value of the
    // wrong kind, a calculated field, or a table not in edit or insert state.
    bool setValue(const QString& field, const QVariant& value, QString* refusal = nullptr);
    // setValue that reports instead of throwing: false when the value was refused, with the
    // reason (the engine's or the validator's) in `error`. The participant editor names fields
    // by their captions and so calls setValue itself.
    bool assign(const QString& field, const QVariant& value, QString* error);
    void setValidator(const QString& field, Validator validator);

    // Order and filter. The empty index name is the primary index. When the records cannot be
    // read in the new order, order and filter stay as they were and the EngineError is thrown.
    void setIndexName(const QString& name);
    QString indexName() const { return m_indexName; }
    // Shows only records whose field equals the value (a null value: whose field is null).
    void setFilter(const QString& field, const QVariant& value);
    void clearFilter();
    bool isFiltered() const { return !m_filterField.isEmpty(); }
    QString filterField() const { return m_filterField; }
    QVariant filterValue() const { return m_filterValue; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recordCount();
    // The position of the cursor in the current order, -1 on an empty table.
    int row();
    bool moveTo(int row);
    // The keys of the records in the current order and under the current filter: a fixed list to
    // walk while saving may move records out of the filter.
    std::vector<qint64> keys();
    // Moves to the record with that key; false when it is not in the current list.
    bool moveToKey(qint64 key);
    // A field of any row, without moving the cursor (for a grid).
    QVariant valueAt(int row, const QString& field);
    // Fields joined by ";", one value per field. Moves to the first match in the current order.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});

    // False when the error event answered Abort.
    bool edit();
    void insert();
    void append() { insert(); }
    bool post();
    void cancel();
    bool deleteRecord();
    // Saves the records with these keys again as they are stored now, as an edit and post of each
    // without a change would: before-post derives their values, and only the records whose values
    // change are written, together, each only where it is still as read here. A record another
    // station changed or deleted meanwhile goes to the post error event as RecordChanged (it is
    // current then) and keeps that station's values; a record already gone is passed over. The
    // cursor stays on its record. Returns the number of records not saved: those the error event
    // answered Abort for. Keys of one call are read and written in one go, so a caller splits a
    // whole table into batches.
    int saveAgain(const std::vector<qint64>& keys);
    // Re-reads the records; the cursor stays on its record when that still exists.
    void refresh();
    // Deletes every record at once; start numbers already given stay used.
    void emptyTable();

private:
    friend class Database;
    using Record = QVector<QVariant>;

    Connection& connection() const;
    int indexOf(const QString& name) const;
    int requireField(const QString& name) const;
    void requireOpen() const;
    void requireWritable() const;
    QVariant convert(const FieldDef& field, const QVariant& value, bool checkLength) const;
    QVariant fromStorage(const FieldDef& field, const QVariant& stored) const;
    // Column `column` of the current row of a statement that selects the stored fields in order.
    QVariant storedValue(const Connection::Statement& statement, int column) const;
    QVariant storedValue(
        const Connection::Statement& statement, int column, Connection::Statement::ColumnType type) const;
    QString filterClause(QVariantList& params) const;
    QString orderClause() const;
    QString keyColumn() const;
    void readSchema();
    void ensureIds();
    void loadIds();
    void keepOrderOnFailure(const std::function<void()>& change);
    const Record& cachedRecord(int row);
    std::optional<Record> readRow(qint64 id);
    void setRow(int row);
    void loadCurrent();
    void computeCalculated(Record& record);
    void refreshCalculated() const;
    void resolveValidators();
    bool checkBrowseMode();
    bool prepareMove();
    bool withErrorEvent(const ErrorHandler& handler, const std::function<void()>& work);
    void setState(State state);
    void checkRequired() const;
    void checkUnchanged(qint64 id);
    void writeInsert();
    QStringList writeUpdate();
    // Runs the write of `written` (the current record as it goes to the table); a commit the
    // connection lost on its way is remembered with it.
    void writeRemembering(const Record& written, const std::function<void()>& work);
    // Whether the remembered save is stored after all: the record then goes on from what it wrote.
    bool lostSaveIsStored();
    // saveAgain(): the records as stored (with the columns whose stored value as read differs
    // from the converted one, for comparing), and the change of one of them reported.
    struct StoredRecord
    {
        Record record;
        QList<std::pair<int, QVariant>> readOtherwise;
    };
    QHash<qint64, StoredRecord> readRecords(const std::vector<qint64>& keys);
    QVariantList storedForm(const StoredRecord& stored) const;
    Table::ErrorAction reportChanged(qint64 key, const Record& saved, const Record& read);
    bool matchesFilter(qint64 id);
    void invalidate();
    void detachDatabase();

    Database* m_database;
    TableDefinition m_definition;
    Events m_events;
    DataSource m_dataSource;
    bool m_readOnlyWanted = false;
    bool m_readOnly = false;
    bool m_exclusive = false;
    State m_state = State::Inactive;
    bool m_modified = false;

    QList<FieldDef> m_fields;
    int m_storedCount = 0;
    int m_keyIndex = -1;
    FieldNames m_fieldNames;
    QHash<QString, Validator> m_validators; // by lower-case field name
    std::vector<Validator> m_fieldValidators; // by field position, once the file is open
    QString m_selectColumns;

    QString m_indexName;
    QString m_filterField;
    QVariant m_filterValue;

    std::vector<qint64> m_ids;
    bool m_idsStale = true;
    int m_row = -1;
    qint64 m_currentId = -1;
    qint64 m_idBeforeInsert = -1;
    int m_rowHint = 0; // where the cursor goes when its record left the list
    bool m_eof = true;
    bool m_bof = true;
    Record m_current;
    bool m_calculatedStale = false;
    Record m_original;
    // A save of the current record whose commit the connection lost on its way (the commit's
    // number, the record as written): tried again, it asks first whether that one is stored.
    struct LostSave
    {
        qint64 commit = 0;
        Record record;
    };
    std::optional<LostSave> m_lostSave;

    // Records by id, full length; their calculated values are never read (they may be stale).
    QHash<qint64, Record> m_cache;
    std::unique_ptr<Connection::Statement> m_blockStatement;
    std::unique_ptr<Connection::Statement> m_rowStatement;
    std::unique_ptr<Connection::Statement> m_lockingRowStatement;
    QHash<QString, std::shared_ptr<Connection::Statement>> m_writeStatements;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Table::LocateOptions)
