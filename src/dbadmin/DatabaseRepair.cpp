#include "DatabaseRepair.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Prompter.h"

#include <QDir>

DatabaseRepair::DatabaseRepair(TournamentData& data)
    : m_data(data)
{
}

QStringList DatabaseRepair::databases(const QString& dataFolder)
{
    const QStringList excluded{QStringLiteral("BACKUP"), QStringLiteral("PDF"), QStringLiteral("FORMULARE")};
    QStringList result;
    const QStringList folders = QDir(dataFolder).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : folders) {
        if (!name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('_'))
            && !excluded.contains(name.toUpper()))
            result << name;
    }
    return result;
}

bool DatabaseRepair::confirmRepair(const QString& database)
{
    prompter().beep();
    Prompter::TaskDialog dialog;
    dialog.title = QLatin1Char(' ') + programEnvironment().programName;
    dialog.icon = Prompter::Icon::Question;
    dialog.commandLinks = true;
    dialog.instruction = QStringLiteral("Datenbank reparieren?");
    dialog.content = QStringLiteral("<b>Datenbank: ") + database.toHtmlEscaped() + QStringLiteral("</b><br><br>")
        + QStringLiteral("Die Reparaturfunktion kann Fehler in den Datenbankdateien reparieren oder nach "
                         "Programmupdates erforderliche Änderungen vornehmen.<br><br>")
        + QStringLiteral("Sie können diese Reparaturfunktion jederzeit ausführen und beliebig oft wiederholen.<br><br>")
        + QStringLiteral("Bei großen Datenbanken kann der Vorgang einige Minuten dauern.");
    const int start = dialog.addButton(QStringLiteral("Reparaturfunktion starten"));
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    return prompter().taskDialog(dialog) == start;
}

bool DatabaseRepair::repair(const QString& database)
{
    ProgramEnvironment& env = programEnvironment();
    const QString folder = env.dataFolder() + database;
    env.showWait(QString());
    // Each step is tried whatever the one before did: a rebuild that failed half-way may still
    // have made the table readable enough for the next one.
    env.showWait(QStringLiteral("Datenbankreparatur: Schritt 1 von 3"));
    bool succeeded = m_data.rebuildTable(folder);
    env.showWait(QStringLiteral("Datenbankreparatur: Schritt 2 von 3"));
    succeeded = m_data.rebuildTable(folder) && succeeded;
    env.showWait(QStringLiteral("Datenbankreparatur: Schritt 3 von 3"));
    succeeded = m_data.optimizeDatabase(folder) && succeeded;
    env.hideWait();

    Prompter::TaskDialog report;
    report.title = env.programName;
    report.icon = Prompter::Icon::Information;
    report.instruction = QStringLiteral("Datenbankreparatur durchgeführt");
    report.content = QStringLiteral("Soweit möglich, wurde die Datenbank <i>") + database.toHtmlEscaped()
        + QStringLiteral("</i> repariert und neu geordnet.<br><br>")
        + QStringLiteral("Beenden Sie jetzt das Programm und starten Sie es anschließend neu.");
    prompter().taskDialog(report);
    return succeeded;
}

DatabaseRepair::Deletion DatabaseRepair::remove(const QString& database)
{
    ProgramEnvironment& env = programEnvironment();
    if (database.isEmpty() || !env.checkAdminPassword())
        return Deletion::NotConfirmed;
    Prompter::TaskDialog question;
    question.title = env.programName;
    question.icon = Prompter::Icon::Question;
    question.instruction = QStringLiteral("Datenbank löschen?");
    question.content = QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
        + QStringLiteral("</b> wird komplett gelöscht.<br><br>")
        + QStringLiteral("(Dieser Vorgang kann nicht rückgängig gemacht werden.)");
    const int confirm = question.addButton(QStringLiteral("Datenbank löschen"));
    question.defaultButton = question.addButton(QStringLiteral("Abbrechen"));
    if (prompter().taskDialog(question) != confirm)
        return Deletion::NotConfirmed;

    m_data.closeDatabase();
    const QString folder = env.dataFolder() + database;
    // Without write permission the trash could take only part of the folder; nothing is tried.
    const bool permitted = env.isFolderWritable(env.dataFolder()) && env.isFolderWritable(folder);
    if (permitted && deleteFolder(folder))
        return Deletion::Deleted;

    Prompter::TaskDialog failure;
    failure.title = env.programName;
    failure.icon = Prompter::Icon::Information;
    failure.instruction = QStringLiteral("Datenbank konnte nicht gelöscht werden");
    failure.content = QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
        + QStringLiteral("</b> konnte nicht vollständig gelöscht werden,")
        + QStringLiteral("da sie gerade verwendet wird oder keine Berechtigung zum Löschen von Dateien vorhanden "
                         "sind.<br><br>")
        + QStringLiteral("Beenden Sie das Programm und löschen Sie den Datenordner im Windows-Explorer.");
    prompter().taskDialog(failure);
    return Deletion::Failed;
}
