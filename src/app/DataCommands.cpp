#include "DataCommands.h"

#include "data/ParticipantColumn.h"
#include "data/ParticipantCommands.h"
#include "data/TournamentData.h"
#include "data/TournamentSettings.h"
#include "environment/ProgramEnvironment.h"
#include "import/gui/ImportDialog.h"
#include "import/gui/SheetImportDialog.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"

#include <QWidget>

namespace {
QString clearClassQuestion(const QString& className)
{
    return QStringLiteral("Möchten Sie alle Schüler der Klasse \"") + className
        + QStringLiteral("\" wirklich aus der Datenbank löschen?") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)");
}

QString clearAllResultsQuestion()
{
    return QStringLiteral("Möchten Sie wirklich alle bereits eingegebenen Leistungen aus der Datenbank löschen?"
                          "\r\n\r\n(Klicken Sie auf NEIN, wenn Sie abbrechen möchten)");
}
} // namespace

// The window is also the QObject parent, so this object is deleted with it. Data, environment and
// prompter are held as references and must outlive it.
DataCommands::DataCommands(TournamentData& data, ProgramEnvironment& environment, Prompter& prompter, QWidget* window)
    : QObject(window)
    , m_data(data)
    , m_environment(environment)
    , m_prompter(prompter)
    , m_window(window)
{
}

void DataCommands::importFromDBase()
{
    if (!m_prompter.passes(m_data.checkWritable()))
        return;
    ImportDialog::importFromDBase(m_data, m_prompter, m_window);
}

void DataCommands::importFromSheet()
{
    SheetImportDialog::importFromSheet(m_data, m_prompter, m_window);
}

std::optional<QDate> DataCommands::confirmRecalculation()
{
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    dialog.icon = Prompter::Icon::Question;
    dialog.instruction = QStringLiteral("Neuberechnung Punkte?");
    dialog.content = QStringLiteral(
        "<b>Möchten Sie eine Neuberechnung der Punkte durchführen?</b><br><br>Eine Neuberechnung kann erforderlich "
        "sein nach Computerabsturz, nach Import von Wettkampfdaten aus anderen Dateien oder nach Änderung der "
        "Berechnungsformeln oder nach Änderung des Wettkampfjahrs.<br><br>Bei größerer Teilnehmerzahl, kann die "
        "Berechnung mehrere Minuten dauern");
    dialog.commandLinks = true;
    dialog.addButton(QStringLiteral("Neuberechnung ausführen"));
    dialog.defaultButton = dialog.addButton(QStringLiteral("Abbrechen"));
    if (m_prompter.taskDialog(dialog) == 101)
        return std::nullopt;

    // The tournament year decides the age groups, so the date is asked for every time.
    const TournamentSettings& pedalo = m_data.settings();
    const QString preset
        = formatDateOrEmpty(QStringLiteral("dd.mm.yyyy"), pedalo.date.isValid() ? pedalo.date : Clock::today());
    const std::optional<QString> typed
        = m_prompter.input(QStringLiteral("Turnierdaten"), QStringLiteral("Turnierdatum (TT.MM.YYYY)"), preset);
    if (!typed)
        return std::nullopt;
    // A text that is no date would leave every participant without an age group.
    const QDate date = parseDateOrYear(*typed);
    if (!date.isValid()) {
        m_prompter.error(invalidDateMessage(*typed));
        return std::nullopt;
    }
    return date;
}

void DataCommands::recalculate()
{
    if (!m_prompter.passes(m_data.checkWritable()) || !m_prompter.passes(m_environment.access.checkAdminPassword()))
        return;
    if (const std::optional<QDate> date = confirmRecalculation())
        runRecalculation(*date);
}

void DataCommands::offerRecalculationForYear(int year, int yearBefore)
{
    if (year == yearBefore || !m_data.participants().isOpen() || m_data.participants().isEmpty())
        return;
    if (!m_prompter.question(QStringLiteral("Das Turnierjahr ist jetzt %1 (bisher %2). Die Altersgruppen richten sich "
                                            "nach dem Turnierjahr.\r\rMöchten Sie Punkte und Altersgruppen aller "
                                            "Teilnehmer jetzt neu berechnen?")
                                 .arg(year)
                                 .arg(yearBefore),
            m_environment.programName, Prompter::Answer::Yes)
        || !m_prompter.passes(m_environment.access.checkAdminPassword()))
        return;
    runRecalculation(m_data.settings().date);
}

