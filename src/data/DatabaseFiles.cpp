#include "DatabaseFiles.h"

#include "data/ParticipantTable.h"
#include "data/engine/BackupFile.h"
#include "data/engine/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "data/engine/TableDefinition.h"
#include "data/engine/TableMaintenance.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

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
        // The copy is complete before the source's handle closes (which on POSIX drops the
        // process's locks on the file); this connection reads nothing more before it ends the
        // transaction. The copy holds pupils' data: only its owner may read it.
        QFile input(tableFile);
        QFile output;
        bool copied = input.open(QIODevice::ReadOnly) && WorkFolder::createPrivateFile(copy, output);
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        while (copied) {
            const qint64 got = input.read(buffer.data(), buffer.size());
            if (got <= 0) {
                copied = got == 0;
                break;
            }
            copied = output.write(buffer.constData(), got) == got;
        }
        copied = copied && output.flush();
        input.close();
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

namespace {
// What the full check says when only indexes disagree with the rows they index.
bool onlyIndexesDisagree(const QStringList& verdicts)
{
    static const QRegularExpression indexProblem(
        QStringLiteral("^(row \\d+ missing from index |wrong # of entries in index )"));
    return !verdicts.isEmpty() && std::all_of(verdicts.cbegin(), verdicts.cend(), [](const QString& verdict) {
        return indexProblem.match(verdict).hasMatch();
    });
}

QStringList integrityVerdicts(Connection& table)
{
    QStringList verdicts;
    for (const QVariantList& row : table.select(QStringLiteral("PRAGMA integrity_check")))
        verdicts << row.value(0).toString();
    if (verdicts == QStringList {QStringLiteral("ok")})
        verdicts.clear();
    return verdicts;
}

// The integrity check walks every page but need not decode every field of every record: reading
// each row does, as the program reads it.
void readEveryRow(Connection& table)
{
    const QList<QVariantList> tables
        = table.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QVariantList& name : tables) {
        Connection::Statement rows(
            table, QStringLiteral("SELECT * FROM %1").arg(TableDefinition::quoted(name.value(0).toString())));
        while (rows.step()) {
            for (int column = 0; column < rows.columnCount(); ++column)
                rows.column(column);
        }
    }
}
} // namespace

DatabaseFiles::TableCheck DatabaseFiles::checkTable(Session& session, const QString& tableFile, QString* error)
{
    try {
        std::unique_ptr<Connection> table = openReadOnly(session, tableFile);
        QStringList verdicts = integrityVerdicts(*table);
        if (onlyIndexesDisagree(verdicts)) {
            table.reset();
            Connection::Options options;
            options.exclusive = true;
            table = Connection::open(tableFile, session, options);
            table->exec(QStringLiteral("REINDEX"));
            verdicts = integrityVerdicts(*table);
        }
        if (!verdicts.isEmpty()) {
            *error = QStringLiteral("Die Tabelle %1 ist beschädigt: %2")
                         .arg(QFileInfo(tableFile).fileName(), verdicts.join(QStringLiteral("; ")));
            return TableCheck::Damaged;
        }
        readEveryRow(*table);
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

DatabaseFiles::TableCheck DatabaseFiles::checkParticipantTable(Session& session, const QString& folder, QString* error)
{
    const QFileInfo file(QDir(folder).filePath(ParticipantTable::fileName()));
    if (!file.isFile() || file.isSymLink() || file.size() == 0) {
        *error = QStringLiteral("Die Datei %1 fehlt oder ist leer").arg(ParticipantTable::fileName());
        return TableCheck::Missing;
    }
    try {
        {
            const std::unique_ptr<Connection> table = openReadOnly(session, file.filePath());
            if (table->selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() == 0) {
                *error = QStringLiteral("Die Datei %1 enthält keine Tabelle").arg(ParticipantTable::fileName());
                return TableCheck::Missing;
            }
        }
        const TableCheck check = checkTable(session, file.filePath(), error);
        if (check != TableCheck::Sound)
            return check;
        // As the data module opens it: the key, the fields it needs, its first record.
        Database database(session);
        database.setFolder(folder);
        Table table(database, ParticipantTable::definition());
        table.setReadOnly(true);
        table.open();
        table.close();
        return TableCheck::Sound;
    } catch (const EngineError& e) {
        *error = e.message();
        if (e.code() == EngineError::PasswordRequired)
            return TableCheck::PasswordMissing;
        if (e.code() == EngineError::Damaged)
            return TableCheck::Damaged;
    }
    return TableCheck::Foreign;
}

QString DatabaseFiles::passwordWorkKind()
{
    return TableMaintenance::passwordWorkKind();
}

QString DatabaseFiles::engineBackupDatabaseName(const QString& description)
{
    const QString fallback = QStringLiteral("Wiederherstellung");
    // "Stadtpokal #3" gives "Stadtpokal". A description that is empty or starts with "#" leaves
    // nothing, and the fallback is used.
    const QString named = description.section(QLatin1Char('#'), 0, 0).trimmed();
    const QString cleaned = cleanFileName(named.isEmpty() ? fallback : named, false);
    // What cleaning leaves may be no folder name at all; that backup goes to the neutral name
    // rather than into or out of the data folder.
    if (!ProgramEnvironment::databaseNameProblem(cleaned).isEmpty())
        return fallback;
    return cleaned;
}

std::optional<QString> DatabaseFiles::engineBackupDatabase(Session& session, const QString& file)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    const std::optional<BackupFile::Info> info = BackupFile::read(file, session);
    if (!info)
        return std::nullopt;
    return engineBackupDatabaseName(info->description);
}

bool DatabaseFiles::restoreEngineBackup(Session& session, const QString& file, const QString& folder, QString* error)
{
    if (!BackupFile::restore(file, session, folder, error))
        return false;
    for (const QString& table : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::setPermissions(QDir(folder).filePath(table), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
