#include "InterruptedWork.h"

#include "data/DatabaseFiles.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseRestore.h"
#include "dbadmin/TournamentTransfer.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

CommandResult InterruptedWork::takeUp(const QString& dataFolder)
{
    CommandResult result;
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return result;
    for (const QString& work : WorkFolder::abandoned(dataFolder, DatabaseRestore::workKind())) {
        const bool journaled = !WorkFolder::journal(work).isEmpty();
        const QString finished = DatabaseRestore::finishInterrupted(dataFolder, work);
        if (!finished.isEmpty())
            result.tell(CommandResult::Notice::Kind::Message,
                QStringLiteral("Die unterbrochene Wiederherstellung der Datenbank \"") + finished
                    + QStringLiteral("\" wurde abgeschlossen."));
        // A restored copy that could not take its place stays for the user to look at.
        if (journaled && !QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            continue;
        QDir(work).removeRecursively();
    }
    // A tournament fetched from a server is put in place in one rename: whatever is left was never complete.
    for (const QString& work : WorkFolder::abandoned(dataFolder, TournamentTransfer::workKind()))
        QDir(work).removeRecursively();
    const QDir data(dataFolder);
    for (const QString& database : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // The old table is whole until the new one has taken its name in one rename.
        for (const QString& work : WorkFolder::abandoned(data.filePath(database), DatabaseFiles::passwordWorkKind()))
            QDir(work).removeRecursively();
    }
    for (const QString& work : WorkFolder::abandoned(QDir::tempPath(), BackupArchive::workKind())) {
        BackupArchive::removeUnfinished(work);
        QDir(work).removeRecursively();
    }
    return result;
}
