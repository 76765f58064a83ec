#include "TableMaintenance.h"

#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/Session.h"
#include "data/engine/TableDefinition.h"
#include "data/engine/TableMaintenanceInternals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using TableMaintenanceInternals::keepSequence;

namespace {

const QString MetaTable = QStringLiteral("engine_meta");

QString collationFor(int locale)
{
    // The leading space lets callers append the result straight after a column type. GERMAN is not
    // one of SQLite's built-in collations, so a connection has to register it before it can
    // compare these columns. A locale other than 1031 gives no clause and so SQLite's binary
    // comparison.
    return locale == TableMaintenance::GermanLocale ? QStringLiteral(" COLLATE GERMAN") : QString();
}

// Declared types keep the field kinds readable from the file itself.
QString columnSql(const FieldDef& field, int locale)
{
    const QString name = TableDefinition::quoted(field.name);
    switch (field.kind) {
    case FieldDef::Kind::Boolean:
        return name + QStringLiteral(" BOOLEAN");
    case FieldDef::Kind::Integer:
        return name + QStringLiteral(" INTEGER");
    case FieldDef::Kind::Date:
        return name + QStringLiteral(" DATE");
    case FieldDef::Kind::Float:
        return name + QStringLiteral(" REAL");
    // TEXT is the one type that gets a collation. rebuildWithLocale later recognizes text columns
    // by exactly this declared type, so another type name for text would have to be handled there
    // too.
    case FieldDef::Kind::Text:
    case FieldDef::Kind::Calculated:
        return name + QStringLiteral(" TEXT") + collationFor(locale);
    case FieldDef::Kind::AutoIncrement:
        // SQLite accepts AUTOINCREMENT just after INTEGER PRIMARY KEY, which also makes the column
        // an alias of the rowid. Reading rows by rowid during a repair therefore means reading
        // them by this key.
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return name;
}

QString metaValue(Connection& connection, const QString& key)
{
    return connection.selectValue(QStringLiteral("SELECT value FROM %1 WHERE key = ?").arg(MetaTable), {key})
        .toString();
}

} // namespace

TableMaintenance::TableMaintenance(Session& session, const QString& folder, const QString& tableName)
    : m_session(session)
    , m_folder(folder)
    , m_location(DatabaseLocation::inFolder(folder))
    , m_tableName(tableName)
{
}

TableMaintenance::TableMaintenance(Session& session, const DatabaseLocation& location, const QString& tableName)
    : m_session(session)
    , m_folder(location.folder)
    , m_location(location)
    , m_tableName(tableName)
{
}

// Defined here, where Connection is a complete type; the header just declares it, and the
// unique_ptr member could not be destroyed there.
TableMaintenance::~TableMaintenance() = default;

QString TableMaintenance::filePath() const
{
    if (m_location.isServer())
        return m_location.schema;
    return QDir(m_folder).filePath(m_tableName + QStringLiteral(".dat"));
}

bool TableMaintenance::exists()
{
    if (m_location.isServer())
        return !connection().columnNames(m_tableName).isEmpty();
    return QFileInfo(filePath()).isFile();
}

QString TableMaintenance::table() const
{
    // For use inside SQL text. Where the name is bound as a parameter or compared with
    // sqlite_master, the plain m_tableName is needed, since the quotes would become part of the
    // value.
    return TableDefinition::quoted(m_tableName);
}

Connection& TableMaintenance::connection()
{
    if (!m_connection) {
        Connection::Options options;
        options.exclusive = true;
        if (m_location.isServer())
            m_connection = ServerConnection::open(m_location.connectionString, m_location.schema, m_session, options);
        else
            m_connection = Connection::open(filePath(), m_session, options);
    }
    return *m_connection;
}

void TableMaintenance::release()
{
    m_connection.reset();
}

bool TableMaintenance::create(const TableDefinition& definition, const Properties& properties, const Filling& fill)
{
    if (m_location.isServer())
        return createOnServer(definition, properties, fill);
    if (exists())
        throw EngineError(EngineError::FileError, QStringLiteral("Die Tabelle %1 existiert bereits").arg(filePath()));
    release();
    QStringList columns;
    for (const FieldDef& field : definition.storedFields())
        columns.append(columnSql(field, properties.locale));
    Connection::Options options;
    options.create = true;
    options.exclusive = true;
    options.password = properties.encrypted ? properties.password : QString();
    bool filled = true;
    try {
        m_connection = Connection::open(filePath(), m_session, options);
        Connection& db = *m_connection;
        db.begin();
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table(), columns.join(QStringLiteral(", "))));
        writeMeta(db, properties);
        db.commit();
        for (const IndexDef& index : definition.indexes())
            addIndex(index);
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentFormatVersion));
        if (fill) {
            db.begin();
            filled = fill(db);
            if (filled)
                db.commit();
            else
                db.rollback();
        }
    } catch (const EngineError&) {
        release();
        QFile::remove(filePath());
        throw;
    }
    if (!filled) {
        release();
        QFile::remove(filePath());
        return false;
    }
    m_session.addPassword(options.password);
    return true;
}

