#include "BackupArchive.h"

#include "data/DatabaseFiles.h"
#include "dbadmin/ZipReader.h"
#include "platform/TextCodec.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <zip.h>

namespace {
// Bytes 0x80..0xFF on which the DOS code pages 437 and 850 agree, one bit each.
constexpr quint32 sharedDosBytes[4] = {0x97ffffffu, 0x9e1ffdffu, 0x9e007f3fu, 0xe5420042u};

bool sameInBothDosPages(unsigned char byte)
{
    // The upper half of the byte range is numbered from 0, 32 to a word: 0xA1 is bit 33, which is
    // bit 1 of word 1. ASCII bytes give a negative number here, so the test for them has to come
    // first in the expression below.
    const int bit = byte - 0x80;
    return byte < 0x80 || (sharedDosBytes[bit / 32] >> (bit % 32)) & 1u;
}

// Zip keeps the Unix mode in the upper 16 bits of the external attributes: octal 0100644 is
// 0x81A4, a regular file with rw-r--r--. The constant is unsigned because the shifted value does
// not fit a signed 32-bit int.
constexpr zip_uint32_t regularFileAttributes = 0100644u << 16;
// zlib's normal level; the library's own default for deflate is the slowest, maximal one.
constexpr zip_uint32_t normalCompression = 6;

// Reports libzip's progress while the archive is written, and asks whether to stop.
struct CloseState
{
    const ArchiveProgress* progress = nullptr;
    int files = 0;

    // Splits libzip's one fraction into two percentages. With 4 files and done = 0.625 the
    // position is 2.5: two files are finished, the third shows 50 and the whole shows 63.
    void show(double done) const
    {
        if (!progress->show)
            return;
        // The library shares the progress evenly among the entries, in the order they were added.
        const double position = done * files;
        const double current = std::floor(position);
        // At the very end the position is a whole number and its fraction 0, so the last file
        // would fall back to 0 percent without this case.
        const int filePercent = done >= 1.0 ? 100 : int(std::lround((position - current) * 100.0));
        progress->show(filePercent, int(std::lround(done * 100.0)));
    }
};

QString describeArchiveError(zip_t* archive)
{
    return ZipReader::errorText(zip_get_error(archive));
}

const QString unfinishedArchive = QStringLiteral("archiv");

bool isTable(const QString& relativeName)
{
    // Exactly one slash means directly in the database folder: "Turnier/daten.dat" is a table,
    // while "Turnier/alt/daten.dat" is stored as an ordinary file without a locked copy.
    return relativeName.count(QLatin1Char('/')) == 1 && relativeName.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}
} // namespace

QStringList BackupArchive::storedExtensions()
{
    return {QStringLiteral(".dat"), QStringLiteral(".blb"), QStringLiteral(".idx"), QStringLiteral(".xml"),
            QStringLiteral(".ini"), QStringLiteral(".fr3"), QStringLiteral(".frm"), QStringLiteral(".doc"),
            QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".wmf"), QStringLiteral(".txt"),
            QStringLiteral(".rtf"), QStringLiteral(".tbs"), QStringLiteral(".stv"), QStringLiteral(".szz"),
            QStringLiteral(".szl"), QStringLiteral(".skl"), QStringLiteral(".pdf")};
}

QString BackupArchive::suggestedFileName(const QString& database, const QDateTime& moment)
{
    // "Turnier" on 5 March 2024 at 14:07 gives "PD_Turnier_20240305_1407.zip". Two calls within
    // one minute suggest the same name.
    return QStringLiteral("PD_") + database + QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMdd_HHmm"))
        + QStringLiteral(".zip");
}

QString BackupArchive::backupFolder(const QString& chosenFolder, const QString& dataFolder)
{
    // The result ends in a slash on both paths, so a file name can be appended directly.
    if (!chosenFolder.isEmpty() && QFileInfo(chosenFolder).isDir())
        return chosenFolder.endsWith(QLatin1Char('/')) ? chosenFolder : chosenFolder + QLatin1Char('/');
    return dataFolder + QStringLiteral("Backup/");
}

QStringList BackupArchive::filesToStore(const QString& dataFolder, const QString& database)
{
    const QDir data(dataFolder);
    QStringList result;
    for (const QString& extension : storedExtensions()) {
        QStringList found;
        // The two names are simply joined, so dataFolder must end in a slash. Hidden and system
        // files are included, symbolic links are not.
        QDirIterator files(dataFolder + database, {QLatin1Char('*') + extension},
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The name filter also matches longer extensions on some systems (".datx"); the
            // extension decides alone.
            if (path.endsWith(extension, Qt::CaseInsensitive))
                found << data.relativeFilePath(path);
        }
        // The iterator promises no order; sorting makes the entry order within an extension
        // repeatable.
        found.sort(Qt::CaseInsensitive);
        result << found;
    }
    return result;
}

QByteArray BackupArchive::encodeEntryName(const QString& name, bool* utf8)
{
    // One character that does not fit, or whose byte differs between the pages, sends the whole
    // name to UTF-8. *utf8 is written in either case and must be handed to libzip with the bytes.
    bool fits = false;
    const QByteArray dos = TextCodec::toCp850(name, &fits);
    *utf8 = !fits || !std::all_of(dos.cbegin(), dos.cend(), [](char c) { return sameInBothDosPages(uchar(c)); });
    return *utf8 ? name.toUtf8() : dos;
}

