#include "TournamentData.h"

#include "data/FailureText.h"
#include "data/ParticipantColumn.h"
#include "data/ParticipantTable.h"
#include "data/Scoring.h"
#include "data/TournamentSettings.h"
#include "data/engine/EngineError.h"
#include "data/engine/TableMaintenance.h"
#include "data/engine/WriteBatch.h"
#include "environment/ProgramEnvironment.h"
#include "platform/FileAccess.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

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

namespace {
// A folder name for a server: letters, digits, dots and hyphens of its address, the rest "_".
QString folderNameOf(const ServerAddress& server)
{
    QString name = server.host.trimmed() + QLatin1Char('_') + QString::number(server.port) + QLatin1Char('_')
        + server.database.trimmed();
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name;
}

// Below the data folder, in a folder no list of tournaments shows (its name begins with "_").
QString stationFolderOf(const ProgramEnvironment& env, const ServerAddress& server, const QString& name)
{
    return env.dataFolder() + QStringLiteral("_Server/") + folderNameOf(server) + QLatin1Char('/') + name;
}
} // namespace

QString TournamentData::databaseFolder() const
{
    if (m_environment.run.onServer)
        return stationFolderOf(m_environment, m_environment.server, m_environment.run.databaseName);
    return m_environment.dataFolder() + m_environment.run.databaseName;
}

QString TournamentData::stationFolder(const ServerAddress& server, const QString& name) const
{
    return stationFolderOf(m_environment, server, name);
}

DatabaseLocation TournamentData::location() const
{
    if (m_environment.run.onServer)
        return DatabaseLocation::onServer(m_environment.server.connectionString(), m_environment.run.databaseName);
    return DatabaseLocation::inFolder(databaseFolder());
}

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
            result.tell(openFailure(env.run.databaseName), true);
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

