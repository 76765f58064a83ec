#include "RepairPage.h"

#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "dbadmin/DataProtection.h"
#include "dbadmin/DatabaseRepair.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Asks with `confirm` and "Abbrechen", the latter the default; true for `confirm`.
bool confirmed(Prompter& prompter, Prompter::TaskDialog question, const QString& confirm)
{
    // The question is a copy, so the buttons added here do not reach the caller's dialog.
    // addButton() returns the id that is compared with the answer; a result other than the id of
    // `confirm` counts as a no.
    const int confirmButton = question.addButton(confirm);
    question.defaultButton = question.addButton(QStringLiteral("Abbrechen"));
    return prompter.taskDialog(question) == confirmButton;
}

bool confirmRepair(Prompter& prompter, const TournamentData& data, const QString& database)
{
    prompter.beep();
    // The notice text is HTML, so the name is escaped: the "&" of a database called "A&B" could
    // otherwise be read as the start of an entity.
    Prompter::TaskDialog dialog = data.notice(QStringLiteral("Datenbank reparieren?"),
        QStringLiteral("<b>Datenbank: ") + database.toHtmlEscaped() + QStringLiteral("</b><br><br>")
            + QStringLiteral("Die Reparaturfunktion kann Fehler in den Datenbankdateien reparieren oder nach "
                             "Programmupdates erforderliche Änderungen vornehmen.<br><br>")
            + QStringLiteral(
                "Sie können diese Reparaturfunktion jederzeit ausführen und beliebig oft wiederholen.<br><br>")
            + QStringLiteral("Bei großen Datenbanken kann der Vorgang einige Minuten dauern."),
        Prompter::Icon::Question);
    // Changes to the dialog have to come before confirmed(), which works on a copy.
    dialog.title.prepend(QLatin1Char(' '));
    dialog.commandLinks = true;
    return confirmed(prompter, dialog, QStringLiteral("Reparaturfunktion starten"));
}

bool confirmDeletion(Prompter& prompter, const TournamentData& data, const QString& database)
{
    return confirmed(prompter,
        data.notice(QStringLiteral("Datenbank löschen?"),
            QStringLiteral("Die Datenbank <b>") + database.toHtmlEscaped()
                + QStringLiteral("</b> wird komplett gelöscht.<br><br>")
                + QStringLiteral("(Dieser Vorgang kann nicht rückgängig gemacht werden.)"),
            Prompter::Icon::Question),
        QStringLiteral("Datenbank löschen"));
}

bool confirmServerDeletion(Prompter& prompter, const TournamentData& data, const QString& database)
{
    const ServerAddress& server = data.environment().server;
    return confirmed(prompter,
        data.notice(QStringLiteral("Datenbank löschen?"),
            QStringLiteral("Das Turnier <b>") + database.toHtmlEscaped() + QStringLiteral("</b> auf dem Server <b>")
                + server.shownAddress().toHtmlEscaped()
                + QStringLiteral("</b> wird komplett gelöscht, für alle Stationen.<br><br>")
                + QStringLiteral("(Dieser Vorgang kann nicht rückgängig gemacht werden.)"),
            Prompter::Icon::Question),
        QStringLiteral("Datenbank löschen"));
}
} // namespace

