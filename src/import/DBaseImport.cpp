#include "DBaseImport.h"

#include "data/DatabaseStatus.h"
#include "data/ParticipantMerge.h"
#include "data/TournamentData.h"
#include "import/PupilRecord.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace {
ParticipantMerge::Participant asParticipant(const PupilRecord& pupil)
{
    ParticipantMerge::Participant participant {pupil.name, pupil.firstName, pupil.className, pupil.sex, {}};
    if (pupil.birthDate.isValid())
        participant.birthYear = pupil.birthDate.year();
    return participant;
}
} // namespace

DBaseImport::DBaseImport(TournamentData& data)
    : m_data(data)
{
}

QStringList DBaseImport::defaultFolders()
{
    return {QStringLiteral("c:/sibank"), QStringLiteral("d:/sibank"), QStringLiteral("c:/sibwin/adressen"),
        QStringLiteral("d:/sibwin/adressen"), QStringLiteral("c:/Programme/Lusd2000"),
        QStringLiteral("d:/Programme/Lusd2000")};
}

QString DBaseImport::defaultFolder(const std::function<bool(const QString& folder)>& exists)
{
    QString found;
    for (const QString& folder : defaultFolders()) {
        if (exists(folder))
            found = folder;
    }
    return found;
}

void DBaseImport::showOtherProgramsNotice()
{
    prompter().message(QStringLiteral(
        "Datenübernahme aus anderen KWS-Programmen:\r\rExportieren Sie in anderen KWS-Programmen die Schülerdaten in "
        "eine dBase-Datei (Extras>Datenexport).\rDiese Datei können Sie anschließend in Pedalo einlesen "
        "(Extras>Datenimport aus dBase-Datei)"));
}

QString DBaseImport::summary(const Counters& counters)
{
    return QStringLiteral("Datenimport abgeschlossen:\r\n\r\n") + QString::number(counters.inserted)
        + QStringLiteral("  Datensätze eingefügt\r\n") + QString::number(counters.updated)
        + QStringLiteral("  Datensätze aktualisiert\r\n") + QString::number(counters.skipped)
        + QStringLiteral("  unbrauchbare Datensätze ausgelassen\r\n");
}

QString DBaseImport::skippedLine(const SkippedRecord& skipped)
{
    QString line = QStringLiteral("Datensatz %1").arg(skipped.record);
    QStringList known;
    for (const QString& text : {skipped.name, skipped.firstName})
        if (!text.isEmpty())
            known << text;
    if (!skipped.className.isEmpty())
        known << QStringLiteral("Klasse ") + skipped.className;
    if (!known.isEmpty())
        line += QStringLiteral(" (") + known.join(QStringLiteral(", ")) + QLatin1Char(')');
    return line + QStringLiteral(": ") + skipped.reason;
}

QStringList DBaseImport::skippedLines() const
{
    QStringList lines;
    lines.reserve(m_skipped.size());
    for (const SkippedRecord& skipped : m_skipped)
        lines << skippedLine(skipped);
    return lines;
}

bool DBaseImport::readData(const QString& file, const QString& classFilter, bool deleteExisting)
{
    m_completed = false;
    // Asked before anything is deleted, so that a cancel leaves the database as it was.
    const std::optional<DBaseReader::CodePage> codePage
        = m_hooks.askCodePage ? m_hooks.askCodePage() : DBaseReader::CodePage::Oem;
    if (!codePage)
        return false;
    DataSource& source = m_data.participants().dataSource();
    source.disableControls();
    bool changed = false;
    // A file that cannot be read as a dBase file deletes nothing; the import below says why.
    const bool readable = DBaseReader().open(file, DBaseReader::CodePage::Oem);
    if (readable && deleteExisting
        && prompter().question(QStringLiteral("Möchten Sie alle bereits in Kartothek vorhandenen Daten vor dem "
                                              "Einlesen wirklich löschen?"),
            QStringLiteral("Kartothek"), Prompter::Answer::No, true, Prompter::Icon::Question))
        changed = m_data.emptyDatabase();
    m_data.openDatabase(false);
    if (databaseStatus().isOpen && QFileInfo::exists(file)) {
        m_completed = importFile(file, classFilter, *codePage);
        changed = true;
    }

    m_data.closeDatabase();
    m_data.openDatabase(false);
    source.enableControls();
    m_data.moveToFirstParticipant();
    prompter().beep();
    prompter().message(summary(m_counters));
    return changed;
}

bool DBaseImport::importFile(const QString& file, const QString& classFilter, DBaseReader::CodePage codePage)
{
    BusyCursor busy;
    m_counters = {};
    m_skipped.clear();
    DBaseReader reader;
    if (!reader.open(file, codePage)) {
        // A file refused as a whole writes nothing; what is wrong with it tells the user what to fix.
        prompter().message(importFailed() + QStringLiteral("\r\n\r\n") + reader.errorString());
        return false;
    }
    if (m_hooks.progressStart)
        m_hooks.progressStart(reader.recordCount());
    const bool completed = importRecords(reader, classFilter);
    if (m_hooks.progressEnd)
        m_hooks.progressEnd();
    if (!completed)
        prompter().message(importFailed());
    return completed;
}

bool DBaseImport::importRecords(DBaseReader& reader, const QString& classFilter)
{
    ParticipantMerge merge(m_data);
    bool completed = merge.start(reader.recordCount());
    if (completed) {
        const PupilRecord::Sources sources = PupilRecord::findSources(reader);
        PupilRecord pupil;
        for (int row = 0; row < reader.recordCount(); ++row) {
            const std::optional<QStringList> values = reader.readRecord(row);
            if (!values) {
                // One record that cannot be read says nothing about the ones after it.
                skip(row, PupilRecord(), QStringLiteral("Datensatz nicht lesbar"));
            } else {
                pupil.reset();
                pupil.fill(*values, sources);
                const ParticipantMerge::Participant participant = asParticipant(pupil);
                QString reason = skipReason(pupil, classFilter);
                // A text longer than its field would be cut.
                if (reason.isEmpty())
                    reason = merge.lengthProblem(participant);
                if (!reason.isEmpty()) {
                    skip(row, pupil, reason);
                } else if (!merge.save(participant)) {
                    completed = false;
                    break;
                }
            }
            if (m_hooks.progress)
                m_hooks.progress(row + 1);
        }
    }
    // What was saved before a fault stays.
    completed = merge.finish() && completed;
    m_counters.inserted = merge.inserted();
    m_counters.updated = merge.updated();
    return completed;
}

QString DBaseImport::skipReason(const PupilRecord& pupil, const QString& classFilter)
{
    if (classFilter != allClasses() && pupil.className != classFilter)
        return QStringLiteral("nicht in der gewählten Klasse");
    if (pupil.name.isEmpty())
        return QStringLiteral("ohne Name");
    if (pupil.firstName.isEmpty())
        return QStringLiteral("ohne Vorname");
    return {};
}

void DBaseImport::skip(int row, const PupilRecord& pupil, const QString& reason)
{
    ++m_counters.skipped;
    m_skipped.append({row + 1, pupil.name, pupil.firstName, pupil.className, reason});
}
