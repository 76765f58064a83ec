#include "DatabaseRestore.h"

#include "data/DatabaseFiles.h"
#include "dbadmin/RestoreEntryRules.h"
#include "dbadmin/ZipReader.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"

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
    if (QFileInfo(file).suffix().toUpper() == QLatin1String("BKP")) {
        result.report
            = DatabaseFiles::restoreEngineBackup(m_session, file, m_environment.dataFolder(), m_progress.step);
        result.outcome = result.report.succeeded() ? Outcome::Restored : Outcome::Failed;
        return result;
    }
    result.outcome = restoreArchive(file, confirmation);
    result.report = m_report;
    result.report.outcome = commandOutcome(result.outcome);
    return result;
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
    QTemporaryDir work(env.dataFolder() + QStringLiteral(".Wiederherstellung-XXXXXX"));
    if (!work.isValid())
        return fail(Outcome::Failed, QStringLiteral("Im Datenordner kann kein Arbeitsordner angelegt werden. Es wurde "
                                                    "nichts wiederhergestellt."));
    Outcome outcome = extract(reader, work.path());
    if (outcome == Outcome::Restored)
        outcome = checkTables(work.path() + QLatin1Char('/') + m_database);
    if (outcome == Outcome::Restored)
        outcome = putInPlace(work.path() + QLatin1Char('/') + m_database);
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
        QFile output(path);
        if (!target.mkpath(folderEntry ? entry.name : QFileInfo(entry.name).path())
            || (!folderEntry && !output.open(QIODevice::WriteOnly)))
            return fail(Outcome::Failed,
                QStringLiteral("Die Datei %1 kann nicht angelegt werden. Es wurde nichts wiederhergestellt.")
                    .arg(QDir::toNativeSeparators(path)));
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
        if (!read || writeFailed || written != entry.size || !output.flush())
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
    const QStringList tables = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden);
    if (m_progress.step)
        m_progress.step(QStringLiteral("Die wiederhergestellte Datenbank wird geprüft"));
    DatabaseFiles::TableCheck check = DatabaseFiles::TableCheck::Sound;
    QString problem;
    QString checked;
    for (const QString& table : tables) {
        checked = table;
        check = DatabaseFiles::checkTable(m_session, folder + QLatin1Char('/') + table, &problem);
        if (check != DatabaseFiles::TableCheck::Sound)
            break;
    }
    switch (check) {
    case DatabaseFiles::TableCheck::Sound:
        break;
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

DatabaseRestore::Outcome DatabaseRestore::putInPlace(const QString& restored)
{
    const QString dataFolder = m_environment.dataFolder();
    const QString current = dataFolder + m_database;
    QDir data(dataFolder);
    if (QFileInfo::exists(current)) {
        const QString stamp = m_database + QStringLiteral("_Alt_") + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmm"));
        QString aside = stamp;
        // A second restore within the same minute keeps the first old copy too.
        for (int n = 2; QFileInfo::exists(dataFolder + aside); ++n)
            aside = stamp + QLatin1Char('_') + QString::number(n);
        if (!data.rename(m_database, aside))
            return fail(Outcome::Failed,
                QStringLiteral("Die vorhandene Datenbank \"") + m_database
                    + QStringLiteral("\" kann nicht umbenannt werden; vielleicht wird sie noch benutzt. Es wurde "
                                     "nichts wiederhergestellt."));
        m_oldCopy = aside;
    }
    if (!QDir().rename(restored, current)) {
        if (!m_oldCopy.isEmpty())
            data.rename(m_oldCopy, m_database);
        m_oldCopy.clear();
        return fail(Outcome::Failed,
            QStringLiteral("Die Datenbank \"") + m_database
                + QStringLiteral("\" kann nicht in den Datenordner gestellt werden. Es wurde nichts "
                                 "wiederhergestellt."));
    }
    return Outcome::Restored;
}

Prompter::TaskDialog DatabaseRestore::reportDialog(bool cancelled) const
{
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    dialog.icon = Prompter::Icon::Information;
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
