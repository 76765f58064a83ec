#define SQLITE_HAS_CODEC 1
#include "SqliteConnection.h"

#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/SqliteErrors.h"
#include "data/engine/StoredDate.h"
#include "data/engine/TableDefinition.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

// Decodes UTF-8 into `buffer` and returns the number of characters written. ASCII and the
// two-byte sequences (every letter of German and its neighbours) are decoded here; from the
// first longer or malformed sequence on, the general decoder takes over.
qsizetype decodeUtf8(QByteArrayView bytes, QChar* buffer)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype in = 0;
    qsizetype out = 0;
    while (in < size) {
        const uchar lead = data[in];
        if (lead < 0x80) {
            buffer[out++] = QChar(char16_t(lead));
            ++in;
        } else if (lead >= 0xC2 && lead < 0xE0 && in + 1 < size && (data[in + 1] & 0xC0) == 0x80) {
            buffer[out++] = QChar(char16_t(((lead & 0x1F) << 6) | (data[in + 1] & 0x3F)));
            in += 2;
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8);
            return decoder.appendToBuffer(buffer + out, bytes.sliced(in)) - buffer;
        }
    }
    return out;
}

// Index maintenance and ORDER BY call this for every comparison, so short keys are decoded into
// stack buffers instead of two new strings each time, and equal keys are not decoded at all.
int germanCompare(void* collator, int length1, const void* text1, int length2, const void* text2)
{
    if (length1 == length2 && std::memcmp(text1, text2, size_t(length1)) == 0)
        return 0;
    const auto* c = static_cast<QCollator*>(collator);
    const QByteArrayView bytes1(static_cast<const char*>(text1), length1);
    const QByteArrayView bytes2(static_cast<const char*>(text2), length2);
    constexpr int stackLength = 256;
    if (length1 > stackLength || length2 > stackLength)
        return c->compare(QString::fromUtf8(bytes1), QString::fromUtf8(bytes2));
    // UTF-8 never has fewer bytes than the UTF-16 units it decodes to.
    QChar buffer1[stackLength];
    QChar buffer2[stackLength];
    return c->compare(
        QStringView(buffer1, decodeUtf8(bytes1, buffer1)), QStringView(buffer2, decodeUtf8(bytes2, buffer2)));
}