void TableMaintenance::writeMeta(Connection& db, const Properties& properties)
{
    const QList<std::pair<QString, QVariant>> values {
        {QStringLiteral("description"), properties.description},
        {QStringLiteral("locale"), properties.locale},
        {QStringLiteral("userMajorVersion"), properties.userMajorVersion},
        {QStringLiteral("userMinorVersion"), properties.userMinorVersion},
    };
    if (m_location.isServer()) {
        ServerSchema::writeMeta(static_cast<ServerConnection&>(db), values);
        return;
    }
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, value)").arg(MetaTable));
    for (const auto& [key, value] : values)
        db.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)").arg(MetaTable), {key, value});
}

int TableMaintenance::formatVersion()
{
    if (m_location.isServer())
        return metaValue(connection(), QStringLiteral("formatVersion")).toInt();
    return connection().selectValue(QStringLiteral("PRAGMA user_version")).toInt();
}

void TableMaintenance::upgrade()
{
    Connection& db = connection();
    // Server tournaments are made in the current format; there is nothing older to upgrade.
    if (m_location.isServer())
        return;
    if (formatVersion() >= CurrentFormatVersion)
        return;
    // Files of the first layout had no metadata table: they get the defaults.
    const bool hasMeta
        = db.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {MetaTable}).toInt() > 0;
    db.transaction([&] {
        if (!hasMeta)
            writeMeta(db, Properties());
    });
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentFormatVersion));
}

QStringList TableMaintenance::fieldNames()
{
    return connection().columnNames(m_tableName);
}

QStringList TableMaintenance::indexNames()
{
    return connection().indexNames(m_tableName);
}

void TableMaintenance::addField(const FieldDef& field)
{
    if (!field.isStored() || field.kind == FieldDef::Kind::AutoIncrement)
        throw EngineError(
            EngineError::InvalidOperation, QStringLiteral("Das Feld %1 kann nicht angefügt werden").arg(field.name));
    if (fieldNames().contains(field.name, Qt::CaseInsensitive))
        return;
    const QString column
        = m_location.isServer() ? ServerSchema::columnSql(field) : columnSql(field, properties().locale);
    connection().exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table(), column));
}

TableMaintenance::Properties TableMaintenance::properties()
{
    return propertiesOf(connection());
}

TableMaintenance::Properties TableMaintenance::propertiesOf(Connection& db)
{
    // Static and given its connection, because salvage also reads the properties of the damaged
    // copy, which is not the connection held by this object.
    Properties result;
    result.description = metaValue(db, QStringLiteral("description"));
    result.locale = metaValue(db, QStringLiteral("locale")).toInt();
    result.userMajorVersion = metaValue(db, QStringLiteral("userMajorVersion")).toInt();
    result.userMinorVersion = metaValue(db, QStringLiteral("userMinorVersion")).toInt();
    // The password is the one the connection was opened with; whether the table is encrypted is
    // derived from it and not looked up in the metadata.
    result.password = db.password();
    result.encrypted = !result.password.isEmpty();
    return result;
}

