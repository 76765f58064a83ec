#include "TournamentData.h"

#include "data/ParticipantColumn.h"
#include "data/ParticipantTable.h"
#include "data/Scoring.h"
#include "data/TournamentSettings.h"
#include "data/engine/EngineError.h"
#include "environment/ProgramEnvironment.h"
#include "platform/FileAccess.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TournamentData::TournamentData(ProgramEnvironment& environment)
    : m_database(m_session)
    , m_environment(environment)
    , m_participants(m_database, ParticipantTable::definition())
    , m_query(m_database)
    , m_lists(m_database, m_query)
{
    Table::Events& events = m_participants.events();
    events.newRecord = [this](Table& table) { setStartValues(table); };
    events.beforePost = [this](Table& table) { deriveScores(table); };
    events.postError = [this](Table& table, const EngineError& error) { return handlePostError(table, error); };
    events.editError = [this](Table& table, const EngineError& error) { return handleEditError(table, error); };
    events.beforeDelete = [this](Table& table) { return allowDelete(table); };
    events.beforeClose = [this](Table& table) { saveBeforeClose(table); };

    for (const QString& resultField : Scoring::resultFields()) {
        m_participants.setValidator(resultField, [field = resultField](Table&, const QVariant& value) {
            return Scoring::refusal(field, value).value_or(QString());
        });
    }
    m_participants.setValidator(ParticipantColumn::birthYear,
        [](Table&, const QVariant& value) { return Scoring::birthYearRefusal(value).value_or(QString()); });
    m_session.setPasswordRequest(
        [this](const QString& filePath, bool refused) { return askSessionPassword(filePath, refused); });
    // Another station may have changed the settings shared on the server (the tournament date
    // above all): read again before the participants, so that no age group comes from an old date.
    m_otherStations.setBeforeRefresh([this] {
        if (m_environment.run.onServer && isOpen() && m_settings.share) {
            loadSharedSettings();
            m_settings.load();
        }
    });
    m_session.setServerPasswordRequest([this](const QString& server, const QString& user, bool refused) {
        return askServerPassword(server, user, refused);
    });
}

TournamentData::~TournamentData() = default;

CommandResult TournamentData::openDatabase(bool exclusive)
{
    try {
        return openFolder(exclusive);
    } catch (const EngineError&) {
        // Only closing the database opened before can fail outside the opening itself.
        return CommandResult::failed();
    }
}