RepairPage::RepairPage(TournamentData& data, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_prompter(prompter)
    , m_data(data)
{
    setObjectName(QStringLiteral("repairPage"));
    auto* heading = new QLabel(QStringLiteral("<b>Datenbank reparieren / Fehler beheben</b>"), this);
    heading->setAccessibleName(QStringLiteral("Datenbank reparieren / Fehler beheben"));
    auto* explanation = new QLabel(
        QStringLiteral("Klicken Sie auf \"Reparieren\", falls sich eine beschädigte Datenbank nicht mehr öffnen lässt "
                       "oder bei Dateneingabe oder Anwendung des Programms Fehlermeldungen auftreten."),
        this);
    explanation->setWordWrap(true);
    m_databases = new QTreeWidget(this);
    m_databases->setObjectName(QStringLiteral("repairDatabaseTree"));
    m_databases->setAccessibleName(QStringLiteral("Datenbanken"));
    m_databases->setColumnCount(2);
    m_databases->setHeaderLabels({QStringLiteral("Turnier"), QStringLiteral("Löschdatum")});
    m_databases->setRootIsDecorated(false);
    explanation->setBuddy(m_databases);

    m_repairButton = new QPushButton(QStringLiteral(" Reparieren"), this);
    m_repairButton->setObjectName(QStringLiteral("repairButton"));
    m_repairButton->setToolTip(QStringLiteral("ausgewählte Datenbank reparieren"));
    m_deleteButton = new QPushButton(QStringLiteral("Löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteDatabaseButton"));
    m_deleteButton->setToolTip(QStringLiteral("ausgewählte Datenbank löschen"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_repairButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_databases, 1);
    row->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addLayout(row, 1);
    connect(m_databases, &QTreeWidget::itemSelectionChanged, this, &RepairPage::selectionChanged);
    connect(m_repairButton, &QPushButton::clicked, this, &RepairPage::repair);
    connect(m_deleteButton, &QPushButton::clicked, this, &RepairPage::remove);
    fill();
}

void RepairPage::fill()
{
    m_databases->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QString dataFolder = m_data.environment().dataFolder();
    for (const QString& name : ProgramEnvironment::databaseFolders(dataFolder))
        new QTreeWidgetItem(m_databases, {name, deletionText(dataFolder + name)});
    for (int i = 0; i < m_databases->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_databases->topLevelItem(i);
        item->setIcon(0, folderIcon);
        if (item->text(1).endsWith(overdueMark())) {
            item->setIcon(1, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            item->setForeground(1, QColor(Qt::darkRed));
        }
    }
    m_databases->resizeColumnToContents(0);
    m_selection.clear();
    m_repairButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
}

void RepairPage::selectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_databases->selectedItems();
    // An empty m_selection means that nothing is selected, which is the state repair() and
    // remove() test for.
    m_selection = selected.isEmpty() ? QString() : selected.first()->text(0);
    m_repairButton->setEnabled(!m_selection.isEmpty());
    // A read-only open means this program run may not change the data folder.
    m_deleteButton->setEnabled(!m_selection.isEmpty() && !m_data.environment().run.readOnly);
}

void RepairPage::repair()
{
    if (m_selection.isEmpty() || !confirmRepair(m_prompter, m_data, m_selection))
        return;
    // Buttons and signal come before the work, since the repair below returns only when it has
    // finished.
    m_repairButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    emit running(true);
    // The callback passes progress texts to the prompter's wait display while the repair works.
    const CommandResult result
        = DatabaseRepair(m_data).repair(m_selection, [this](const QString& text) { m_prompter.showWait(text); });
    // The wait display goes before the result message appears, and running(false) follows only
    // once show() has returned.
    m_prompter.hideWait();
    m_prompter.show(result);
    emit running(false);
    m_repairButton->setEnabled(true);
    m_deleteButton->setEnabled(true);
}

QString RepairPage::deletionText(const QString& folder)
{
    // A folder without a table holds no pupils.
    if (!QFileInfo::exists(joinPath(folder, ParticipantTable::fileName())))
        return QString();
    const TournamentSettings settings = DataProtection::settingsOf(folder);
    if (settings.anonymisedOn.isValid())
        return QStringLiteral("anonymisiert");
    const QDate due = settings.effectiveDeletionDate();
    if (!due.isValid())
        return QString();
    const QString date = due.toString(QStringLiteral("dd.MM.yyyy"));
    return settings.isOverdue(Clock::today()) ? date + overdueMark() : date;
}

CommandResult RepairPage::deleteDatabase(TournamentData& data, Prompter& prompter, const QString& database)
{
    if (database.isEmpty() || !prompter.passes(data.environment().access.checkAdminPassword())
        || !confirmDeletion(prompter, data, database))
        return CommandResult::cancelled();
    const CommandResult result = DatabaseRepair(data).remove(database);
    prompter.show(result);
    return result;
}

CommandResult RepairPage::deleteServerTournament(TournamentData& data, Prompter& prompter, const QString& database)
{
    if (database.isEmpty() || !prompter.passes(data.environment().access.checkAdminPassword())
        || !confirmServerDeletion(prompter, data, database))
        return CommandResult::cancelled();
    const ProgramEnvironment& env = data.environment();
    const CommandResult result = TournamentMaintenance(data).deleteFromServer(
        DatabaseLocation::onServer(env.server.connectionString(), database));
    prompter.show(result);
    return result;
}

void RepairPage::remove()
{
    const CommandResult result = deleteDatabase(m_data, m_prompter, m_selection);
    if (result.outcome == CommandResult::Outcome::Cancelled)
        return;
    if (!result.succeeded())
        emit deletionFailed();
    fill();
}
