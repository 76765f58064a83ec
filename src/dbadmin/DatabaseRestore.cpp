#include "DatabaseRestore.h"

#include "data/DatabaseFiles.h"
#include "dbadmin/RestoreEntryRules.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QString notUsable()
{
    return QStringLiteral("Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.");
}

int percent(qint64 done, qint64 total)
{
    return total > 0 ? int(done * 100 / total) : 100;
}
} // namespace

DatabaseRestore::DatabaseRestore(Session& session, ArchiveProgress progress)
    : m_session(session)
    , m_progress(std::move(progress))
{
}

QString DatabaseRestore::chooseFile()
{
    const ProgramEnvironment& env = programEnvironment();
    QString folder = env.backupFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = env.dataFolder() + QStringLiteral("Backup/");
    if (!QFileInfo(folder).isDir())
        folder = env.dataFolder() + QStringLiteral("_Backup/");
    return prompter().chooseOpenFile(QStringLiteral("KWS Sicherungsdatei auswählen"), folder,
        QStringLiteral("KWS Sicherungsdatei (*.kwz *.zip *.bkp);;KWS Sicherungsdatei (*.zip);;"
                       "KWS Sicherungsdatei (*.kwz);;KWS Sicherungsdatei (*.bkp)"));
}

DatabaseRestore::Outcome DatabaseRestore::run(const QString& file, Confirmation confirmation)
{
    m_database.clear();
    m_oldCopy.clear();
    if (QFileInfo(file).suffix().toUpper() == QLatin1String("BKP"))
        return DatabaseFiles::restoreEngineBackup(m_session, file, programEnvironment().dataFolder())
            ? Outcome::Restored
            : Outcome::Failed;
    return restoreArchive(file, confirmation);
}

DatabaseRestore::Outcome DatabaseRestore::restoreArchive(const QString& file, Confirmation confirmation)
{
    const ProgramEnvironment& env = programEnvironment();
    ZipReader reader(file);
    // The database is the folder of the first entry.
    const QString first = reader.isOpen() && reader.count() > 0 ? reader.entry(0).name : QString();
    m_database = first.contains(QLatin1Char('/')) ? first.section(QLatin1Char('/'), 0, 0) : QString();
    if (m_database.isEmpty() || !ProgramEnvironment::databaseNameProblem(m_database).isEmpty()) {
        m_database.clear();
        prompter().message(notUsable());
        return Outcome::NotUsable;
    }
    if (confirmation == Confirmation::Ask && !confirm(file, m_database))
        return Outcome::Declined;
    if (reader.comment() != env.programId) {
        Prompter::TaskDialog dialog;
        dialog.title = QStringLiteral("Hinweis");
        dialog.instruction = QStringLiteral("Zurückholen nicht möglich");
        dialog.content = QStringLiteral("Die ausgewählte Sicherungsdatei enthält keine gültigen Daten, oder wurde mit "
                                        "einer anderen Programmversion erstellt.");
        dialog.icon = Prompter::Icon::Information;
        prompter().taskDialog(dialog);
        return Outcome::WrongComment;
    }
    if (const Outcome checked = checkEntries(reader); checked != Outcome::Restored)
        return checked;

    // Inside the data folder, so that the final rename stays on one volume; the leading dot keeps
    // the name apart from every database name.
    QTemporaryDir work(env.dataFolder() + QStringLiteral(".Wiederherstellung-XXXXXX"));
    if (!work.isValid()) {
        prompter().error(QStringLiteral("Im Datenordner kann kein Arbeitsordner angelegt werden. Es wurde nichts "
                                        "wiederhergestellt."));
        return Outcome::Failed;
    }
    Outcome outcome = Outcome::Failed;
    {
        BusyCursor busy;
        outcome = extract(reader, work.path());
    }
    if (outcome == Outcome::Restored)
        outcome = checkTables(work.path() + QLatin1Char('/') + m_database);
    if (outcome == Outcome::Restored)
        outcome = putInPlace(work.path() + QLatin1Char('/') + m_database);
    if (outcome == Outcome::Restored || outcome == Outcome::Cancelled)
        report(outcome == Outcome::Cancelled);
    return outcome;
}

