#include "DatabaseRestore.h"

#include "data/DatabaseFiles.h"
#include "data/ParticipantTable.h"
#include "dbadmin/RestoreEntryRules.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// What a restore's journal names: the database put in place and where the one it replaces went.
const QString journalDatabase = QStringLiteral("datenbank");
const QString journalAside = QStringLiteral("alt");

QString notUsable()
{
    return QStringLiteral("Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.");
}

int percent(qint64 done, qint64 total)
{
    // An empty file or archive counts as complete, which also avoids dividing by zero. The product
    // is formed in 64 bits before the cast: 512 of 2048 gives 25.
    return total > 0 ? int(done * 100 / total) : 100;
}

QString noWorkFolder()
{
    return QStringLiteral("Im Datenordner kann kein Arbeitsordner angelegt werden. Es wurde nichts wiederhergestellt.");
}

CommandResult::Outcome commandOutcome(DatabaseRestore::Outcome outcome)
{
    switch (outcome) {
    case DatabaseRestore::Outcome::Restored:
        return CommandResult::Outcome::Done;
    case DatabaseRestore::Outcome::Declined:
    case DatabaseRestore::Outcome::Cancelled:
        return CommandResult::Outcome::Cancelled;
    case DatabaseRestore::Outcome::NotUsable:
    case DatabaseRestore::Outcome::WrongComment:
    case DatabaseRestore::Outcome::Refused:
    case DatabaseRestore::Outcome::Damaged:
    case DatabaseRestore::Outcome::Foreign:
        return CommandResult::Outcome::Refused;
    case DatabaseRestore::Outcome::Failed:
        break;
    }
    return CommandResult::Outcome::Failed;
}
} // namespace

DatabaseRestore::Confirmation DatabaseRestore::given()
{
    // Agrees to whatever file and database it is asked about, so a restore using it goes straight
    // on to the comment check.
    return [](const QString&, const QString&) { return true; };
}

DatabaseRestore::DatabaseRestore(Session& session, const ProgramEnvironment& environment, ArchiveProgress progress)
    : m_session(session)
    , m_environment(environment)
    , m_progress(std::move(progress))
{
}

DatabaseRestore::Result DatabaseRestore::run(const QString& file, const Confirmation& confirmation)
{
    m_database.clear();
    m_oldCopy.clear();
    m_report = {};
    Result result;
    result.outcome = QFileInfo(file).suffix().toUpper() == QLatin1String("BKP") ? restoreEngineBackup(file)
                                                                                : restoreArchive(file, confirmation);
    // The open tournament of a server stays as it was: whoever restored it may think otherwise.
    if (result.outcome == Outcome::Restored && m_environment.run.onServer)
        m_report.tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Das Turnier \"") + m_database
                + QStringLiteral("\" wurde im Datenordner wiederhergestellt. Das geöffnete Turnier \"")
                + m_environment.run.databaseName
                + QStringLiteral("\" auf dem Server bleibt, wie es war; mit \"Datei > Auf Server übertragen...\" "
                                 "kommt das wiederhergestellte unter einem neuen Namen auf den Server."));
    result.report = m_report;
    result.report.outcome = commandOutcome(result.outcome);
    return result;
}

