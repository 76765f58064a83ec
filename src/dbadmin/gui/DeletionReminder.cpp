#include "DeletionReminder.h"

#include "data/TournamentData.h"
#include "dbadmin/gui/BackupWindowCommands.h"
#include "dbadmin/gui/RepairPage.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

DeletionReminder::DeletionReminder(TournamentData& data, Prompter& prompter)
    : m_data(data)
    , m_prompter(prompter)
{
}

void DeletionReminder::remindOfAll()
{
    for (const DataProtection::Overdue& overdue :
        DataProtection::overdueTournaments(m_data.environment().dataFolder(), Clock::today()))
        offer(overdue);
    // Of the server's tournaments, a station names the one it works with: the others are for
    // whoever opens them, not for every station at every start.
    if (m_data.environment().run.onServer)
        remindOfOpenTournament();
}

void DeletionReminder::remindOfOpenTournament()
{
    if (!m_data.isOpen() || !m_data.settings().isOverdue(Clock::today()))
        return;
    Overdue open = openTournament();
    open.deletionDate = m_data.settings().effectiveDeletionDate();
    offer(open);
}

void DeletionReminder::offer(const Overdue& overdue)
{
    Prompter::TaskDialog notice = DataProtection(m_data).overdueNotice({overdue});
    notice.commandLinks = true;
    const int anonymiseChoice = notice.addButton(
        anonymiseButton(), QStringLiteral("Namen entfernen, Ergebnisse für Listen und Statistik behalten"));
    const int deleteChoice = notice.addButton(deleteButton(), QStringLiteral("das ganze Turnier löschen"));
    const int newDateChoice
        = notice.addButton(newDateButton(), QStringLiteral("die Schülerdaten werden noch gebraucht"));
    notice.defaultButton = notice.addButton(laterButton(), QStringLiteral("beim nächsten Start wieder erinnern"));
    const int choice = m_prompter.taskDialog(notice);
    if (choice == anonymiseChoice)
        anonymise(overdue);
    else if (choice == deleteChoice)
        remove(overdue);
    else if (choice == newDateChoice)
        postpone(overdue);
}

DataProtection::Overdue DeletionReminder::openTournament() const
{
    const ProgramEnvironment& env = m_data.environment();
    if (!m_data.isOpen())
        return {};
    return {env.run.databaseName, {}, env.run.onServer ? Place::Server : Place::DataFolder};
}

void DeletionReminder::reopen(const Overdue& tournament)
{
    ProgramEnvironment& env = m_data.environment();
    if (tournament.database.isEmpty() || m_data.isOpen())
        return;
    if (tournament.place == Place::DataFolder && !QFileInfo::exists(env.dataFolder() + tournament.database))
        return;
    env.run.databaseName = tournament.database;
    m_prompter.show(m_data.openDatabase(false));
}

bool DeletionReminder::backUpFirst(const Overdue& overdue)
{
    const QString& database = overdue.database;
    Prompter::TaskDialog question = m_data.notice(QStringLiteral("Vorher eine Sicherungsdatei anlegen?"),
        QStringLiteral("Das Anonymisieren des Turniers <b>") + database.toHtmlEscaped()
            + QStringLiteral("</b> kann nicht rückgängig gemacht werden. Eine Sicherungsdatei enthält die Namen "
                             "weiter; löschen Sie sie, sobald sie nicht mehr gebraucht wird."),
        Prompter::Icon::Question);
    question.commandLinks = true;
    const int backUp = question.addButton(QStringLiteral("Sicherungsdatei anlegen und anonymisieren"));
    const int without = question.addButton(QStringLiteral("Ohne Sicherung anonymisieren"));
    question.defaultButton = question.addButton(QStringLiteral("Abbrechen"));
    const int answer = m_prompter.taskDialog(question);
    if (answer == without)
        return true;
    if (answer != backUp)
        return false;
    const BackupWindowCommands commands(m_prompter);
    const QString archive = commands.chooseArchive(m_data.environment(), database);
    if (archive.isEmpty())
        return false;
    // The backup takes the run's place: for the while of it, the place of the tournament reminded
    // of, so that a folder and a server tournament of the same name are never taken for each other.
    // Nothing is open meanwhile.
    const QScopedValueRollback<bool> place(m_data.environment().run.onServer, overdue.place == Place::Server);
    return commands.backUp(m_data, {}, database, archive).outcome == BackupArchive::Outcome::Written;
}