void TableMaintenance::restructure(const Properties& wanted)
{
    if (m_location.isServer()) {
        if (wanted.locale != GermanLocale)
            refuseOnServer(QStringLiteral("Eine andere als die deutsche Sortierung"));
        if (wanted.encrypted)
            refuseOnServer(QStringLiteral("Ein Datenbankkennwort"));
        Connection& db = connection();
        db.transaction([&] { writeMeta(db, wanted); });
        return;
    }
    const Properties current = properties();
    if (wanted.locale != current.locale)
        rebuildWithLocale(wanted.locale);
    Connection& db = connection();
    db.transaction([&] { writeMeta(db, wanted); });
    const QString password = wanted.encrypted ? wanted.password : QString();
    if (password != current.password)
        rewriteWithPassword(password);
}

// The collation belongs to the columns, so a new locale means a new table: same columns,
// records, indexes and last start number.
void TableMaintenance::rebuildWithLocale(int locale)
{
    Connection& db = connection();
    const QString rebuilt = TableDefinition::quoted(m_tableName + QStringLiteral("_neu"));
    QStringList columns;
    for (const QVariantList& column : db.select(QStringLiteral("PRAGMA table_info(%1)").arg(table()))) {
        const QString type = column.value(2).toString().toUpper();
        QString sql = TableDefinition::quoted(column.value(1).toString()) + QLatin1Char(' ') + type;
        if (column.value(5).toInt() > 0)
            sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        if (type == QLatin1String("TEXT"))
            sql += collationFor(locale);
        columns.append(sql);
    }
    const auto indexes = db.select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
        {m_tableName});
    db.transaction([&] {
        const QVariant sequence
            = db.selectValue(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {m_tableName});
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(rebuilt, columns.join(QStringLiteral(", "))));
        db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(rebuilt, table()));
        db.exec(QStringLiteral("DROP TABLE %1").arg(table()));
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, table()));
        for (const QVariantList& index : indexes)
            db.exec(index.value(0).toString());
        keepSequence(db, m_tableName, sequence);
    });
}
void TableMaintenance::dropAllIndexes()
{
    Connection& db = connection();
    for (const QString& name : indexNames())
        db.exec(QStringLiteral("DROP INDEX %1").arg(TableDefinition::quoted(name)));
}

void TableMaintenance::addIndex(const IndexDef& index)
{
    const QStringList fields = fieldNames();
    QStringList columns;
    for (const QString& field : index.fields) {
        if (!fields.contains(field, Qt::CaseInsensitive))
            throw EngineError(EngineError::UnknownName, QStringLiteral("Feld '%1' nicht gefunden").arg(field));
        columns.append(TableDefinition::quoted(field));
    }
    Connection& db = connection();
    if (index.primary) {
        // The primary index is the table's INTEGER PRIMARY KEY itself.
        const QString key = db.primaryKey(m_tableName);
        if (index.fields.size() != 1 || key.compare(index.fields.first(), Qt::CaseInsensitive) != 0)
            throw EngineError(
                EngineError::InvalidOperation, QStringLiteral("Der Primärindex muss auf %1 liegen").arg(key));
        return;
    }
    db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), TableDefinition::quoted(index.name), table(),
                    columns.join(QStringLiteral(", "))));
}

void TableMaintenance::optimize()
{
    connection().exec(
        m_location.isServer() ? QStringLiteral("VACUUM ANALYZE %1").arg(table()) : QStringLiteral("VACUUM"));
}

int TableMaintenance::update(const QString& statement, const QVariantList& params)
{
    Connection& db = connection();
    int changed = 0;
    db.transaction([&] {
        db.exec(statement, params);
        changed = db.changes();
    });
    return changed;
}

void TableMaintenance::empty()
{
    // The row in sqlite_sequence survives a DELETE, so numbering goes on after the last number
    // given: after records 1 to 20 the next one is 21.
    connection().exec(QStringLiteral("DELETE FROM %1").arg(table()));
}