CommandResult TournamentData::openFolder(bool exclusive)
{
    ProgramEnvironment& env = m_environment;
    CommandResult result = env.checkDataFolder();
    if (!result.succeeded())
        return result;
    if (env.run.databaseName.isEmpty())
        return CommandResult::refused();
    closeDatabase();
    if (!env.run.databasePassword.isEmpty())
        m_session.addPassword(env.run.databasePassword);
    if (env.run.onServer) {
        if (ensureFolder(databaseFolder()))
            restrictAccess(databaseFolder(), {});
    } else {
        makeFolderWritable(databaseFolder());
    }

    m_database.disconnect();
    m_database.setLocation(location());
    result.outcome = CommandResult::Outcome::Failed;
    for (bool retry = true; retry;) {
        retry = false;
        try {
            // Without write permission for the folder the engine could not even lay down its journal:
            // such a database opens read-only from the start. A write-protected table file opens
            // read-only by itself; the flag of an earlier database must not carry over.
            m_participants.setReadOnly(!env.run.onServer && !env.isFolderWritable(databaseFolder()));
            m_participants.setExclusive(exclusive);
            m_participants.open();
            result.outcome = CommandResult::Outcome::Done;
            // The password that fitted (empty for an unprotected file), never a wrong one typed before.
            env.run.databasePassword = m_database.connection().password();
        } catch (const EngineError& failure) {
            closeDatabase();
            // Other stations saving keep the file busy for a moment: that is no damaged database.
            if (failure.isLock()) {
                retry = retryAfterLock(failure);
                if (!retry)
                    env.run.databaseName.clear();
                continue;
            }
            // Nor is a server out of reach for a moment; its message says what to check.
            if (failure.code() == EngineError::ConnectionLost && m_hooks.retryOnConnectionLost) {
                retry = m_hooks.retryOnConnectionLost(failure.message());
                if (!retry)
                    env.run.databaseName.clear();
                continue;
            }
            result.tell(openFailure(env.run.databaseName, failure), true);
            env.run.databaseName.clear();
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TournamentSettings& pedalo = m_settings;
    pedalo.iniFileName = databaseFolder() + QLatin1Char('/') + TournamentSettings::fileName();
    pedalo.share = nullptr;
    if (isOpen() && env.run.onServer)
        loadSharedSettings();
    pedalo.load();
    if (isOpen() && pedalo.year == 0)
        result.tell(takeDateFromFirstRecord());

    env.run.readOnly = m_participants.isOpen() && m_participants.isReadOnly();
    if (env.run.readOnly)
        result.tell(readOnlyNotice(env.run.databaseName), true);
    if (isOpen()) {
        m_lists.loadGroups();
        installDefaultCertificate();
        m_otherStations.watch();
    }
    return result;
}

Prompter::TaskDialog TournamentData::notice(
    const QString& instruction, const QString& content, Prompter::Icon icon) const
{
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    dialog.instruction = instruction;
    dialog.content = content;
    dialog.icon = icon;
    return dialog;
}

Prompter::TaskDialog TournamentData::openFailure(const QString& databaseName, const EngineError& failure) const
{
    if (m_environment.run.onServer)
        return serverOpenFailure(databaseName, failure);
    const QString content = QStringLiteral("Die ausgewählte Datenbank <b>") + databaseName
        + QStringLiteral("</b> wurde nicht gefunden, ist beschädigt, durch ein Kennwort geschützt oder konnte aus "
                         "anderen Gründen nicht geöffnet werden.<BR><BR>")
        + QStringLiteral("Abhilfe:<BR><BR>")
        + QStringLiteral(
            "• Führen Sie die Reparaturfunktion aus<BR>>   (<i>Datei>Datensicherung>Reparieren</i>)<BR><BR>")
        + QStringLiteral("• Wählen Sie eine andere Datenbank<BR>   (<i>Datei>Wettkampf auswählen</i>)<BR><BR>")
        + QStringLiteral("• Geben Sie ein gültiges Datenbankkennwort ein<BR><BR>")
        + QStringLiteral("• Kontrollieren Sie die Netzwerkverbindungen<BR><BR>")
        + QStringLiteral("• Ändern Sie den Datenordner<BR>   (<i>Datei>Datensicherung>Speichern</i>)<BR><BR>")
        + QStringLiteral("aktueller Datenordner:<BR><BR>") + QDir::toNativeSeparators(m_environment.dataFolder());
    return notice(
        QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"), content, Prompter::Icon::Error);
}

// The server answered, so it runs and is reached: the notice says what it refused and what to
// do about that, not what might be wrong with a folder.
Prompter::TaskDialog TournamentData::serverOpenFailure(const QString& databaseName, const EngineError& failure) const
{
    const QString server = m_environment.server.shownAddress().toHtmlEscaped();
    const QString tournament = QStringLiteral("<b>") + databaseName.toHtmlEscaped() + QStringLiteral("</b>");
    const QString user = QStringLiteral("<b>") + m_environment.server.user.toHtmlEscaped() + QStringLiteral("</b>");
    const QString chooseOnServer
        = QStringLiteral("<BR>   (<i>Datei>Turnier auswählen</i>, \"auf dem Server\")<BR><BR>");
    QString content;
    switch (failure.code()) {
    case EngineError::TableMissing:
        content = QStringLiteral("Das Turnier ") + tournament + QStringLiteral(" ist auf dem Server <b>") + server
            + QStringLiteral("</b> nicht vorhanden.<BR><BR>Abhilfe:<BR><BR>")
            + QStringLiteral("• Wählen Sie ein Turnier, das auf dem Server vorhanden ist") + chooseOnServer
            + QStringLiteral("• Prüfen Sie, ob die Datenbank auf dem Server die richtige ist") + chooseOnServer
            + QStringLiteral("• Übertragen Sie das Turnier von diesem Rechner auf den Server<BR>   "
                             "(<i>Datei>Auf Server übertragen</i>)<BR><BR>");
        break;
    case EngineError::ReadOnly:
        content = QStringLiteral("Der Benutzer ") + user + QStringLiteral(" darf das Turnier ") + tournament
            + QStringLiteral(" auf dem Server <b>") + server
            + QStringLiteral("</b> nicht lesen.<BR><BR>Abhilfe:<BR><BR>")
            + QStringLiteral("• Lassen Sie dem Benutzer vom Verwalter des Servers die Rechte für das Turnier "
                             "geben<BR><BR>")
            + QStringLiteral("• Melden Sie sich als ein Benutzer an, der das Turnier lesen darf") + chooseOnServer;
        break;
    case EngineError::PasswordRequired:
        content = QStringLiteral("Der Server <b>") + server + QStringLiteral("</b> hat den Benutzer ") + user
            + QStringLiteral(" nicht angemeldet: das Kennwort fehlt oder ist falsch.<BR><BR>Abhilfe:<BR><BR>")
            + QStringLiteral("• Öffnen Sie das Turnier erneut und geben Sie das Kennwort des Benutzers auf dem "
                             "Server ein<BR><BR>")
            + QStringLiteral("• Tragen Sie das Kennwort in die Datei ~/.pgpass ein<BR><BR>")
            + QStringLiteral("• Lassen Sie das Kennwort vom Verwalter des Servers neu setzen<BR><BR>");
        break;
    default:
        content = QStringLiteral("Das Turnier ") + tournament + QStringLiteral(" auf dem Server <b>") + server
            + QStringLiteral("</b> wurde nicht gefunden oder konnte nicht geöffnet werden.<BR><BR>")
            + failure.message().toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<BR>"))
            + QStringLiteral("<BR><BR>Abhilfe:<BR><BR>")
            + QStringLiteral("• Prüfen Sie, ob der Server läuft und von diesem Rechner aus erreichbar ist "
                             "(Netzwerkverbindung, Firewall)<BR><BR>")
            + QStringLiteral("• Prüfen Sie die Adresse des Servers, den Namen der Datenbank und den Benutzer")
            + chooseOnServer
            + QStringLiteral("• Geben Sie das gültige Kennwort des Benutzers auf dem Server ein<BR><BR>")
            + QStringLiteral("• Prüfen Sie den Namen des Turniers, oder wählen Sie ein anderes<BR>   "
                             "(<i>Datei>Turnier auswählen</i>)<BR><BR>");
        break;
    }
    return notice(QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"),
        content + QStringLiteral("Server:<BR><BR>") + server, Prompter::Icon::Error);
}

// A user's own file of that name is never replaced; a forms folder that cannot be written
// simply goes without.
void TournamentData::installDefaultCertificate()
{
    const QString forms = m_environment.formsFolder();
    // With an empty folder the path below would be the bare file name, and the template would land
    // in the working directory. Otherwise the folder must end in a separator, as the name is
    // appended directly.
    if (forms.isEmpty())
        return;
    const QString file = forms + defaultCertificateFile();
    if (ensureFolder(forms) && !QFileInfo::exists(file))
        extractResourceFile(QStringLiteral("FR3_Urkunde"), file);
}

// A closed table also gives done, so this does not replace a check with isOpen.
CommandResult TournamentData::checkWritable() const
{
    if (!m_participants.isOpen() || !m_participants.isReadOnly())
        return CommandResult::done();
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message, readOnlyRefusal(), true);
}

Prompter::TaskDialog TournamentData::readOnlyNotice(const QString& databaseName) const
{
    const QString content = QStringLiteral("Für die Datenbank <b>") + databaseName
        + QStringLiteral("</b> fehlen Ihnen die Schreibrechte. Sie können die Daten ansehen und drucken, aber "
                         "Änderungen können nicht gespeichert werden.<BR><BR>")
        + QStringLiteral("Wenden Sie sich an den Administrator oder ändern Sie den Datenordner<BR>   "
                         "(<i>Datei>Datensicherung>Speichern</i>).<BR><BR>")
        + QStringLiteral("Datenbankordner:<BR><BR>") + QDir::toNativeSeparators(databaseFolder());
    return notice(QStringLiteral("Datenbank nur zum Lesen geöffnet"), content, Prompter::Icon::Warning);
}

// Settings without a tournament date: the first participant's date stands in, and the user is
// asked to recalculate once the year is right.
Prompter::TaskDialog TournamentData::takeDateFromFirstRecord()
{
    TournamentSettings& pedalo = m_settings;
    // An empty table and a read error both end in an invalid date, and the dialog is returned
    // either way. The date is only set in memory; nothing here saves the settings file.
    try {
        m_participants.first();
        pedalo.date
            = m_participants.isEmpty() ? QDate() : m_participants.value(ParticipantColumn::tournamentDate).toDate();
    } catch (const EngineError&) {
        pedalo.date = QDate();
    }
    Prompter::TaskDialog dialog;
    dialog.title = m_environment.programName;
    dialog.instruction = QStringLiteral("Bitte Turnierdaten aktualisieren");
    dialog.content = QStringLiteral("Turnierjahr oder Berechnungsdaten wurden nachträglich geändert.<br><br>Bitte "
                                    "führen Sie vor Auswertung und Urkundendruck die Neuberechnungsfunktion "
                                    "aus.<br><br>Menüpunkt: Extras>Neuberechnung...");
    dialog.icon = Prompter::Icon::Warning;
    return dialog;
}

bool TournamentData::closeDatabase()
{
    m_otherStations.stop();
    try {
        m_database.disconnect();
    } catch (const EngineError&) {
        return false;
    }
    return true;
}

// Goes through openDatabase, so the folder check, the password and the lock question apply here
// too. If the opening fails, nothing is deleted.
CommandResult TournamentData::emptyDatabase()
{
    closeDatabase();
    CommandResult result = openDatabase(true);
    if (!result.succeeded())
        return result;
    try {
        m_participants.emptyTable();
    } catch (const EngineError& failure) {
        // Appended rather than assigned, so that notices from the opening are kept beside the
        // engine's message.
        result.append(CommandResult::failed(failure.message()));
    }
    // Runs after success and failure alike, so the exclusive opening does not outlast the command;
    // the caller opens the database again if it is needed.
    closeDatabase();
    return result;
}

void TournamentData::moveToFirstParticipant()
{
    try {
        if (m_participants.isOpen())
            m_participants.first();
    } catch (const EngineError&) {
        // Nothing to add: whoever asked goes on with the table as it is.
    }
}

QString TournamentData::askSessionPassword(const QString& filePath, bool refused)
{
    if (!m_hooks.databasePassword)
        return {};
    // The database whose file is being opened: during a restore or a repair not the current one.
    const QString database = QFileInfo(filePath).dir().dirName();
    // A password that did not fit is said so in the heading of the next question, which comes
    // only after the pause that repeated wrong ones earn.
    if (refused)
        m_passwordDelay.wrongTry();
    const QString heading
        = refused ? QStringLiteral("Das Kennwort ist nicht richtig.") : QStringLiteral("Datenbankkennwort");
    // The engine keeps the answer for the session once it has opened the file with it.
    return m_hooks.databasePassword(heading, database).value_or(QString());
}

QString TournamentData::askServerPassword(const QString& server, const QString& user, bool refused)
{
    if (!m_hooks.serverPassword)
        return {};
    if (refused)
        m_passwordDelay.wrongTry();
    const QString heading
        = refused ? QStringLiteral("Das Kennwort ist nicht richtig.") : QStringLiteral("Kennwort für den Server");
    return m_hooks.serverPassword(heading, server, user).value_or(QString());
}
