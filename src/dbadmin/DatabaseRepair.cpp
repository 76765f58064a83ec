#include "DatabaseRepair.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Files.h"
#include "platform/Prompter.h"

namespace {
// Asks with `confirm` and "Abbrechen", the latter the default; true for `confirm`.
bool confirmed(Prompter::TaskDialog question, const QString& confirm)
{
    const int confirmButton = question.addButton(confirm);
    question.defaultButton = question.addButton(QStringLiteral("Abbrechen"));
    return prompter().taskDialog(question) == confirmButton;
}
} // namespace

DatabaseRepair::DatabaseRepair(TournamentData& data)
    : m_data(data)
{
}

QStringList DatabaseRepair::databases(const QString& dataFolder)
{
    QStringList result = ProgramEnvironment::databaseFolders(dataFolder);
    result.removeIf([](const QString& name) { return name.startsWith(QLatin1Char('_')); });
    return result;
}

bool DatabaseRepair::confirmRepair(const QString& database)
{
    prompter().beep();
    Prompter::TaskDialog dialog = TournamentData::notice(QStringLiteral("Datenbank reparieren?"),
        QStringLiteral("<b>Datenbank: ") + database.toHtmlEscaped() + QStringLiteral("</b><br><br>")
            + QStringLiteral("Die Reparaturfunktion kann Fehler in den Datenbankdateien reparieren oder nach "
                             "Programmupdates erforderliche Änderungen vornehmen.<br><br>")
            + QStringLiteral("Sie können diese Reparaturfunktion jederzeit ausführen und beliebig oft wiederholen.<br><br>")
            + QStringLiteral("Bei großen Datenbanken kann der Vorgang einige Minuten dauern."),
        Prompter::Icon::Question);
    dialog.title.prepend(QLatin1Char(' '));
    dialog.commandLinks = true;
    return confirmed(dialog, QStringLiteral("Reparaturfunktion starten"));
}

bool DatabaseRepair::repair(const QString& database)
{
    ProgramEnvironment& env = programEnvironment();
    const QString folder = env.dataFolder() + database;
    prompter().showWait(QString());
    // Each step is tried whatever the one before did: a rebuild that failed half-way may still
    // have made the table readable enough for the next one.
    prompter().showWait(QStringLiteral("Datenbankreparatur: Schritt 1 von 3"));
    bool succeeded = prompter().passes(m_data.rebuildTable(folder));
    prompter().showWait(QStringLiteral("Datenbankreparatur: Schritt 2 von 3"));
    succeeded = prompter().passes(m_data.rebuildTable(folder)) && succeeded;
    prompter().showWait(QStringLiteral("Datenbankreparatur: Schritt 3 von 3"));
    succeeded = prompter().passes(m_data.optimizeDatabase(folder)) && succeeded;
    prompter().hideWait();

    prompter().taskDialog(TournamentData::notice(QStringLiteral("Datenbankreparatur durchgeführt"),
        QStringLiteral("Soweit möglich, wurde die Datenbank <i>") + database.toHtmlEscaped()
            + QStringLiteral("</i> repariert und neu geordnet.<br><br>")
            + QStringLiteral("Beenden Sie jetzt das Programm und starten Sie es anschließend neu."),
        Prompter::Icon::Information));
    return succeeded;
}

DatabaseRepair::Deletion DatabaseRepair::remove(const QString& database)
{
    ProgramEnvironment& env = programEnvironment();
    if (database.isEmpty() || !prompter().passes(env.checkAdminPassword()))
        return Deletion::NotConfirmed;
    const Prompter::TaskDialog question = TournamentData::notice(QStringLiteral("Datenbank löschen?"),
        QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
            + QStringLiteral("</b> wird komplett gelöscht.<br><br>")
            + QStringLiteral("(Dieser Vorgang kann nicht rückgängig gemacht werden.)"),
        Prompter::Icon::Question);
    if (!confirmed(question, QStringLiteral("Datenbank löschen")))
        return Deletion::NotConfirmed;

    m_data.closeDatabase();
    const QString folder = env.dataFolder() + database;
    // Without write permission the trash could take only part of the folder; nothing is tried.
    const bool permitted = env.isFolderWritable(env.dataFolder()) && env.isFolderWritable(folder);
    if (permitted && deleteFolder(folder))
        return Deletion::Deleted;

    prompter().taskDialog(TournamentData::notice(QStringLiteral("Datenbank konnte nicht gelöscht werden"),
        QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
            + QStringLiteral("</b> konnte nicht vollständig gelöscht werden,")
            + QStringLiteral("da sie gerade verwendet wird oder keine Berechtigung zum Löschen von Dateien vorhanden "
                             "sind.<br><br>")
            + QStringLiteral("Beenden Sie das Programm und löschen Sie den Datenordner im Windows-Explorer."),
        Prompter::Icon::Information));
    return Deletion::Failed;
}