void DeletionReminder::anonymise(const Overdue& overdue)
{
    if (!m_prompter.passes(m_data.environment().access.checkAdminPassword()))
        return;
    // The table is rewritten with no connection of this program to it; what was open opens again.
    const Overdue wasOpen = openTournament();
    m_data.closeDatabase();
    if (backUpFirst(overdue)) {
        CommandResult result;
        {
            const BusyCursor busy(m_prompter);
            result = DataProtection(m_data).anonymise(overdue.database, overdue.place, Clock::today());
        }
        m_prompter.show(result);
        if (result.succeeded())
            offerToDeleteBackups(overdue.database);
    }
    reopen(wasOpen);
}

void DeletionReminder::remove(const Overdue& overdue)
{
    Overdue wasOpen = openTournament();
    const CommandResult result = overdue.place == Place::Server
        ? RepairPage::deleteServerTournament(m_data, m_prompter, overdue.database)
        : RepairPage::deleteDatabase(m_data, m_prompter, overdue.database);
    if (result.succeeded()) {
        // The tournament is gone: nothing is opened in its place, and no "Fehler 200" follows.
        if (same(wasOpen, overdue)) {
            m_data.environment().run.databaseName.clear();
            wasOpen = {};
        }
        offerToDeleteBackups(overdue.database);
    }
    reopen(wasOpen);
}

void DeletionReminder::postpone(const Overdue& overdue)
{
    const QString& database = overdue.database;
    const QDate proposal = Clock::today().addMonths(3);
    for (;;) {
        const std::optional<QString> typed = m_prompter.input(newDateButton(),
            QStringLiteral("Neues Löschdatum für das Turnier \"") + database + QStringLiteral("\" (TT.MM.JJJJ):"),
            proposal.toString(QStringLiteral("dd.MM.yyyy")));
        if (!typed)
            return;
        const QDate date = parseDate(typed->trimmed());
        if (!date.isValid()) {
            m_prompter.message(invalidDateMessage(*typed));
            continue;
        }
        if (date <= Clock::today()) {
            m_prompter.message(QStringLiteral("Das neue Löschdatum muss nach dem heutigen Tag liegen."));
            continue;
        }
        const CommandResult result = DataProtection(m_data).setDeletionDate(database, overdue.place, date);
        m_prompter.show(result);
        // The open tournament's settings are saved again from memory: they must hold the new date too.
        if (result.succeeded() && same(openTournament(), overdue))
            m_data.settings().deletionDate = date;
        return;
    }
}

void DeletionReminder::offerToDeleteBackups(const QString& database)
{
    const QStringList archives = DataProtection(m_data).backupsOf(database);
    if (archives.isEmpty())
        return;
    QString list;
    for (const QString& archive : archives)
        list += QStringLiteral("• ") + QDir::toNativeSeparators(archive).toHtmlEscaped() + QStringLiteral("<br>");
    Prompter::TaskDialog question = m_data.notice(QStringLiteral("Sicherungsdateien mit Schülerdaten"),
        QStringLiteral("Diese Sicherungsdateien enthalten die Schülerdaten des Turniers <b>") + database.toHtmlEscaped()
            + QStringLiteral("</b> noch:<br><br>") + list
            + QStringLiteral("<br>Sicherungen an anderen Orten (USB-Stick, Netzlaufwerk) kennt das Programm nicht; "
                             "löschen Sie diese bitte selbst."),
        Prompter::Icon::Question);
    question.commandLinks = true;
    const int deleteChoice = question.addButton(QStringLiteral("Sicherungsdateien löschen"));
    question.defaultButton = question.addButton(QStringLiteral("Behalten"));
    if (m_prompter.taskDialog(question) != deleteChoice)
        return;
    QStringList kept;
    for (const QString& archive : archives) {
        if (!QFile::remove(archive))
            kept << QDir::toNativeSeparators(archive);
    }
    if (!kept.isEmpty())
        m_prompter.error(
            QStringLiteral("Diese Sicherungsdateien konnten nicht gelöscht werden:\r") + kept.join(QLatin1Char('\r')));
}