void DataCommands::offerToFinishRecalculation()
{
    const QDate begun = m_data.settings().recalculationBegun;
    if (!m_data.isOpen() || !begun.isValid()
        || !m_prompter.question(ParticipantCommands::unfinishedMessage(begun)
                + QStringLiteral("\r\rMöchten Sie die Neuberechnung jetzt abschließen?"),
            m_environment.programName, Prompter::Answer::No)
        || !m_prompter.passes(m_data.checkWritable()) || !m_prompter.passes(m_environment.access.checkAdminPassword()))
        return;
    runRecalculation(begun);
}

void DataCommands::runRecalculation(const QDate& date)
{
    m_prompter.showWait(QString());
    emit displayChanged();
    QString failure;
    const bool completed = ParticipantCommands(m_data).recalculateForDate(date, &failure);
    m_prompter.hideWait();
    Participants& table = m_data.participants();
    table.refresh();
    table.first();
    emit displayChanged();
    // A walk that stopped early (the user gave up waiting for a lock, or an error) is not reported done.
    if (completed)
        m_prompter.message(ParticipantCommands::recalculationDone());
    if (!failure.isEmpty())
        m_prompter.error(failure);
}

void DataCommands::clearClass()
{
    if (!m_prompter.passes(m_data.checkWritable()) || !m_prompter.passes(m_environment.access.checkAdminPassword()))
        return;
    // The class is chosen, not taken from wherever the grid's cursor happens to stand; that one
    // is offered first.
    TournamentLists& lists = m_data.lists();
    if (!m_prompter.passes(lists.loadClasses()))
        return;
    // Tested before the choice, which would otherwise have nothing to offer.
    if (lists.classes().isEmpty()) {
        m_prompter.message(QStringLiteral("Es sind keine Klassen eingetragen."));
        return;
    }
    // With classes 3a, 3b and 4a and the cursor on a pupil of 3b, index 1 is preselected. A class
    // that is not in the list, or no class at all, gives -1, which qMax() turns into the first
    // entry.
    const QString highlighted = m_data.participants().value(ParticipantColumn::className).toString();
    const std::optional<QString> className
        = m_prompter.chooseItem(QStringLiteral("Klasse löschen"), QStringLiteral("Welche Klasse möchten Sie löschen?"),
            lists.classes(), qMax(0, int(lists.classes().indexOf(highlighted))));
    // The choice is tested for a value before it is dereferenced for the question. No is the
    // default, so a hasty Enter deletes nothing.
    if (!className
        || !m_prompter.question(clearClassQuestion(*className), QStringLiteral("Pedalo"), Prompter::Answer::No))
        return;
    QString error;
    const bool cleared = ParticipantCommands(m_data).clearClass(*className, &error);
    // Refreshed after a failure too, so the grid shows what the table really holds.
    m_data.participants().refresh();
    // Without a message the user gave up waiting for another station and knows it.
    if (!cleared && !error.isEmpty())
        m_prompter.error(error);
}

void DataCommands::clearAllResults()
{
    if (!m_prompter.passes(m_data.checkWritable()) || !m_prompter.passes(m_environment.access.checkAdminPassword())
        || !m_prompter.question(clearAllResultsQuestion(), QStringLiteral("Pedalo"), Prompter::Answer::No))
        return;
    QString error;
    // Declared outside the block because the result is needed after it. The block ends the busy
    // cursor before the refresh and a possible error box; the beep sounds whether or not the
    // clearing succeeded.
    bool cleared = false;
    {
        BusyCursor busy(m_prompter);
        cleared = ParticipantCommands(m_data).clearAllResults(&error);
        m_prompter.beep();
    }
    m_data.participants().refresh();
    if (!cleared && !error.isEmpty())
        m_prompter.error(error);
}
