#include "TableMaintenance.h"

#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerSchema.h"
#include "data/engine/ServerSql.h"
#include "data/engine/Session.h"
#include "data/engine/TableDefinition.h"
#include "platform/OutputFile.h"
#include "platform/WorkFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <set>

namespace {

const QString MetaTable = QStringLiteral("engine_meta");

QString collationFor(int locale)
{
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
    case FieldDef::Kind::Text:
    case FieldDef::Kind::Calculated:
        return name + QStringLiteral(" TEXT") + collationFor(locale);
    case FieldDef::Kind::AutoIncrement:
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    return name;
}

// The last start number given, so that a rewritten table never hands out a number again.
void keepSequence(Connection& connection, const QString& table, const QVariant& sequence)
{
    if (sequence.isNull() || sequence.toLongLong() <= 0)
        return;
    connection.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {sequence, table});
    if (connection.changes() == 0)
        connection.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, sequence});
}

// A truncated file does not open at all: its copy gets the missing pages back as zeros, which
// then read as damaged pages instead of a damaged file.
void padToHeaderSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray header = file.read(32);
    if (!header.startsWith(QByteArray("SQLite format 3", 16)) || header.size() < 32)
        return;
    const auto byte = [&](int i) { return qint64(quint8(header[i])); };
    qint64 pageSize = byte(16) << 8 | byte(17);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    if (pages * pageSize > file.size())
        file.resize(pages * pageSize);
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

QStringList TableMaintenance::serverTournaments(
    Session& session, const QString& connectionString, const QString& tableName)
{
    // Listing works in no tournament's schema.
    const std::unique_ptr<ServerConnection> connection
        = ServerConnection::open(connectionString, QStringLiteral("pg_catalog"), session, {});
    return ServerSchema::tournaments(*connection, tableName);
}

void TableMaintenance::refuseOnServer(const QString& what) const
{
    throw EngineError(EngineError::InvalidOperation,
        QStringLiteral("%1 gibt es nur für Turniere in einem Datenordner, nicht für das Turnier %2 auf dem Server.")
            .arg(what, m_location.schema));
}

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