void TournamentData::loadSharedSettings()
{
    TournamentSettings& pedalo = m_settings;
    IniFile copy(pedalo.iniFileName);
    try {
        const QString shared = m_database.storedText(TournamentSettings::sharedKey());
        QBuffer bytes;
        bytes.setData(shared.toUtf8());
        bytes.open(QIODevice::ReadOnly);
        copy.load(bytes);
    } catch (const EngineError&) {
        // Unreadable for a moment: this station's last copy stands in until the next save.
        copy.load();
    }
    copy.save();
    // The file's bytes are Windows-1252 where every character fits: the server keeps the text they mean.
    pedalo.share = [this](const QByteArray& settings, QString* error) {
        try {
            m_database.storeText(TournamentSettings::sharedKey(), IniFile::decode(settings));
            return true;
        } catch (const EngineError& failure) {
            if (error)
                *error = failure.message();
            return false;
        }
    };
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

Prompter::TaskDialog TournamentData::openFailure(const QString& databaseName) const
{
    if (m_environment.run.onServer) {
        const QString server = m_environment.server.shownAddress().toHtmlEscaped();
        const QString content = QStringLiteral("Das Turnier <b>") + databaseName.toHtmlEscaped()
            + QStringLiteral("</b> auf dem Server <b>") + server
            + QStringLiteral("</b> wurde nicht gefunden oder konnte nicht geöffnet werden.<BR><BR>")
            + QStringLiteral("Abhilfe:<BR><BR>")
            + QStringLiteral("• Prüfen Sie, ob der Server läuft und von diesem Rechner aus erreichbar ist "
                             "(Netzwerkverbindung, Firewall)<BR><BR>")
            + QStringLiteral("• Prüfen Sie die Adresse des Servers, den Namen der Datenbank und den Benutzer<BR>   "
                             "(<i>Datei>Wettkampf auswählen</i>, \"auf dem Server\")<BR><BR>")
            + QStringLiteral("• Geben Sie das gültige Kennwort des Benutzers auf dem Server ein<BR><BR>")
            + QStringLiteral("• Prüfen Sie den Namen des Turniers, oder wählen Sie ein anderes<BR>   "
                             "(<i>Datei>Wettkampf auswählen</i>)<BR><BR>")
            + QStringLiteral("Server:<BR><BR>") + server;
        return notice(
            QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"), content, Prompter::Icon::Error);
    }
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

// A user's own file of that name is never replaced; a forms folder that cannot be written
// simply goes without.
void TournamentData::installDefaultCertificate()
{
    const QString forms = m_environment.formsFolder();
    if (forms.isEmpty())
        return;
    const QString file = forms + defaultCertificateFile();
    if (ensureFolder(forms) && !QFileInfo::exists(file))
        extractResourceFile(QStringLiteral("FR3_Urkunde"), file);
}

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

CommandResult TournamentData::emptyDatabase()
{
    closeDatabase();
    CommandResult result = openDatabase(true);
    if (!result.succeeded())
        return result;
    try {
        m_participants.emptyTable();
    } catch (const EngineError& failure) {
        result.append(CommandResult::failed(failure.message()));
    }
    closeDatabase();
    return result;
}

CommandResult TournamentData::createDatabase(const QString& name, const QDate& date)
{
    closeDatabase();
    const QString folder = m_environment.dataFolder() + name + QLatin1Char('/');

    // Pupil data: the owner's alone, or in a data folder the school shares, its group's too. The
    // folder is closed before the first file lands in it. A stick formatted without permissions
    // refuses them; its files are then as open as the stick itself.
    const QString sharedFolder
        = m_environment.dataFolderMode == DataFolderMode::Other ? m_environment.dataFolder() : QString();
    bool written = ensureFolder(folder);
    if (written) {
        restrictAccess(folder, sharedFolder);
        TournamentSettings& pedalo = m_settings;
        pedalo.iniFileName = folder + TournamentSettings::fileName();
        pedalo.date = date;
        // Whatever the tournament open before left unfinished is not the new one's, nor its
        // deletion date or the day its names were taken out: the new one holds names until its own.
        pedalo.recalculationBegun = QDate();
        pedalo.deletionDate = QDate();
        pedalo.anonymisedOn = QDate();
        // A folder's settings are its own, never shared with a server tournament open before.
        pedalo.share = nullptr;
        written = pedalo.save();
    }
    if (written) {
        try {
            // The table file is made by the engine itself; an old one in the folder is replaced.
            const QString tableFile = folder + ParticipantTable::fileName();
            if (QFileInfo::exists(tableFile))
                written = QFile::remove(tableFile);
            if (written)
                ParticipantTable::createFile(folder, m_session);
        } catch (const EngineError&) {
            written = false;
        }
    }
    // The engine's journals take the table file's permissions.
    if (written) {
        for (const QString& file : {ParticipantTable::fileName(), TournamentSettings::fileName()})
            restrictAccess(folder + file, sharedFolder);
    }
    if (!written)
        return CommandResult::failed().tell(
            CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Anlegen der Datenbank"));
    return CommandResult::done();
}

CommandResult TournamentData::createServerDatabase(const ServerAddress& server, const QString& name, const QDate& date)
{
    closeDatabase();
    const QString folder = stationFolderOf(m_environment, server, name);
    const DatabaseLocation place = DatabaseLocation::onServer(server.connectionString(), name);
    try {
        ParticipantTable::create(place, m_session);
        if (ensureFolder(folder))
            restrictAccess(folder, {});
        TournamentSettings& pedalo = m_settings;
        pedalo.iniFileName = folder + QLatin1Char('/') + TournamentSettings::fileName();
        QFile::remove(pedalo.iniFileName);
        pedalo.date = date;
        pedalo.recalculationBegun = QDate();
        pedalo.deletionDate = QDate();
        pedalo.anonymisedOn = QDate();
        Database tournament(m_session);
        tournament.setLocation(place);
        tournament.connect(ParticipantTable::fileName());
        pedalo.share = [&tournament](const QByteArray& settings, QString* error) {
            try {
                tournament.storeText(TournamentSettings::sharedKey(), IniFile::decode(settings));
                return true;
            } catch (const EngineError& failure) {
                if (error)
                    *error = failure.message();
                return false;
            }
        };
        QString error;
        const bool saved = pedalo.save(&error);
        pedalo.share = nullptr;
        if (!saved)
            return CommandResult::failed().tell(
                CommandResult::Notice::Kind::Message, QStringLiteral("Fehler beim Anlegen der Datenbank:\r") + error);
    } catch (const EngineError& failure) {
        return CommandResult::failed().tell(CommandResult::Notice::Kind::Message,
            QStringLiteral("Fehler beim Anlegen der Datenbank:\r") + failure.message());
    }
    return CommandResult::done();
}

namespace {
// The server's text of the settings as this station's copy in `folder`.
void writeSettingsCopy(const QString& folder, const QString& text)
{
    if (ensureFolder(folder))
        restrictAccess(folder, {});
    IniFile copy(folder + QLatin1Char('/') + TournamentSettings::fileName());
    QBuffer bytes;
    bytes.setData(text.toUtf8());
    bytes.open(QIODevice::ReadOnly);
    copy.load(bytes);
    copy.save();
}

TournamentSettings settingsInFolder(const QString& folder)
{
    TournamentSettings settings;
    settings.iniFileName = folder + QLatin1Char('/') + TournamentSettings::fileName();
    settings.load();
    return settings;
}
} // namespace

TournamentSettings TournamentData::serverSettings(const ServerAddress& server, const QString& name, CommandResult* read)
{
    const QString folder = stationFolder(server, name);
    try {
        Database tournament(m_session);
        tournament.setLocation(DatabaseLocation::onServer(server.connectionString(), name));
        tournament.connect(ParticipantTable::fileName(), true);
        writeSettingsCopy(folder, tournament.storedText(TournamentSettings::sharedKey()));
        *read = CommandResult::done();
    } catch (const EngineError& failure) {
        *read = CommandResult::failed(failure.message());
        return {};
    }
    return settingsInFolder(folder);
}

CommandResult TournamentData::changeServerSettings(
    const ServerAddress& server, const QString& name, const std::function<void(TournamentSettings&)>& change)
{
    const QString folder = stationFolder(server, name);
    QString error;
    try {
        Database tournament(m_session);
        tournament.setLocation(DatabaseLocation::onServer(server.connectionString(), name));
        tournament.connect(ParticipantTable::fileName());
        writeSettingsCopy(folder, tournament.storedText(TournamentSettings::sharedKey()));
        TournamentSettings settings = settingsInFolder(folder);
        change(settings);
        settings.share = [&tournament](const QByteArray& bytes, QString* shareError) {
            try {
                tournament.storeText(TournamentSettings::sharedKey(), IniFile::decode(bytes));
                return true;
            } catch (const EngineError& failure) {
                if (shareError)
                    *shareError = failure.message();
                return false;
            }
        };
        if (settings.save(&error))
            return CommandResult::done();
    } catch (const EngineError& failure) {
        error = failure.message();
    }
    return CommandResult::failed(QStringLiteral("Die Turnierdaten konnten nicht gespeichert werden: ") + error);
}

TournamentData::TournamentNames TournamentData::serverTournaments(const ServerAddress& server)
{
    TournamentNames listing;
    try {
        for (const QString& name :
            TableMaintenance::serverTournaments(m_session, server.connectionString(), ParticipantTable::tableName())) {
            // Only names a station can also keep its folder under.
            if (ProgramEnvironment::databaseNameProblem(name).isEmpty())
                listing.names.append(name);
        }
        listing.result = CommandResult::done();
    } catch (const EngineError& failure) {
        listing.result = CommandResult::failed().tell(CommandResult::Notice::Kind::Message, failure.message());
    }
    return listing;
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

void TournamentData::setStartValues(Table& table)
{
    for (const auto& [field, value] : Scoring::startValues(m_settings.date))
        table.setValue(field, value);
}

void TournamentData::deriveScores(Table& table)
{
    const Scoring::Derived derived
        = Scoring::derive([&table](const QString& field) { return table.value(field); }, m_settings.year);
    // An anonymised participant has no birth year any more; the group he rode in stays his.
    const bool birthYearRemoved = table.value(ParticipantColumn::birthYear).isNull()
        && !table.value(ParticipantColumn::group).toString().isEmpty();
    if (!birthYearRemoved)
        table.setValue(ParticipantColumn::group, derived.group);
    table.setValue(ParticipantColumn::taskPoints, derived.taskPoints);
    table.setValue(ParticipantColumn::totalPoints, derived.totalPoints);
}

Table::ErrorAction TournamentData::handlePostError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::DuplicateKey:
        report(CommandResult::failed(
            QStringLiteral("Datenbankfehler: Doppelter Eintrag in Schlüsselfeld!\rEin Datensatz mit diesem "
                           "Eintrag ist bereits vorhanden.\rBitte ändern Sie die Daten und speichern Sie "
                           "erneut.")));
        return Table::ErrorAction::Abort;
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        // On a shared folder a save meets the other station's lock; it may simply try again.
        return askRetryOnLock(error);
    case EngineError::ConnectionLost:
        // The record stays in edit with what was typed, whatever the answer: saved after the
        // reconnection, or when it is saved again later.
        return askRetryOnConnectionLost(error);
    case EngineError::RecordChanged:
        // Another station saved this participant meanwhile: its values are shown, never overwritten.
        warnRecordChanged();
        table.cancel();
        rereadChanged(table);
        return Table::ErrorAction::Abort;
    default:
        report(CommandResult::failed(error.message()));
        return Table::ErrorAction::Abort;
    }
}

bool TournamentData::retryAfterLock(const EngineError& error)
{
    return askRetryOnLock(error) == Table::ErrorAction::Retry;
}

Table::ErrorAction TournamentData::askRetryOnLock(const EngineError& error)
{
    const bool retry = m_hooks.retryOnLock && m_hooks.retryOnLock(error.code() == EngineError::RecordLocked);
    return retry ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
}

Table::ErrorAction TournamentData::askRetryOnConnectionLost(const EngineError& error)
{
    if (m_hooks.retryOnConnectionLost)
        return m_hooks.retryOnConnectionLost(error.message()) ? Table::ErrorAction::Retry : Table::ErrorAction::Abort;
    report(CommandResult::failed(error.message()));
    return Table::ErrorAction::Abort;
}

void TournamentData::warnRecordChanged()
{
    CommandResult changed;
    changed.outcome = CommandResult::Outcome::Cancelled;
    report(changed.tell(CommandResult::Notice::Kind::Warning,
        QStringLiteral(
            "Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt aktualisiert.")));
}

void TournamentData::report(const CommandResult& result) const
{
    if (m_hooks.report)
        m_hooks.report(result);
}

Table::ErrorAction TournamentData::handleEditError(Table& table, const EngineError& error)
{
    switch (error.code()) {
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        return askRetryOnLock(error);
    case EngineError::ConnectionLost:
        return askRetryOnConnectionLost(error);
    case EngineError::RecordChanged:
        warnRecordChanged();
        return rereadChanged(table);
    default:
        report(CommandResult::failed(error.message()));
        return Table::ErrorAction::Abort;
    }
}

// Another station may hold the file just while the changed record is read again: the lock is
// asked about like any other; giving up leaves the record unedited and unsaved.
Table::ErrorAction TournamentData::rereadChanged(Table& table)
{
    for (;;) {
        try {
            table.refresh();
            return Table::ErrorAction::Retry;
        } catch (const EngineError& failure) {
            const bool lost = failure.code() == EngineError::ConnectionLost;
            if (!failure.isLock() && !lost) {
                report(CommandResult::failed(failure.message()));
                return Table::ErrorAction::Abort;
            }
            const Table::ErrorAction again = lost ? askRetryOnConnectionLost(failure) : askRetryOnLock(failure);
            if (again == Table::ErrorAction::Abort)
                return Table::ErrorAction::Abort;
        }
    }
}

bool TournamentData::allowDelete(Table& table)
{
    return !table.isEmpty();
}

void TournamentData::saveBeforeClose(Table& table)
{
    if (table.state() == Table::State::Edit || table.state() == Table::State::Insert)
        table.post();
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
