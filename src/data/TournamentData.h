#pragma once

#include "data/Participants.h"
#include "data/TournamentLists.h"
#include "data/TournamentSettings.h"
#include "data/OtherStations.h"
#include "data/engine/Database.h"
#include "data/engine/Query.h"
#include "data/engine/Session.h"
#include "data/engine/Table.h"
#include "environment/ServerAddress.h"
#include "platform/CommandResult.h"
#include "platform/RetryDelay.h"

#include <QStringList>
#include <functional>
#include <optional>

class ProgramEnvironment;

// The open tournament: the participant table with its events, the shared query, opening and
// closing the current tournament database, the German messages for engine errors, and the
// commands that change many participants at once; its lists are TournamentLists. Engine errors end here: callers get a
// bool or a result and the message. Nothing here asks or shows anything: commands return a CommandResult, and what the
// engine needs to know while a save runs comes from the hooks the front end hands in.
class TournamentData
{
    // Declared first: the table and the query are built on them.
    Session m_session;
    Database m_database;

public:
    // The environment gives the data folder, the database of the run and the program's name; it
    // outlives the tournament.
    explicit TournamentData(ProgramEnvironment& environment);
    ~TournamentData();
    TournamentData(const TournamentData&) = delete;
    TournamentData& operator=(const TournamentData&) = delete;

    // What the front end decides and is told while the engine works on its own initiative: a
    // save or an edit that meets another station's lock, a record changed meanwhile, a value
    // refused, the password of a protected file. Without them a lock ends the command, nothing
    // is told and no password is tried.
    struct Hooks
    {
        // Whether to try again while another station holds the record (true) or the table.
        std::function<bool(bool recordLocked)> retryOnLock;
        // What a save or an edit had to say; the command itself ends in false.
        std::function<void(const CommandResult& result)> report;
        // The password of the protected database of that name, asked with the title; nothing when
        // the user cancelled.
        std::function<std::optional<QString>(const QString& title, const QString& databaseName)> databasePassword;
        // The password of `user` on the server ("host:port/database"), asked with the title;
        // nothing when the user cancelled. Asked once per run: the session keeps what fitted.
        std::function<std::optional<QString>(const QString& title, const QString& server, const QString& user)>
            serverPassword;
        // Told that the connection to the server was lost (`message`), whether to try again, which
        // connects anew. Without it the command ends, its input kept, and the message is reported.
        std::function<bool(const QString& message)> retryOnConnectionLost;
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The pause after repeated wrong database passwords in this run.
    RetryDelay& passwordDelay() { return m_passwordDelay; }
    ProgramEnvironment& environment() const { return m_environment; }

    // The participants as windows and features read and edit them; nothing there throws.
    Participants& participants() { return m_participantView; }
    // The engine's table behind them, for the data layer and its tests.
    Table& table() { return m_participants; }
    const Query& query() const { return m_query; }
    // The classes, schools and groups to choose from, and the rows of lists to print.
    TournamentLists& lists() { return m_lists; }
    // Re-reads the participants when another station has saved, while a tournament is open.
    OtherStations& otherStations() { return m_otherStations; }
    const TournamentLists& lists() const { return m_lists; }

    // The settings file of the open tournament (date, organizer, …), as last loaded or saved.
    TournamentSettings& settings() { return m_settings; }
    const TournamentSettings& settings() const { return m_settings; }
    Session& session() { return m_session; }
    Database& database() { return m_database; }