ServerConnection& TableMaintenance::serverConnection()
{
    return static_cast<ServerConnection&>(connection());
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

bool TableMaintenance::createOnServer(
    const TableDefinition& definition, const Properties& properties, const Filling& fill)
{
    if (properties.locale != GermanLocale)
        refuseOnServer(QStringLiteral("Eine andere als die deutsche Sortierung"));
    if (properties.encrypted)
        refuseOnServer(QStringLiteral("Ein Datenbankkennwort"));
    ServerConnection& db = serverConnection();
    QStringList columns;
    for (const FieldDef& field : definition.storedFields())
        columns.append(ServerSchema::columnSql(field));
    // One transaction: a tournament is there whole or not at all.
    db.begin();
    try {
        ServerSchema::createSchema(db);
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table(), columns.join(QStringLiteral(", "))));
        ServerSchema::announceChanges(db, m_tableName);
        writeMeta(db, properties);
        ServerSchema::writeMeta(db, {{QStringLiteral("formatVersion"), CurrentFormatVersion}});
        for (const IndexDef& index : definition.indexes())
            addIndex(index);
        if (fill && !fill(db)) {
            db.rollback();
            return false;
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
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
    Properties result;
    result.description = metaValue(db, QStringLiteral("description"));
    result.locale = metaValue(db, QStringLiteral("locale")).toInt();
    result.userMajorVersion = metaValue(db, QStringLiteral("userMajorVersion")).toInt();
    result.userMinorVersion = metaValue(db, QStringLiteral("userMinorVersion")).toInt();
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

// SQLCipher cannot re-key in place safely across versions: export into a new file with the new
// key, then swap the files. The new file is written in a work folder of this process that only its
// owner may enter (without a password it holds the pupils in plain text), and it is encrypted from
// its first byte when it has a password. Until the one rename the old file is whole, so the next
// run drops what a killed one left there.
void TableMaintenance::rewriteWithPassword(const QString& password)
{
    Connection& db = connection();
    WorkFolder work(m_folder, passwordWorkKind());
    QFile created;
    if (!work.isValid() || !WorkFolder::createPrivateFile(work.filePath(QFileInfo(filePath()).fileName()), created))
        throw EngineError(EngineError::FileError,
            QStringLiteral("Im Ordner %1 kann keine neue Tabelle angelegt werden")
                .arg(QDir::toNativeSeparators(m_folder)));
    created.close();
    const QString target = created.fileName();
    const int version = formatVersion();
    try {
        db.exec(QStringLiteral("ATTACH DATABASE ? AS neu KEY ?"), {target, password});
        db.exec(QStringLiteral("SELECT sqlcipher_export('neu')"));
        db.exec(QStringLiteral("PRAGMA neu.user_version = %1").arg(version));
        // The old file is replaced only by a copy that reads back whole.
        const auto check = db.select(QStringLiteral("PRAGMA neu.integrity_check"));
        if (check.size() != 1 || check.first().value(0).toString() != QLatin1String("ok"))
            throw EngineError(EngineError::Damaged,
                QStringLiteral("Die neue Datei %1 ist fehlerhaft").arg(QDir::toNativeSeparators(target)));
        db.exec(QStringLiteral("DETACH DATABASE neu"));
    } catch (const EngineError&) {
        try {
            db.exec(QStringLiteral("DETACH DATABASE neu"));
        } catch (const EngineError&) {
            // Not attached: the ATTACH itself failed.
        }
        throw;
    }
    release();
    WorkFolder::releaseFiles(target);
    replaceFile(target);
    m_session.addPassword(password);
}

void TableMaintenance::replaceFile(const QString& source)
{
    std::error_code error;
    std::filesystem::rename(
        QFile::encodeName(source).toStdString(), QFile::encodeName(filePath()).toStdString(), error);
    if (error) {
        QFile::remove(source);
        throw EngineError(EngineError::FileError,
            withSystemMessage(
                QStringLiteral("Die Datei %1 kann nicht ersetzt werden").arg(QDir::toNativeSeparators(filePath())),
                QString::fromStdString(error.message())));
    }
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
    connection().exec(QStringLiteral("DELETE FROM %1").arg(table()));
}

// ---- repair ---------------------------------------------------------------------------------

void TableMaintenance::dropTournament()
{
    if (!m_location.isServer())
        throw EngineError(EngineError::InvalidOperation,
            QStringLiteral("Das Turnier %1 liegt in einem Datenordner, nicht auf dem Server.").arg(m_folder));
    // The exclusive opening first: no station may still work in the schema that goes.
    ServerConnection& db = serverConnection();
    db.execVerbatim(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(ServerSql::quotedName(m_location.schema)));
    release();
}

TableMaintenance::RepairResult TableMaintenance::repair()
{
    if (m_location.isServer())
        refuseOnServer(QStringLiteral("Die Reparatur einer beschädigten Tabelle"));
    bool damaged = false;
    try {
        const auto rows = connection().select(QStringLiteral("PRAGMA integrity_check"));
        damaged = rows.size() != 1 || rows.first().value(0).toString() != QLatin1String("ok");
    } catch (const EngineError& error) {
        if (error.code() != EngineError::Damaged)
            throw;
        damaged = true;
    }
    if (!damaged)
        return {};
    // The rows are read from a copy, so the damaged file stays exactly as it was found.
    const QString copy = filePath() + QStringLiteral(".kopie");
    QFile::remove(copy);
    if (!QFile::copy(filePath(), copy))
        throw EngineError(
            EngineError::FileError, QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(filePath()));
    padToHeaderSize(copy);
    try {
        std::unique_ptr<Connection> source = Connection::open(copy, m_session, {});
        RepairResult result = salvage(*source);
        source.reset();
        QFile::remove(copy);
        return result;
    } catch (const EngineError&) {
        QFile::remove(copy);
        throw;
    }
}

// Every row that can still be read, found by walking the table's b-tree (jumping over
// unreadable pages) and every index.
QList<qint64> TableMaintenance::readableIds(Connection& damaged)
{
    std::set<qint64> ids;
    qint64 bound = 0;
    try {
        bound = damaged.selectValue(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {m_tableName})
                    .toLongLong();
    } catch (const EngineError&) {
        // The counter is lost with its page; the indexes and the walk still give the ids.
    }
    for (const QString& index : damaged.indexNames(m_tableName)) {
        try {
            Connection::Statement scan(damaged,
                QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(table(), TableDefinition::quoted(index)));
            while (scan.step())
                ids.insert(scan.column(0).toLongLong());
        } catch (const EngineError&) {
            // What the index gave before the damage is kept.
        }
    }
    if (!ids.empty())
        bound = std::max(bound, *ids.rbegin());
    qint64 from = 0;
    qint64 jump = 1;
    for (;;) {
        try {
            Connection::Statement walk(
                damaged, QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid").arg(table()));
            walk.bind(1, from);
            while (walk.step()) {
                from = walk.column(0).toLongLong();
                ids.insert(from);
                jump = 1;
            }
            break;
        } catch (const EngineError&) {
            from += jump;
            jump *= 2;
            if (from >= bound)
                break;
        }
    }
    return QList<qint64>(ids.begin(), ids.end());
}

TableMaintenance::RepairResult TableMaintenance::salvage(Connection& damaged)
{
    const QString createSql = damaged
                                  .selectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                                              "AND name = ?"),
                                      {m_tableName})
                                  .toString();
    if (createSql.isEmpty())
        throw EngineError(EngineError::Damaged, QStringLiteral("Die Tabelle %1 ist nicht mehr lesbar").arg(filePath()));
    const auto indexes = damaged.select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
        {m_tableName});
    const int columnCount = int(damaged.columnNames(m_tableName).size());
    Properties properties;
    try {
        properties = propertiesOf(damaged);
    } catch (const EngineError&) {
        properties.password = damaged.password();
        properties.encrypted = !properties.password.isEmpty();
    }
    int version = CurrentFormatVersion;
    qint64 sequence = 0;
    try {
        version = damaged.selectValue(QStringLiteral("PRAGMA user_version")).toInt();
        sequence = damaged.selectValue(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {m_tableName})
                       .toLongLong();
    } catch (const EngineError&) {
        // Defaults: the salvaged rows give the start numbers.
    }
    const QList<qint64> ids = readableIds(damaged);

    const QString target = filePath() + QStringLiteral(".neu");
    QFile::remove(target);
    RepairResult result;
    result.damaged = true;
    try {
        Connection::Options options;
        options.create = true;
        options.exclusive = true;
        options.password = damaged.password();
        std::unique_ptr<Connection> fresh = Connection::open(target, m_session, options);
        fresh->begin();
        fresh->exec(createSql);
        writeMeta(*fresh, properties);
        Connection::Statement read(damaged, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table()));
        QStringList marks;
        for (int c = 0; c < columnCount; ++c)
            marks.append(QStringLiteral("?"));
        Connection::Statement write(
            *fresh, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table(), marks.join(QLatin1Char(','))));
        for (const qint64 id : ids) {
            QVariantList values;
            try {
                read.bind(1, id);
                if (!read.step())
                    continue;
                for (int c = 0; c < columnCount; ++c)
                    values.append(read.column(c));
                read.reset();
            } catch (const EngineError&) {
                continue; // this row is lost
            }
            write.bindAll(values);
            write.step();
            ++result.rowsSalvaged;
        }
        for (const QVariantList& index : indexes)
            fresh->exec(index.value(0).toString());
        keepSequence(*fresh, m_tableName, sequence);
        fresh->commit();
        fresh->exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    } catch (const EngineError&) {
        QFile::remove(target);
        throw;
    }
    release();
    result.damagedCopy = QDir(m_folder).filePath(
        QStringLiteral("%1_beschaedigt_%2.dat")
            .arg(m_tableName, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    if (!QFile::rename(filePath(), result.damagedCopy)) {
        QFile::remove(target);
        throw EngineError(EngineError::FileError,
            QStringLiteral("Die beschädigte Datei %1 kann nicht umbenannt werden").arg(filePath()));
    }
    if (!QFile::rename(target, filePath())) {
        QFile::rename(result.damagedCopy, filePath());
        throw EngineError(EngineError::FileError,
            QStringLiteral("Die reparierte Datei kann nicht nach %1 kopiert werden").arg(filePath()));
    }
    return result;
}
