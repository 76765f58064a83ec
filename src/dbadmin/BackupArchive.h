#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class Session;

// What a long archive operation shows and asks while it runs: the percentages of the current
// file and of the whole, whether the user asked to stop, and the text of a step that shows no
// percentages (the caller's wait window; the caller hides it when the operation has returned).
struct ArchiveProgress
{
    std::function<void(int filePercent, int overallPercent)> show;
    std::function<bool()> cancelled;
    std::function<void(const QString& text)> step;
};

// The program's backup archive: a standard zip file (deflate, Zip64 only where sizes need it)
// whose comment is the program identifier, holding the files of one database folder and its
// sub-folders, each under its path relative to the data folder ("Turnier 2024/turnierdaten.dat").
class BackupArchive
{
public:
    // Only files with these extensions are stored, one pass per extension in this order.
    static QStringList storedExtensions();
    static QString suggestedFileName(const QString& database, const QDateTime& moment);
    // The folder archives go to: the chosen backup folder when it exists, else "Backup/" in the data folder.
    static QString backupFolder(const QString& chosenFolder, const QString& dataFolder);
    // The paths, relative to the data folder, of the files a backup of `database` stores, in order.
    static QStringList filesToStore(const QString& dataFolder, const QString& database);
    // An entry name as stored: in the DOS code page when every character has the same byte in code
    // pages 437 and 850 (so every zip tool reads it alike), else UTF-8 and *utf8 set.
    static QByteArray encodeEntryName(const QString& name, bool* utf8);

    enum class Outcome { Written, Cancelled, NothingStored, TestFailed, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        int storedFiles = 0;
        QString error;
    };
    // Writes the backup of `database` to `archive`. The archive is built under a temporary name in
    // the same folder, tested, and only then takes its name (replacing a file there); a cancelled
    // or failed backup leaves no archive. Tables are copied under a read lock, so a table another
    // station has open is stored consistently.
    static Result write(const QString& archive, const QString& dataFolder, const QString& database,
        const QString& comment, Session& session, const ArchiveProgress& progress);
    // The kind of a backup's work folder in the temporary folder.
    static QString workKind() { return QStringLiteral("Sicherung"); }
    // Removes what a killed backup whose work folder this was left beside its target.
    static void removeUnfinished(const QString& workFolder);
    // Reopens the archive with the consistency check and reads every entry to its end, which
    // compares each entry's size and CRC. False with the reason in *error.
    static bool test(const QString& archive, QString* error);
};