bool DatabaseRestore::confirm(const QString& file, const QString& database) const
{
    Prompter::TaskDialog dialog;
    dialog.title = programEnvironment().programName;
    dialog.icon = Prompter::Icon::Warning;
    dialog.commandLinks = true;
    dialog.instruction = QStringLiteral("Datenbank aus Sicherungsdatei wiederherstellen?");
    dialog.content = QStringLiteral("Die ausgewählte Sicherungsdatei \"") + QFileInfo(file).fileName()
        + QStringLiteral("\" enthält die Datenbank mit dem Namen:<BR><BR><B>") + database
        + QStringLiteral("</B><BR><BR>Möchten Sie diese Datenbank im aktuellen Datenordner wiederherstellen?<BR><BR><B>")
        + QDir::toNativeSeparators(programEnvironment().dataFolder())
        + QStringLiteral("</B><BR><BR>Die Datenbank wird aus der Sicherungsdatei ausgelesen und in den Datenordner "
                         "kopiert.<BR><BR>Falls im Datenordner bereits eine Datenbank mit dem gleichen Namen "
                         "vorhanden ist, wird diese gelöscht und durch die Version aus der Sicherungsdatei ersetzt.");
    const int restore = dialog.addButton(QStringLiteral("Datenbank wiederherstellen"));
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    return prompter().taskDialog(dialog) == restore;
}

DatabaseRestore::Outcome DatabaseRestore::checkEntries(ZipReader& reader) const
{
    qint64 total = 0;
    for (int i = 0; i < reader.count(); ++i) {
        const ZipReader::Entry entry = reader.entry(i);
        if (const QString problem = RestoreEntryRules::entryProblem(entry.name, m_database, entry.symbolicLink);
            !problem.isEmpty()) {
            prompter().error(QStringLiteral("Die ausgewählte Sicherungsdatei enthält einen unzulässigen Eintrag (")
                + problem + QStringLiteral(") und wird nicht wiederhergestellt:\r\n\r\n") + entry.name);
            return Outcome::Refused;
        }
        total += std::max<qint64>(entry.size, 0);
        if (RestoreEntryRules::isImplausible(entry.size, entry.compressedSize)
            || total > RestoreEntryRules::MaximumTotalSize) {
            prompter().error(QStringLiteral("Die ausgewählte Sicherungsdatei ist ungewöhnlich groß oder ungewöhnlich "
                                            "stark gepackt und wird nicht wiederhergestellt."));
            return Outcome::Refused;
        }
    }
    return Outcome::Restored;
}

DatabaseRestore::Outcome DatabaseRestore::extract(ZipReader& reader, const QString& folder)
{
    qint64 total = 0;
    for (int i = 0; i < reader.count(); ++i)
        total += reader.entry(i).size;
    qint64 doneBefore = 0;
    const QDir target(folder);
    for (int i = 0; i < reader.count(); ++i) {
        const ZipReader::Entry entry = reader.entry(i);
        const QString path = target.filePath(entry.name);
        const bool folderEntry = entry.name.endsWith(QLatin1Char('/'));
        QFile output(path);
        if (!target.mkpath(folderEntry ? entry.name : QFileInfo(entry.name).path())
            || (!folderEntry && !output.open(QIODevice::WriteOnly))) {
            prompter().error(QStringLiteral("Die Datei %1 kann nicht angelegt werden. Es wurde nichts wiederhergestellt.")
                                 .arg(QDir::toNativeSeparators(path)));
            return Outcome::Failed;
        }
        if (folderEntry)
            continue;
        qint64 written = 0;
        bool cancelled = false;
        bool writeFailed = false;
        const bool read = reader.read(i, [&](QByteArrayView piece) {
            written += piece.size();
            // More than the entry declared is no backup of ours.
            if (written > entry.size || output.write(piece.data(), piece.size()) != piece.size()) {
                writeFailed = true;
                return false;
            }
            if (m_progress.show)
                m_progress.show(percent(written, entry.size), percent(doneBefore + written, total));
            cancelled = m_progress.cancelled && m_progress.cancelled();
            return !cancelled;
        });
        if (cancelled)
            return Outcome::Cancelled;
        if (!read || writeFailed || written != entry.size || !output.flush()) {
            prompter().error(QStringLiteral("Die Sicherungsdatei kann nicht vollständig gelesen werden (") + entry.name
                + QStringLiteral("). Es wurde nichts wiederhergestellt.\r\n\r\n") + reader.error());
            return Outcome::Failed;
        }
        doneBefore += written;
    }
    if (m_progress.show)
        m_progress.show(100, 100);
    return Outcome::Restored;
}

