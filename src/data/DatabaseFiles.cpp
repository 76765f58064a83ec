#include "DatabaseFiles.h"

#include "data/engine/BackupFile.h"
#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
std::unique_ptr<Connection> openReadOnly(Session& session, const QString& tableFile)
{
    Connection::Options options;
    options.readOnly = true;
    return Connection::open(tableFile, session, options);
}
} // namespace

bool DatabaseFiles::copyTable(Session& session, const QString& tableFile, const QString& copy, QString* error)
{
    try {
        std::unique_ptr<Connection> source = openReadOnly(session, tableFile);
        source->exec(QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
        QFile::remove(copy);
        // The copy is complete before its handle closes (which on POSIX drops the process's locks
        // on the file); this connection reads nothing more before it ends the transaction.
        const bool copied = QFile::copy(tableFile, copy);
        source->exec(QStringLiteral("COMMIT"));
        if (!copied) {
            *error = QStringLiteral("Die Tabelle %1 kann nicht gelesen werden").arg(QDir::toNativeSeparators(tableFile));
            return false;
        }
        return true;
    } catch (const EngineError& e) {
        *error = e.message();
        return false;
    }
}

DatabaseFiles::TableCheck DatabaseFiles::checkTable(Session& session, const QString& tableFile, QString* error)
{
    try {
        const std::unique_ptr<Connection> table = openReadOnly(session, tableFile);
        const QString verdict = table->selectValue(QStringLiteral("PRAGMA quick_check")).toString();
        if (verdict != QLatin1String("ok")) {
            *error = QStringLiteral("Die Tabelle %1 ist beschädigt: %2").arg(QFileInfo(tableFile).fileName(), verdict);
            return TableCheck::Damaged;
        }
        const QString name = QFileInfo(tableFile).completeBaseName();
        const QString tablesNamed
            = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        if (table->selectValue(tablesNamed, {name}).toInt() == 0) {
            *error = QStringLiteral("Die Datei %1 enthält keine Tabelle %2").arg(QFileInfo(tableFile).fileName(), name);
            return TableCheck::Foreign;
        }
        return TableCheck::Sound;
    } catch (const EngineError& e) {
        *error = e.message();
        if (e.code() == EngineError::PasswordRequired)
            return TableCheck::PasswordMissing;
        if (e.code() == EngineError::NotADatabase)
            return TableCheck::Foreign;
    }
    return TableCheck::Damaged;
}

QString DatabaseFiles::engineBackupDatabaseName(const QString& description)
{
    const QString fallback = QStringLiteral("Wiederherstellung");
    const QString named = description.section(QLatin1Char('#'), 0, 0).trimmed();
    const QString cleaned = cleanFileName(named.isEmpty() ? fallback : named, false);
    // What cleaning leaves may be no folder name at all; that backup goes to the neutral name
    // rather than into or out of the data folder.
    if (!ProgramEnvironment::databaseNameProblem(cleaned).isEmpty())
        return fallback;
    return cleaned;
}

CommandResult DatabaseFiles::restoreEngineBackup(Session& session, const QString& file, const QString& dataFolder,
    const std::function<void(const QString& text)>& step)
{
    if (!QFileInfo(file).isFile())
        return CommandResult::failed();
    const std::optional<BackupFile::Info> info = BackupFile::read(file, session);
    if (!info) {
        return CommandResult::refused().tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Die ausgewählte Datensicherung enthält keine verwendbaren Daten"));
    }
    const QString folder = dataFolder + engineBackupDatabaseName(info->description);
    if (step)
        step(QStringLiteral("Wiederherstellung der Datenbank"));
    if (ensureFolder(folder) && BackupFile::restore(file, session, folder))
        return CommandResult::done();
    CommandResult result;
    result.outcome = CommandResult::Outcome::Failed;
    return result.tell(
        CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Wiederherstellen der Datenbank"));
}