// casefold(x): the text folded for case-insensitive comparison; other values unchanged.
void casefold(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

bool hasPlainHeader(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// An encrypted file has no readable header but always whole pages.
bool mayBeEncrypted(const QString& path)
{
    const qint64 size = QFileInfo(path).size();
    return size >= 1024 && size % 512 == 0;
}

struct Attempt
{
    sqlite3* handle = nullptr;
    int resultCode = SQLITE_OK;
};

Attempt tryOpen(const QString& path, const QString& password, const Connection::Options& options, QCollator* collator)
{
    Attempt attempt;
    // A missing file was refused before unless it is wanted; CREATE is still needed for the files
    // that ATTACH writes (password change, salvage), which inherit these flags.
    // A connection is used by the thread that opened it only, so SQLite need not lock its own
    // mutex around every call (which showed in the profile of a large import).
    const int flags
        = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    attempt.resultCode = sqlite3_open_v2(QFile::encodeName(path).constData(), &attempt.handle, flags, nullptr);
    if (attempt.resultCode == SQLITE_OK && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        attempt.resultCode = sqlite3_key(attempt.handle, key.constData(), int(key.size()));
    }
    if (attempt.resultCode == SQLITE_OK) {
        // Already for the first read: another station committing just now is waited for, not
        // taken for a damaged file.
        sqlite3_busy_timeout(attempt.handle, options.busyTimeoutMs);
        sqlite3_extended_result_codes(attempt.handle, 1);
        sqlite3_create_collation(attempt.handle, "GERMAN", SQLITE_UTF8, collator, germanCompare);
        sqlite3_create_function(
            attempt.handle, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, casefold, nullptr, nullptr);
        // Reading the schema is the first access that needs the right key.
        attempt.resultCode
            = sqlite3_exec(attempt.handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (attempt.resultCode != SQLITE_OK) {
        sqlite3_close(attempt.handle);
        attempt.handle = nullptr;
    }
    return attempt;
}

} // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, Session& session, const Options& options)
{
    if (!options.create && !QFileInfo(path).isFile())
        throw EngineError(EngineError::TableMissing, QStringLiteral("Die Tabelle %1 existiert nicht").arg(path));

    auto collator = std::make_unique<QCollator>(QLocale(QLocale::German, QLocale::Germany));
    QStringList candidates {QString()};
    if (options.create)
        candidates = {options.password};
    else
        candidates.append(session.passwords());
    // Set once an answer of the password request has not fitted, so that it can say so.
    bool answerRefused = false;
    for (;;) {
        for (const QString& password : std::as_const(candidates)) {
            Attempt attempt = tryOpen(path, password, options, collator.get());
            if (attempt.handle) {
                std::unique_ptr<SqliteConnection> connection(
                    new SqliteConnection(attempt.handle, path, options.readOnly, password));
                connection->m_collator = std::move(collator);
                connection->configure(options);
                session.addPassword(password);
                return connection;
            }
            if ((attempt.resultCode & 0xff) != SQLITE_NOTADB || options.create)
                throw SqliteErrors::toEngineError(attempt.resultCode);
        }
        if (hasPlainHeader(path))
            throw EngineError(EngineError::Damaged, QStringLiteral("Die Tabellendatei %1 ist beschädigt").arg(path));
        if (!mayBeEncrypted(path))
            throw EngineError(EngineError::NotADatabase, QStringLiteral("Die Datei %1 ist keine Tabelle").arg(path));
        const QString answer = session.requestPassword(path, answerRefused);
        if (answer.isEmpty())
            throw EngineError(EngineError::PasswordRequired,
                QStringLiteral("Für die Tabelle %1 fehlt das gültige Kennwort").arg(path));
        candidates = {answer};
        answerRefused = true;
    }
}

SqliteConnection::SqliteConnection(sqlite3* handle, QString path, bool readOnly, QString password)
    : Connection(std::move(path), readOnly, std::move(password))
    , m_db(handle)
{
}

SqliteConnection::~SqliteConnection()
{
    if (m_depth > 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void SqliteConnection::configure(const Options& options)
{
    sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
    try {
        // A tournament of 100,000 participants with its four indexes fits in 32 MB of page cache;
        // the default of 2,000 pages spills to disk during a recalculation.
        exec(QStringLiteral("PRAGMA cache_size=-32768"));
        // A rollback journal, not WAL: WAL needs shared memory, which network shares do not give.
        if (!isReadOnly())
            exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // What is deleted or overwritten (a pupil's name) is zeroed, not left in the file's free space.
        exec(QStringLiteral("PRAGMA secure_delete=ON"));
        if (options.exclusive) {
            exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            exec(isReadOnly() ? QStringLiteral("SELECT count(*) FROM sqlite_master")
                              : QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        }
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteConnection::fail(int resultCode) const
{
    throw SqliteErrors::toEngineError(resultCode);
}

void SqliteConnection::exec(const QString& sql, const QVariantList& params)
{
    if (params.isEmpty()) {
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        return;
    }
    Statement statement(*this, sql);
    statement.bindAll(params);
    while (statement.step()) { }
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteConnection::lastInsertId()
{
    return sqlite3_last_insert_rowid(m_db);
}

void SqliteConnection::keyInserted(const QString& table, const QString& column, qint64 key)
{
    Q_UNUSED(column);
    exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {key, table});
    if (changes() == 0)
        exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, key});
}

qint64 SqliteConnection::lastKey(const QString& table, const QString& column)
{
    Q_UNUSED(column);
    // A file without a counting key has no counter table at all.
    if (selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).toInt() == 0)
        return 0;
    return selectValue(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}).toLongLong();
}

QList<qint64> SqliteConnection::updateUnchanged(const QString& table, const QString& keyColumn,
    const QStringList& columns, const QStringList& compared, const QList<RowUpdate>& rows)
{
    QStringList assignments;
    for (const QString& column : columns)
        assignments.append(TableDefinition::quoted(column) + QStringLiteral(" = ?"));
    QStringList conditions {TableDefinition::quoted(keyColumn) + QStringLiteral(" = ?")};
    // The explicit collation wins over the column's: GERMAN may hold texts equal that differ.
    for (const QString& column : compared)
        conditions.append(TableDefinition::quoted(column) + QStringLiteral(" IS ? COLLATE BINARY"));
    Statement update(*this,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(TableDefinition::quoted(table), assignments.join(QStringLiteral(", ")),
                conditions.join(QStringLiteral(" AND "))));
    QList<qint64> missed;
    write([&] {
        missed.clear();
        for (const RowUpdate& row : rows) {
            int parameter = 0;
            for (const QVariant& value : row.values)
                update.bind(++parameter, value);
            update.bind(++parameter, row.key);
            for (const QVariant& value : row.read)
                update.bind(++parameter, value);
            update.step();
            if (changes() == 0)
                missed.append(row.key);
        }
    });
    return missed;
}

QStringList SqliteConnection::columnNames(const QString& table)
{
    QStringList names;
    for (const QVariantList& column :
        select(QStringLiteral("PRAGMA table_info(%1)").arg(TableDefinition::quoted(table))))
        names.append(column.value(1).toString());
    return names;
}

QStringList SqliteConnection::indexNames(const QString& table)
{
    QStringList names;
    const auto rows = select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL "
                       "ORDER BY name"),
        {table});
    for (const QVariantList& row : rows)
        names.append(row.value(0).toString());
    return names;
}

QString SqliteConnection::primaryKey(const QString& table)
{
    for (const QVariantList& column :
        select(QStringLiteral("PRAGMA table_info(%1)").arg(TableDefinition::quoted(table)))) {
        if (column.value(5).toInt() > 0)
            return column.value(1).toString();
    }
    return {};
}

void SqliteConnection::begin()
{
    exec(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void SqliteConnection::commit()
{
    if (m_depth == 0)
        return;
    if (m_depth > 1) {
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
        --m_depth;
        return;
    }
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A COMMIT that met readers still holding the file leaves the transaction open, so the
        // caller may commit again later or roll back; after other failures SQLite has ended it.
        const EngineError error = SqliteErrors::toEngineError(rc);
        if (sqlite3_get_autocommit(m_db))
            m_depth = 0;
        throw error;
    }
    m_depth = 0;
}

void SqliteConnection::rollback()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    else
        exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth));
}

