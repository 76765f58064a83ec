// TableMaintenance: what only a file has: repair by salvaging the readable rows, a new password,
// and replacing the file by its rewritten copy.
#include "TableMaintenance.h"
#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/TableDefinition.h"
#include "data/engine/TableMaintenanceInternals.h"
#include "platform/OutputFile.h"
#include "platform/WorkFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <set>

using TableMaintenanceInternals::keepSequence;

namespace {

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

} // namespace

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
