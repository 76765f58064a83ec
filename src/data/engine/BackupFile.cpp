/*
 * Packs table files into a single SQLite file and unpacks them again. Writing builds a temporary
 * file and renames it to the target once complete; reading and restoring first check that the file
 * has the two backup tables. Table files travel as raw bytes, so an encrypted one stays encrypted
 * inside the backup. Each public method catches EngineError and reports it through its return
 * value and the optional message.
 */
#include "BackupFile.h"

#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "platform/OutputFile.h"

#include <QDir>
#include <QFile>
#include <filesystem>

namespace {

std::unique_ptr<Connection> openBackup(const QString& path, Session& session)
{
    Connection::Options options;
    options.readOnly = true;
    std::unique_ptr<Connection> backup = Connection::open(path, session, options);
    // Both tables must be present: an ordinary table file opens without trouble but counts 0 here
    // and is rejected.
    if (backup
            ->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('backup_info', "
                                         "'backup_tables')"))
            .toInt()
        != 2)
        throw EngineError(EngineError::NotADatabase, QStringLiteral("Die Datei %1 ist keine Datensicherung").arg(path));
    return backup;
}

// The result is false in every case, so a catch block can store the message and return in one
// statement; message may be null.
bool failed(const EngineError& error, QString* message)
{
    if (message)
        *message = error.message();
    return false;
}

} // namespace

std::optional<BackupFile::Info> BackupFile::read(const QString& path, Session& session, QString* error)
{
    try {
        std::unique_ptr<Connection> backup = openBackup(path, session);
        Info info;
        info.description
            = backup->selectValue(QStringLiteral("SELECT value FROM backup_info WHERE key = 'description'")).toString();
        // A missing or malformed time gives an invalid QDateTime, not an error.
        info.created = QDateTime::fromString(
            backup->selectValue(QStringLiteral("SELECT value FROM backup_info WHERE key = 'created'")).toString(),
            Qt::ISODate);
        // The rowid follows the order of insertion, so the names come back in the order they were
        // given to write.
        for (const QVariantList& row : backup->select(QStringLiteral("SELECT name FROM backup_tables ORDER BY rowid")))
            info.tables.append(row.value(0).toString());
        return info;
    } catch (const EngineError& e) {
        failed(e, error);
        return std::nullopt;
    }
}

bool BackupFile::restore(const QString& path, Session& session, const QString& folder, QString* error)
{
    try {
        std::unique_ptr<Connection> backup = openBackup(path, session);
        const auto tables = backup->select(QStringLiteral("SELECT name, content FROM backup_tables ORDER BY rowid"));
        // mkpath creates missing parent folders as well and succeeds when the folder already
        // exists.
        if (!QDir().mkpath(folder))
            throw EngineError(EngineError::FileError, QStringLiteral("Der Ordner %1 fehlt").arg(folder));
        for (const QVariantList& table : tables) {
            const QString name = table.value(0).toString();
            // A name from the file must not lead out of the folder.
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
                || name.startsWith(QLatin1Char('.')))
                throw EngineError(EngineError::Damaged, QStringLiteral("Ungültiger Tabellenname %1").arg(name));
            QString failure;
            if (!OutputFile::write(QDir(folder).filePath(name + QStringLiteral(".dat")), table.value(1).toByteArray(),
                    &failure))
                throw EngineError(EngineError::FileError, failure);
        }
        return true;
    } catch (const EngineError& e) {
        return failed(e, error);
    }
}

bool BackupFile::write(const QString& path, Session& session, const QString& folder, const QStringList& tables,
    const QString& description, QString* error)
{
    // Kept beside the target, so the rename stays within one folder: "a.bkp" is built as
    // "a.bkp.neu".
    const QString temporary = path + QStringLiteral(".neu");
    // A leftover from an interrupted run would be opened as it is, and CREATE TABLE would then
    // fail.
    QFile::remove(temporary);
    try {
        {
            Connection::Options options;
            options.create = true;
            // The connection lives only in this inner block, so the file is closed before it is
            // renamed.
            std::unique_ptr<Connection> backup = Connection::open(temporary, session, options);
            // With a single transaction, one unreadable table undoes the whole backup.
            backup->transaction([&] {
                backup->exec(QStringLiteral("CREATE TABLE backup_info (key TEXT PRIMARY KEY, value)"));
                backup->exec(QStringLiteral("CREATE TABLE backup_tables (name TEXT PRIMARY KEY, content BLOB)"));
                backup->exec(QStringLiteral("INSERT INTO backup_info VALUES ('description', ?), ('created', ?)"),
                    {description, QDateTime::currentDateTime().toString(Qt::ISODate)});
                for (const QString& table : tables) {
                    const QString file = QDir(folder).filePath(table + QStringLiteral(".dat"));
                    // Opening the table as a connection needs its password, from the session or by
                    // request, although the content is then copied undecoded.
                    std::unique_ptr<Connection> source = Connection::open(file, session, {});
                    QByteArray content;
                    // A read transaction keeps writers out while the file is copied.
                    source->exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
                    // BEGIN alone takes no lock in SQLite; the SELECT after it takes the shared
                    // lock, which lasts until the COMMIT below.
                    QFile input(file);
                    if (input.open(QIODevice::ReadOnly))
                        content = input.readAll();
                    source->exec(QStringLiteral("COMMIT"));
                    // A file that could not be opened and one that is empty both end here.
                    if (content.isEmpty())
                        throw EngineError(EngineError::FileError,
                            QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(file));
                    // The name is the primary key, so a table listed twice makes the backup fail.
                    backup->exec(QStringLiteral("INSERT INTO backup_tables VALUES (?, ?)"), {table, content});
                }
            });
        }
        std::error_code renameError;
        // An existing backup at the target is replaced only now, so any earlier failure leaves it
        // intact.
        std::filesystem::rename(
            QFile::encodeName(temporary).toStdString(), QFile::encodeName(path).toStdString(), renameError);
        if (renameError)
            throw EngineError(EngineError::FileError,
                withSystemMessage(QStringLiteral("Die Sicherungsdatei %1 kann nicht angelegt werden")
                                      .arg(QDir::toNativeSeparators(path)),
                    QString::fromStdString(renameError.message())));
        return true;
    } catch (const EngineError& e) {
        // Unwinding has already closed the connection, so the unfinished file can be removed.
        QFile::remove(temporary);
        return failed(e, error);
    }
}