class SqliteConnection::Backend : public Connection::Statement::Backend
{
public:
    Backend(SqliteConnection& connection, const QString& sql);
    ~Backend() override;

    void bind(int index, const QVariant& value) override;
    bool step() override;
    Connection::Statement::ColumnType columnType(int index) const override;
    qint64 columnInt64(int index) const override;
    double columnDouble(int index) const override;
    QString columnText(int index) const override;
    QByteArray columnBlob(int index) const override;
    int columnCount() const override;
    QString columnName(int index) const override;
    void reset() override;

private:
    // What a parameter holds: set is false for NULL; bytes is a text or blob SQLite reads in place.
    struct Value
    {
        bool set = false;
        QByteArray bytes;
    };

    SqliteConnection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
    std::vector<Value> m_values;
};

std::unique_ptr<Connection::Statement::Backend> SqliteConnection::prepare(const QString& sql)
{
    return std::make_unique<Backend>(*this, sql);
}

SqliteConnection::Backend::Backend(SqliteConnection& connection, const QString& sql)
    : m_connection(connection)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(connection.m_db, text.constData(), int(text.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc);
    m_values.resize(size_t(sqlite3_bind_parameter_count(m_statement)));
}

SqliteConnection::Backend::~Backend()
{
    sqlite3_finalize(m_statement);
}

// Texts and blobs are kept by the statement until the parameter is bound again, so SQLite reads
// them in place instead of copying every value. A parameter keeps its value across runs; one
// that holds NULL already is not bound again, which spares a record of mostly empty fields.
void SqliteConnection::Backend::bind(int index, const QVariant& value)
{
    const bool inRange = index >= 1 && index <= int(m_values.size());
    Value* const slot = inRange ? &m_values[size_t(index - 1)] : nullptr;
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        if (slot && !slot->set)
            return;
        rc = sqlite3_bind_null(m_statement, index);
        if (slot && rc == SQLITE_OK)
            *slot = Value();
    } else {
        QByteArray bytes;
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray:
            bytes = value.toByteArray();
            rc = sqlite3_bind_blob(
                m_statement, index, bytes.constData(), int(bytes.size()), slot ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        default:
            bytes = value.typeId() == QMetaType::QDate ? StoredDate::toText(value.toDate()) : value.toString().toUtf8();
            rc = sqlite3_bind_text(
                m_statement, index, bytes.constData(), int(bytes.size()), slot ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        }
        if (slot && rc == SQLITE_OK)
            *slot = Value {true, bytes};
    }
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
}

bool SqliteConnection::Backend::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return false;
    }
    const EngineError error = SqliteErrors::toEngineError(rc);
    sqlite3_reset(m_statement);
    throw error;
}

QByteArray SqliteConnection::Backend::columnBlob(int index) const
{
    return QByteArray(
        static_cast<const char*>(sqlite3_column_blob(m_statement, index)), sqlite3_column_bytes(m_statement, index));
}

Connection::Statement::ColumnType SqliteConnection::Backend::columnType(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return Connection::Statement::ColumnType::Integer;
    case SQLITE_FLOAT:
        return Connection::Statement::ColumnType::Float;
    case SQLITE_TEXT:
        return Connection::Statement::ColumnType::Text;
    case SQLITE_BLOB:
        return Connection::Statement::ColumnType::Blob;
    default:
        return Connection::Statement::ColumnType::Null;
    }
}

qint64 SqliteConnection::Backend::columnInt64(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

double SqliteConnection::Backend::columnDouble(int index) const
{
    return sqlite3_column_double(m_statement, index);
}

QString SqliteConnection::Backend::columnText(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

int SqliteConnection::Backend::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteConnection::Backend::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

void SqliteConnection::Backend::reset()
{
    sqlite3_reset(m_statement);
}

bool SqliteConnection::changedElsewhere()
{
    const qint64 version = selectValue(QStringLiteral("PRAGMA data_version")).toLongLong();
    const bool changed = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    return changed;
}