BackupArchive::Result BackupArchive::write(const QString& archive, const QString& dataFolder,
    const QString& database, const QString& comment, Session& session, const ArchiveProgress& progress)
{
    Result result;
    const auto cannotCreate = [&] {
        result.error = QStringLiteral("Die Sicherungsdatei %1 kann nicht angelegt werden.")
                           .arg(QDir::toNativeSeparators(archive));
        return result;
    };
    // The table copies go to a work folder of this process; the archive is built beside its
    // target under a name the work folder's journal gives, so the next run removes both when
    // this one is killed.
    WorkFolder tableCopies(QDir::tempPath(), workKind());
    if (!tableCopies.isValid())
        return cannotCreate();
    const QString temporary
        = archive + QLatin1Char('.') + QFileInfo(tableCopies.path()).fileName().section(QLatin1Char('-'), -1);
    QFile reserved(temporary);
    if (!tableCopies.writeJournal({{unfinishedArchive, temporary}})
        || !reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return cannotCreate();
    reserved.close();
    int code = 0;
    zip_t* zip = zip_open(ZipReader::encodePath(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        reserved.remove();
        return cannotCreate();
    }
    auto fail = [&](Outcome outcome, const QString& error) {
        zip_discard(zip);
        reserved.remove();
        result.outcome = outcome;
        result.error = error;
        return result;
    };

    const QStringList files = filesToStore(dataFolder, database);
    for (const QString& relative : files) {
        if (progress.cancelled && progress.cancelled())
            return fail(Outcome::Cancelled, {});
        QString source = dataFolder + relative;
        if (!QFileInfo::exists(source) || relative.isEmpty())
            continue;
        if (isTable(relative)) {
            const QString copy = tableCopies.filePath(QString::number(result.storedFiles) + QStringLiteral(".dat"));
            QString error;
            if (!DatabaseFiles::copyTable(session, source, copy, &error))
                return fail(Outcome::Failed, error);
            source = copy;
        }
        zip_source_t* data = zip_source_file(zip, ZipReader::encodePath(source).constData(), 0, 0);
        if (!data)
            return fail(Outcome::Failed, describeArchiveError(zip));
        bool utf8 = false;
        const QByteArray name = encodeEntryName(relative, &utf8);
        zip_int64_t index = zip_file_add(zip, name.constData(), data, utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
        // DOS bytes that happen to form valid UTF-8 are refused as code page text; UTF-8 then.
        if (index < 0 && !utf8)
            index = zip_file_add(zip, relative.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return fail(Outcome::Failed, describeArchiveError(zip));
        }
        if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, normalCompression) != 0
            || zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, regularFileAttributes)
                != 0)
            return fail(Outcome::Failed, describeArchiveError(zip));
        ++result.storedFiles;
    }
    if (result.storedFiles == 0)
        return fail(Outcome::NothingStored, {});
    const QByteArray commentBytes = comment.toUtf8();
    if (zip_set_archive_comment(zip, commentBytes.constData(), zip_uint16_t(commentBytes.size())) != 0)
        return fail(Outcome::Failed, describeArchiveError(zip));

    CloseState state{&progress, result.storedFiles};
    zip_register_progress_callback_with_state(
        zip, 0.001, [](zip_t*, double done, void* state) { static_cast<CloseState*>(state)->show(done); }, nullptr,
        &state);
    zip_register_cancel_callback_with_state(
        zip,
        [](zip_t*, void* state) {
            const ArchiveProgress* progress = static_cast<CloseState*>(state)->progress;
            return progress->cancelled && progress->cancelled() ? 1 : 0;
        },
        nullptr, &state);
    if (zip_close(zip) != 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(zip)) == ZIP_ER_CANCELLED;
        return fail(cancelled ? Outcome::Cancelled : Outcome::Failed, describeArchiveError(zip));
    }
    zip = nullptr;
    if (progress.step)
        progress.step(QStringLiteral("Sicherungsdatei wird geprüft"));
    const bool tested = test(temporary, &result.error);
    if (!tested) {
        reserved.remove();
        result.outcome = Outcome::TestFailed;
        return result;
    }
    QFile::remove(archive);
    if (!QFile::rename(temporary, archive)) {
        reserved.remove();
        return cannotCreate();
    }
    result.outcome = Outcome::Written;
    return result;
}

void BackupArchive::removeUnfinished(const QString& workFolder)
{
    const QString temporary = WorkFolder::journal(workFolder).value(unfinishedArchive);
    if (temporary.isEmpty())
        return;
    const QFileInfo file(temporary);
    // The library writes the archive under the name given it + ".XXXXXX".
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList({file.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
    QFile::remove(temporary);
}

bool BackupArchive::test(const QString& archive, QString* error)
{
    ZipReader reader(archive);
    bool complete = reader.isOpen();
    for (int i = 0; complete && i < reader.count(); ++i) {
        const ZipReader::Entry entry = reader.entry(i);
        qint64 read = 0;
        // The pieces are only counted, not kept, so memory use does not grow with the entry. An
        // entry that ends short of its declared size fails even if the read itself reported
        // success.
        complete = reader.read(i, [&read](QByteArrayView piece) {
            read += piece.size();
            return true;
        }) && read == entry.size;
    }
    if (!complete)
        *error = reader.error();
    return complete;
}