// An engine backup takes the archive's way: its tables are written aside, checked, and put in
// place of the database they replace, which is moved aside.
DatabaseRestore::Outcome DatabaseRestore::restoreEngineBackup(const QString& file)
{
    const std::optional<QString> database = DatabaseFiles::engineBackupDatabase(m_session, file);
    if (!database) {
        m_report.tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Die ausgewählte Datensicherung enthält keine verwendbaren Daten"));
        return Outcome::Failed;
    }
    m_database = *database;
    WorkFolder work(m_environment.dataFolder(), workKind());
    if (!work.isValid())
        return fail(Outcome::Failed, noWorkFolder());
    if (m_progress.step)
        m_progress.step(QStringLiteral("Wiederherstellung der Datenbank"));
    const QString restored = work.filePath(m_database);
    QString error;
    if (!QDir().mkpath(restored) || !DatabaseFiles::restoreEngineBackup(m_session, file, restored, &error)) {
        m_report.tell(
            CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Wiederherstellen der Datenbank"));
        return Outcome::Failed;
    }
    Outcome outcome = checkTables(restored);
    if (outcome == Outcome::Restored)
        outcome = putInPlace(work, restored);
    if (outcome == Outcome::Restored)
        m_report.tell(reportDialog(false));
    return outcome;
}

DatabaseRestore::Outcome DatabaseRestore::restoreArchive(const QString& file, const Confirmation& confirmation)
{
    const ProgramEnvironment& env = m_environment;
    ZipReader reader(file);
    // The database is the folder of the first entry.
    const QString first = reader.isOpen() && reader.count() > 0 ? reader.entry(0).name : QString();
    m_database = first.contains(QLatin1Char('/')) ? first.section(QLatin1Char('/'), 0, 0) : QString();
    if (m_database.isEmpty() || !ProgramEnvironment::databaseNameProblem(m_database).isEmpty()) {
        m_database.clear();
        m_report.tell(CommandResult::Notice::Kind::Message, notUsable());
        return Outcome::NotUsable;
    }
    if (!confirmation(file, m_database))
        return Outcome::Declined;
    if (reader.comment() != env.programId) {
        Prompter::TaskDialog dialog;
        dialog.title = QStringLiteral("Hinweis");
        dialog.instruction = QStringLiteral("Zurückholen nicht möglich");
        dialog.content = QStringLiteral("Die ausgewählte Sicherungsdatei enthält keine gültigen Daten, oder wurde mit "
                                        "einer anderen Programmversion erstellt.");
        dialog.icon = Prompter::Icon::Information;
        m_report.tell(dialog);
        return Outcome::WrongComment;
    }
    if (const Outcome checked = checkEntries(reader); checked != Outcome::Restored)
        return checked;

    // Inside the data folder, so that the final rename stays on one volume; the leading dot keeps
    // the name apart from every database name.
    WorkFolder work(env.dataFolder(), workKind());
    if (!work.isValid())
        return fail(Outcome::Failed, noWorkFolder());
    Outcome outcome = extract(reader, work.path());
    if (outcome == Outcome::Restored)
        outcome = checkTables(work.filePath(m_database));
    if (outcome == Outcome::Restored)
        outcome = putInPlace(work, work.filePath(m_database));
    if (outcome == Outcome::Restored || outcome == Outcome::Cancelled)
        m_report.tell(reportDialog(outcome == Outcome::Cancelled));
    return outcome;
}

DatabaseRestore::Outcome DatabaseRestore::fail(Outcome outcome, const QString& error)
{
    m_report.tell(CommandResult::Notice::Kind::Error, error);
    return outcome;
}

DatabaseRestore::Outcome DatabaseRestore::checkEntries(ZipReader& reader)
{
    if (const QString problem = RestoreEntryRules::countProblem(reader.count()); !problem.isEmpty())
        return fail(Outcome::Refused, problem);
    qint64 total = 0;
    for (int i = 0; i < reader.count(); ++i) {
        const ZipReader::Entry entry = reader.entry(i);
        if (const QString problem = RestoreEntryRules::entryProblem(entry.name, m_database, entry.symbolicLink);
            !problem.isEmpty())
            return fail(Outcome::Refused,
                QStringLiteral("Die ausgewählte Sicherungsdatei enthält einen unzulässigen Eintrag (") + problem
                    + QStringLiteral(") und wird nicht wiederhergestellt:\r\n\r\n") + entry.name);
        total += std::max<qint64>(entry.size, 0);
        if (RestoreEntryRules::isImplausible(entry.size, entry.compressedSize))
            return fail(Outcome::Refused,
                QStringLiteral("Die ausgewählte Sicherungsdatei ist ungewöhnlich groß oder ungewöhnlich stark gepackt "
                               "und wird nicht wiederhergestellt."));
    }
    if (const QString problem
        = RestoreEntryRules::sizeProblem(total, RestoreEntryRules::availableSpace(m_environment.dataFolder()));
        !problem.isEmpty())
        return fail(Outcome::Refused, problem);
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
        QFile output;
        if (!target.mkpath(folderEntry ? entry.name : QFileInfo(entry.name).path())
            || (!folderEntry && !WorkFolder::createPrivateFile(path, output)))
            return fail(Outcome::Failed,
                QStringLiteral("Die Datei %1 kann nicht angelegt werden. Es wurde nichts wiederhergestellt.")
                    .arg(QDir::toNativeSeparators(path)));
        if (folderEntry)
            continue;
        qint64 written = 0;
        bool cancelled = false;
        bool tooLong = false;
        bool writeFailed = false;
        const bool read = reader.read(i, [&](QByteArrayView piece) {
            written += piece.size();
            // More than the entry declared is no backup of ours.
            if (written > entry.size) {
                tooLong = true;
                return false;
            }
            if (output.write(piece.data(), piece.size()) != piece.size()) {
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
        // A full disk or a write-protected folder is no fault of the archive.
        if (writeFailed || (read && !tooLong && written == entry.size && !output.flush()))
            return fail(Outcome::Failed,
                withSystemMessage(QStringLiteral("Die Datei %1 kann nicht geschrieben werden, vielleicht ist der "
                                                 "Datenträger voll. Es wurde nichts wiederhergestellt")
                                      .arg(QDir::toNativeSeparators(path)),
                    output.errorString()));
        if (!read || tooLong || written != entry.size)
            return fail(Outcome::Failed,
                QStringLiteral("Die Sicherungsdatei kann nicht vollständig gelesen werden (") + entry.name
                    + QStringLiteral("). Es wurde nichts wiederhergestellt.\r\n\r\n") + reader.error());
        doneBefore += written;
    }
    if (m_progress.show)
        m_progress.show(100, 100);
    return Outcome::Restored;
}

DatabaseRestore::Outcome DatabaseRestore::checkTables(const QString& folder)
{
    if (m_progress.step)
        m_progress.step(QStringLiteral("Die wiederhergestellte Datenbank wird geprüft"));
    QString problem;
    QString checked = ParticipantTable::fileName();
    DatabaseFiles::TableCheck check = DatabaseFiles::checkParticipantTable(m_session, folder, &problem);
    // Other tables of the folder must be what their names say, too.
    const QStringList tables = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden);
    for (const QString& table : tables) {
        if (check != DatabaseFiles::TableCheck::Sound)
            break;
        if (table == ParticipantTable::fileName())
            continue;
        checked = table;
        check = DatabaseFiles::checkTable(m_session, folder + QLatin1Char('/') + table, &problem);
    }
    switch (check) {
    case DatabaseFiles::TableCheck::Sound:
        break;
    case DatabaseFiles::TableCheck::Missing:
        return fail(Outcome::NotUsable,
            QStringLiteral("Die Datenbank \"") + m_database
                + QStringLiteral("\" in der Sicherungsdatei enthält keine Turniertabelle (") + checked
                + QStringLiteral(") und wird nicht wiederhergestellt. Die Datenbank im Datenordner bleibt "
                                 "unverändert."));
    case DatabaseFiles::TableCheck::Foreign:
        return fail(Outcome::Foreign,
            QStringLiteral("Die Datei \"") + checked
                + QStringLiteral("\" in der Sicherungsdatei ist keine Turniertabelle von ") + m_environment.programName
                + QStringLiteral(", vielleicht die Tabelle eines älteren Programms. Die Sicherungsdatei wird nicht "
                                 "wiederhergestellt; die Datenbank im Datenordner bleibt unverändert."));
    case DatabaseFiles::TableCheck::PasswordMissing:
        return fail(Outcome::Damaged,
            QStringLiteral("Die Datenbank \"") + m_database
                + QStringLiteral("\" in der Sicherungsdatei ist durch ein Kennwort geschützt. Ohne das gültige "
                                 "Kennwort kann sie nicht geprüft und nicht wiederhergestellt werden. Die Datenbank "
                                 "im Datenordner bleibt unverändert."));
    case DatabaseFiles::TableCheck::Damaged:
        return fail(Outcome::Damaged,
            QStringLiteral("Die Datenbank in der Sicherungsdatei ist beschädigt und wird nicht wiederhergestellt. Die "
                           "Datenbank im Datenordner bleibt unverändert.\r\n\r\n")
                + problem);
    }
    return Outcome::Restored;
}

// Two renames: the database there moves aside, the restored one takes its name. The journal,
// written before the first, lets the next run finish what a kill between them left.
DatabaseRestore::Outcome DatabaseRestore::putInPlace(WorkFolder& work, const QString& restored)
{
    const QString dataFolder = m_environment.dataFolder();
    const QString current = dataFolder + m_database;
    QDir data(dataFolder);
    WorkFolder::releaseFiles(restored);
    QString aside;
    if (QFileInfo::exists(current)) {
        const QString stamp = m_database + QStringLiteral("_Alt_") + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmm"));
        aside = stamp;
        // A second restore within the same minute keeps the first old copy too.
        for (int n = 2; QFileInfo::exists(dataFolder + aside); ++n)
            aside = stamp + QLatin1Char('_') + QString::number(n);
    }
    if (!work.writeJournal({{journalDatabase, m_database}, {journalAside, aside}}))
        return fail(Outcome::Failed, noWorkFolder());
    if (!aside.isEmpty() && !data.rename(m_database, aside)) {
        work.removeJournal();
        return fail(Outcome::Failed,
            QStringLiteral("Die vorhandene Datenbank \"") + m_database
                + QStringLiteral("\" kann nicht umbenannt werden; vielleicht wird sie noch benutzt. Es wurde "
                                 "nichts wiederhergestellt."));
    }
    m_oldCopy = aside;
    if (!QDir().rename(restored, current)) {
        if (!m_oldCopy.isEmpty())
            data.rename(m_oldCopy, m_database);
        m_oldCopy.clear();
        work.removeJournal();
        return fail(Outcome::Failed,
            QStringLiteral("Die Datenbank \"") + m_database
                + QStringLiteral("\" kann nicht in den Datenordner gestellt werden. Es wurde nichts "
                                 "wiederhergestellt."));
    }
    work.removeJournal();
    return Outcome::Restored;
}

QString DatabaseRestore::finishInterrupted(const QString& dataFolder, const QString& workFolder)
{
    const QMap<QString, QString> journal = WorkFolder::journal(workFolder);
    const QString database = journal.value(journalDatabase);
    // Without a journal the restore had not begun to change the data folder: it is dropped.
    if (database.isEmpty() || !ProgramEnvironment::databaseNameProblem(database).isEmpty())
        return {};
    const QString aside = journal.value(journalAside);
    const QString restored = QDir(workFolder).filePath(database);
    QDir data(dataFolder);
    if (!QFileInfo(restored).isDir())
        return {};
    if (!aside.isEmpty() && !ProgramEnvironment::databaseNameProblem(aside).isEmpty())
        return {};
    if (!aside.isEmpty() && data.exists(database) && !data.exists(aside) && !data.rename(database, aside))
        return {};
    if (data.exists(database) || !QDir().rename(restored, dataFolder + database))
        return {};
    return database;
}

Prompter::TaskDialog DatabaseRestore::reportDialog(bool cancelled) const
{
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    dialog.icon = Prompter::Icon::Information;
    // Used only for a cancelled or a completed restore. When cancelled, the extracted part goes
    // away with the work folder and the present database was never touched.
    if (cancelled) {
        dialog.instruction = QStringLiteral("Wiederherstellung abgebrochen");
        dialog.content = QStringLiteral(
            "Die Datensicherung wurde nicht vollständig wiederhergstellt und kann nicht verwendet werden.");
    } else {
        dialog.instruction = QStringLiteral("Wiederherstellung durchgeführt");
        dialog.content
            = QStringLiteral("Dateien wurden aus der ausgewählten Sicherungsdatei eingelesen und die betreffende "
                             "Datenbank im aktuellen Datenordner wiederhergestellt.<br><br>Über <i>Datei>Turnier "
                             "auswählen</i>  können Sie jetzt die Datenbank auswählen und öffnen.<br><br>"
                             "Datenordner:<br><br>")
            + QDir::toNativeSeparators(m_environment.dataFolder());
    }
    return dialog;
}