DatabaseRestore::Outcome DatabaseRestore::checkTables(const QString& folder) const
{
    const QStringList tables = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden);
    prompter().showWait(QStringLiteral("Die wiederhergestellte Datenbank wird geprüft"));
    DatabaseFiles::TableCheck check = DatabaseFiles::TableCheck::Sound;
    QString problem;
    for (const QString& table : tables) {
        check = DatabaseFiles::checkTable(m_session, folder + QLatin1Char('/') + table, &problem);
        if (check != DatabaseFiles::TableCheck::Sound)
            break;
    }
    prompter().hideWait();
    switch (check) {
    case DatabaseFiles::TableCheck::Sound:
        return Outcome::Restored;
    case DatabaseFiles::TableCheck::PasswordMissing:
        prompter().error(QStringLiteral("Die Datenbank in der Sicherungsdatei ist durch ein Kennwort geschützt. Ohne "
                                        "das gültige Kennwort kann sie nicht geprüft und nicht wiederhergestellt "
                                        "werden. Die Datenbank im Datenordner bleibt unverändert."));
        break;
    case DatabaseFiles::TableCheck::Damaged:
        prompter().error(QStringLiteral("Die Datenbank in der Sicherungsdatei ist beschädigt und wird nicht "
                                        "wiederhergestellt. Die Datenbank im Datenordner bleibt unverändert.\r\n\r\n")
            + problem);
        break;
    }
    return Outcome::Damaged;
}

DatabaseRestore::Outcome DatabaseRestore::putInPlace(const QString& restored)
{
    const QString dataFolder = programEnvironment().dataFolder();
    const QString current = dataFolder + m_database;
    QDir data(dataFolder);
    if (QFileInfo::exists(current)) {
        const QString stamp = m_database + QStringLiteral("_Alt_") + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmm"));
        QString aside = stamp;
        // A second restore within the same minute keeps the first old copy too.
        for (int n = 2; QFileInfo::exists(dataFolder + aside); ++n)
            aside = stamp + QLatin1Char('_') + QString::number(n);
        if (!data.rename(m_database, aside)) {
            prompter().error(QStringLiteral("Die vorhandene Datenbank \"") + m_database
                + QStringLiteral("\" kann nicht umbenannt werden; vielleicht wird sie noch benutzt. Es wurde nichts "
                                 "wiederhergestellt."));
            return Outcome::Failed;
        }
        m_oldCopy = aside;
    }
    if (!QDir().rename(restored, current)) {
        if (!m_oldCopy.isEmpty())
            data.rename(m_oldCopy, m_database);
        m_oldCopy.clear();
        prompter().error(QStringLiteral("Die Datenbank \"") + m_database
            + QStringLiteral("\" kann nicht in den Datenordner gestellt werden. Es wurde nichts wiederhergestellt."));
        return Outcome::Failed;
    }
    return Outcome::Restored;
}

void DatabaseRestore::report(bool cancelled) const
{
    Prompter::TaskDialog dialog;
    dialog.title = programEnvironment().programName;
    dialog.icon = Prompter::Icon::Information;
    if (cancelled) {
        dialog.instruction = QStringLiteral("Wiederherstellung abgebrochen");
        dialog.content = QStringLiteral(
            "Die Datensicherung wurde nicht vollständig wiederhergstellt und kann nicht verwendet werden.");
    } else {
        dialog.instruction = QStringLiteral("Wiederherstellung durchgeführt");
        dialog.content = QStringLiteral(
                             "Dateien wurden aus der ausgewählten Sicherungsdatei eingelesen und die betreffende "
                             "Datenbank im aktuellen Datenordner wiederhergestellt.<br><br>Über <i>Datei>Datenbank "
                             "auswählen</i>  können Sie jetzt die Datenbank auswählen und öffnen.<br><br>"
                             "Datenordner:<br><br>")
            + QDir::toNativeSeparators(programEnvironment().dataFolder());
    }
    prompter().taskDialog(dialog);
}