    // The tournament's folder; for one on a server, this station's folder for its files there
    // (its copy of the settings, what was printed).
    QString databaseFolder() const;
    // This station's folder for its files of the tournament `name` on `server`.
    QString stationFolder(const ServerAddress& server, const QString& name) const;
    // Where the tournament of the program environment lives: its folder, or its schema on the server.
    DatabaseLocation location() const;
    // Opens the database named in the program environment. Done also when it opened read-only
    // (with the notice saying so) or without a tournament date (with the request to recalculate);
    // a failure ends in the "Fehler 200" notice. No engine error leaves.
    CommandResult openDatabase(bool exclusive);
    bool closeDatabase();
    bool isOpen() const { return m_participants.isOpen(); }
    // Refused when the open database could only be opened read-only: for every command that
    // would change participants or the tournament settings.
    CommandResult checkWritable() const;
    static QString readOnlyRefusal()
    {
        return QStringLiteral("Die Datenbank ist nur zum Lesen geöffnet. Änderungen können nicht gespeichert werden.");
    }
    // Deletes every participant of the current database, opened exclusively for it and closed after.
    CommandResult emptyDatabase();
    // Writes a new database folder's table file and settings with the given date; an old table
    // file in that folder is replaced, so the caller asks first. The new database is not opened.
    CommandResult createDatabase(const QString& name, const QDate& date);
    // The same on a server several stations share: the tournament's schema and its settings there.
    CommandResult createServerDatabase(const ServerAddress& server, const QString& name, const QDate& date);
    struct TournamentNames
    {
        CommandResult result;
        QStringList names;
    };
    // The tournaments on the server, in German order; the server's refusal in German when it cannot be read.
    TournamentNames serverTournaments(const ServerAddress& server);

    // The settings the tournament `name` on `server` shares with every station, as the server keeps
    // them (written into this station's copy of them); Failed in *read when the server cannot be read.
    TournamentSettings serverSettings(const ServerAddress& server, const QString& name, CommandResult* read);
    // Lets `change` alter those settings and shares them again, without the tournament being open
    // here; Failed with the reason when they could be neither read nor shared.
    CommandResult changeServerSettings(
        const ServerAddress& server, const QString& name, const std::function<void(TournamentSettings&)>& change);

    // The certificate template the program brings along, written into the forms folder.
    static QString defaultCertificateFile() { return QStringLiteral("Urkunde Pedalo.fr3"); }

    // A task dialog with the program's name as title, still to be shown.
    Prompter::TaskDialog notice(const QString& instruction, const QString& content, Prompter::Icon icon) const;

    // Another station holds the lock: whether to try again, as the front end's hook decides. For
    // the data layer's batched writes.
    bool retryAfterLock(const EngineError& error);

    // Moves the participant table of an open database to its first record, so that every view
    // starts there after a bulk change. A table that cannot be read stays where it is; the views
    // show what they can.
    void moveToFirstParticipant();

private:
    // Hooks of the participant table and the session.
    void setStartValues(Table& table);
    void deriveScores(Table& table);
    Table::ErrorAction handlePostError(Table& table, const EngineError& error);
    Table::ErrorAction handleEditError(Table& table, const EngineError& error);
    Table::ErrorAction rereadChanged(Table& table);
    bool allowDelete(Table& table);
    void saveBeforeClose(Table& table);
    QString askSessionPassword(const QString& filePath, bool refused);
    QString askServerPassword(const QString& server, const QString& user, bool refused);
    void report(const CommandResult& result) const;

    CommandResult openFolder(bool exclusive);
    // The settings of a tournament on a server: the server's, copied into this station's folder.
    void loadSharedSettings();
    Prompter::TaskDialog openFailure(const QString& databaseName, const EngineError& failure) const;
    Prompter::TaskDialog serverOpenFailure(const QString& databaseName, const EngineError& failure) const;
    Prompter::TaskDialog readOnlyNotice(const QString& databaseName) const;
    void installDefaultCertificate();
    // The first participant's date, for settings without one; the returned dialog asks to recalculate.
    Prompter::TaskDialog takeDateFromFirstRecord();
    Table::ErrorAction askRetryOnLock(const EngineError& error);
    Table::ErrorAction askRetryOnConnectionLost(const EngineError& error);
    void warnRecordChanged();

    ProgramEnvironment& m_environment;
    Hooks m_hooks;
    RetryDelay m_passwordDelay;
    TournamentSettings m_settings;
    Table m_participants;
    Participants m_participantView{m_participants};
    OtherStations m_otherStations{m_database, m_participantView};
    Query m_query;
    TournamentLists m_lists;
};
