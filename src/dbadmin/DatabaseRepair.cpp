#include "DatabaseRepair.h"

#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

DatabaseRepair::DatabaseRepair(TournamentData& data)
    : m_data(data)
{
}

CommandResult DatabaseRepair::repair(const QString& database, const std::function<void(const QString& text)>& step)
{
    const auto show = [&step](const QString& text) {
        if (step)
            step(text);
    };
    ProgramEnvironment& env = m_data.environment();
    const QString folder = env.dataFolder() + database;
    show(QString());
    // Every step writes the table anew: in a folder that takes no files none can do anything.
    if (QFileInfo::exists(joinPath(folder, ParticipantTable::fileName())) && !env.isFolderWritable(folder)) {
        return CommandResult::refused().tell(failureReport(database,
                                                 QStringLiteral("Für den Datenbankordner fehlen die Schreibrechte:<br>")
                                                     + QDir::toNativeSeparators(folder).toHtmlEscaped()),
            true);
    }
    // Each step is tried whatever the one before did: a rebuild that failed half-way may still
    // have made the table readable enough for the next one.
    show(QStringLiteral("Datenbankreparatur: Schritt 1 von 3"));
    CommandResult steps = TournamentMaintenance(m_data).rebuildTable(folder);
    // A folder without a table has nothing to repair.
    if (steps.outcome == CommandResult::Outcome::Refused)
        return steps;
    show(QStringLiteral("Datenbankreparatur: Schritt 2 von 3"));
    steps.append(TournamentMaintenance(m_data).rebuildTable(folder));
    show(QStringLiteral("Datenbankreparatur: Schritt 3 von 3"));
    steps.append(TournamentMaintenance(m_data).optimizeDatabase(folder));

    // What the steps said is told once; their errors are the reason in the report.
    CommandResult result;
    result.outcome = steps.outcome;
    QStringList reasons;
    for (const CommandResult::Notice& notice : std::as_const(steps.notices)) {
        const QString text = notice.plainText();
        if (notice.kind == CommandResult::Notice::Kind::Error) {
            if (!reasons.contains(text))
                reasons << text;
            continue;
        }
        const bool told = std::any_of(result.notices.cbegin(), result.notices.cend(),
            [&](const auto& earlier) { return earlier.kind == notice.kind && earlier.plainText() == text; });
        if (!told)
            result.notices.append(notice);
    }
    if (!result.succeeded()) {
        if (reasons.isEmpty())
            reasons << QStringLiteral("Die Datenbankdatei konnte nicht bearbeitet werden.");
        return result.tell(
            failureReport(database,
                reasons.join(QLatin1Char('\n')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
            true);
    }
    return result.tell(m_data.notice(QStringLiteral("Datenbankreparatur durchgeführt"),
        QStringLiteral("Soweit möglich, wurde die Datenbank <i>") + database.toHtmlEscaped()
            + QStringLiteral("</i> repariert und neu geordnet.<br><br>")
            + QStringLiteral("Beenden Sie jetzt das Programm und starten Sie es anschließend neu."),
        Prompter::Icon::Information));
}

Prompter::TaskDialog DatabaseRepair::failureReport(const QString& database, const QString& reason) const
{
    return m_data.notice(QStringLiteral("Datenbankreparatur fehlgeschlagen"),
        QStringLiteral("Die Datenbank <i>") + database.toHtmlEscaped()
            + QStringLiteral("</i> konnte nicht repariert werden.<br><br>") + reason
            + QStringLiteral("<br><br>Beheben Sie die Ursache und führen Sie die Reparatur erneut aus."),
        Prompter::Icon::Error);
}

CommandResult DatabaseRepair::remove(const QString& database)
{
    // Without a name the folder would be the data folder itself.
    if (database.isEmpty())
        return CommandResult::refused();
    ProgramEnvironment& env = m_data.environment();
    m_data.closeDatabase();
    const QString folder = env.dataFolder() + database;
    // Without write permission the trash could take only part of the folder; nothing is tried.
    const bool permitted = env.isFolderWritable(env.dataFolder()) && env.isFolderWritable(folder);
    if (permitted && deleteFolder(folder))
        return CommandResult::done();

    return CommandResult::failed().tell(m_data.notice(QStringLiteral("Datenbank konnte nicht gelöscht werden"),
        QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
            + QStringLiteral("</b> konnte nicht vollständig gelöscht werden,")
            + QStringLiteral("da sie gerade verwendet wird oder keine Berechtigung zum Löschen von Dateien vorhanden "
                             "sind.<br><br>")
            + QStringLiteral("Beenden Sie das Programm und löschen Sie den Datenordner im Windows-Explorer."),
        Prompter::Icon::Information));
}
