#include "DatabaseFiles.h"

#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/Session.h"

#include <QDir>
#include <QFile>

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
