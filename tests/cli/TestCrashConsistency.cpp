#include "TestConfig.h"
#include "data/ParticipantTable.h"
#include "data/TournamentData.h"
#include "data/TournamentMaintenance.h"
#include "data/engine/BackupFile.h"
#include "data/engine/Connection.h"
#include "data/engine/EngineError.h"
#include "data/engine/ServerConnection.h"
#include "data/engine/ServerSql.h"
#include "data/engine/Session.h"
#include "dbadmin/BackupArchive.h"
#include "dbadmin/DatabaseBackup.h"
#include "environment/ProgramEnvironment.h"
#include "platform/IniFile.h"
#include "support/DBaseFixture.h"
#include "support/EnvironmentFixture.h"
#include "support/IsolatedHome.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/Tournament.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <csignal>
#include <functional>

// pedalo-cli killed (SIGKILL) in the middle of an operation, as when a stick is pulled or the
// power fails: the table stays sound and holds the state before or whole committed batches,
// nothing is lost on the way (a database moved aside is still there), the output never claims
// what was not done, what the killed run leaves of its work only its owner can read, the next
// run of any command finishes or drops that work and leaves nothing of it, and running the
// operation again completes it.
// PEDALO_STRESS_TRIALS sets the trials per operation (20); their kills are spread evenly over the
// time a complete run takes, so that even a few trials interrupt the operation at its start, in
// its middle and near its end. A batch closes by the clock, so on a fast machine a whole run may
// fit into one or two batches and no kill can land between them. Operations that commit in
// batches are therefore also run throttled, as on a machine many times slower: then a run has
// many batches, and a kill in its middle must leave whole batches.
// The operations that commit in batches run on a tournament on a server as well: a killed
// station's open transaction is the server's to undo, and what it committed stays.
class TestCrashConsistency : public QObject
{
    Q_OBJECT

private:
    using Rows = QList<QVariantList>;

    // What a tournament holds after an operation: its table (or, when the folder is gone, the
    // copy a restore moved aside) and what else the operation leaves behind.
    struct State
    {
        bool exists = false;
        QString integrity;
        Rows rows;
        QString extra;

        bool operator==(const State& other) const
        {
            return exists == other.exists && rows == other.rows && extra == other.extra;
        }
        bool operator!=(const State& other) const { return !(*this == other); }
        QString describe() const
        {
            return QString("%1 rows%2%3").arg(rows.size()).arg(exists ? "" : " (no table)").arg(extra.isEmpty() ? "" : ", " + extra);
        }
        // Where this state first differs from `other`'s rows.
        QString firstDifference(const State& other) const
        {
            for (int row = 0; row < std::min(rows.size(), other.rows.size()); ++row) {
                if (rows.at(row) != other.rows.at(row))
                    return QString("row %1: %2 instead of %3")
                        .arg(row + 1)
                        .arg(toText(rows.at(row)), toText(other.rows.at(row)));
            }
            return rows.size() == other.rows.size() ? extra + " instead of " + other.extra : QString();
        }
        static QString toText(const QVariantList& row)
        {
            QStringList values;
            for (const QVariant& value : row)
                values << (value.isNull() ? "null" : value.toString());
            return values.join('|');
        }
    };

    // One operation on a tournament: how to lay out the tournament before it, its command line
    // and what is typed at its prompts, what its output says once it is done, what else it leaves,
    // and what a kill may leave.
    struct Operation
    {
        std::function<void(const QString& database)> prepare;
        std::function<QStringList(const QString& database)> arguments;
        QByteArray input;
        QString databasePassword;
        QString doneText;
        std::function<QString(const QString& database)> extra;
        // Empty when the state after a kill is one the operation may leave, else what is wrong.
        std::function<QString(const State& now, const State& before, const State& complete)> acceptable;
        // Whether a kill in its middle leaves a state between the one before and the complete one
        // (whole batches), so that some of the kills must be seen to land there.
        bool leavesPartialStates = false;
    };

    static constexpr int importedPupils = 15000;
    static constexpr int recalculatedRiders = 15000;

    static constexpr int restoredRiders = 15000;
    static inline const QString newPassword = QStringLiteral("Neu-Kennwort-1");

    IsolatedHome* m_home = nullptr;
    QString m_pupilFile;
    // Whether the operations of the running test row work on a tournament on the server.
    bool m_onServer = false;
    // The archives a restore brings back, one per database name; and the archive of the last backup.
    mutable QMap<QString, QString> m_archives;
    mutable QString m_lastBackup;
    mutable int m_backups = 0;

    QString dataFolder() const { return m_home->path() + "/Daten"; }
    QString temporaryFolder() const { return m_home->path() + "/tmp"; }
    QString backupFolder() const { return m_home->path() + "/Sicherungen"; }
    QString sourceFolder() const { return m_home->path() + "/Quelle"; }
    static QString tableFile(const QString& database) { return Tournament::folder(database) + "/turnierdaten.dat"; }

    static ServerAddress serverAddress()
    {
        const PostgresServer& server = PostgresServer::shared();
        return {server.socketFolder(), server.port(), "pedalo_absturz", server.superuser()};
    }
    static DatabaseLocation serverLocation(const QString& database)
    {
        return DatabaseLocation::onServer(serverAddress().connectionString(), database);
    }
    static std::unique_ptr<ServerConnection> openServer(const QString& schema)
    {
        static Session session;
        return ServerConnection::open(serverLocation(schema).connectionString, schema, session, {});
    }

    // A tournament with an empty table, in the folder or on the server (where an old one of that
    // name goes first), for the tournament date `date`.
    void createTournament(const QString& database, const QString& date) const
    {
        if (!m_onServer) {
            Tournament::create(database, date);
            return;
        }
        const std::unique_ptr<ServerConnection> server = openServer("public");
        if (server->selectValue("SELECT count(*) FROM pg_namespace WHERE nspname = ?", {database}).toInt() > 0)
            server->execVerbatim("DROP SCHEMA " + ServerSql::quotedName(database) + " CASCADE");
        ScriptedPrompter prompter;
        QVERIFY(prompter.passes(
            tournamentData().createServerDatabase(serverAddress(), database, QDate::fromString(date, "dd.MM.yyyy"))));
    }

    static int trials()
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("PEDALO_STRESS_TRIALS", &ok);
        return ok && value > 0 ? value : 20;
    }

    QProcess* startCli(const QStringList& arguments, const QByteArray& input = {}, const QString& databasePassword = {},
                       const QString& folder = {}) const
    {
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home->path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", temporaryFolder());
        // Else Qt makes its runtime folder in the temporary folder.
        environment.insert("XDG_RUNTIME_DIR", m_home->path() + "/runtime");
        environment.remove("PEDALO_DB_PASSWORD");
        if (!databasePassword.isEmpty())
            environment.insert("PEDALO_DB_PASSWORD", databasePassword);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_home->path());
        QStringList global {"--data-folder", folder.isEmpty() ? dataFolder() : folder};
        if (m_onServer && arguments.value(0) != "databases")
            global << "--server" << PostgresServer::shared().connectionString("pedalo_absturz");
        process->start(PEDALO_CLI_PATH, global + arguments);
        process->write(input);
        // Nobody answers beyond that: a question the run should not ask ends it instead of waiting for ever.
        process->closeWriteChannel();
        return process;
    }
    QProcess* startCli(const Operation& operation, const QString& database) const
    {
        return startCli(operation.arguments(database), operation.input, operation.databasePassword);
    }

    static Rows readTable(const QString& file, QString* integrity, bool* encrypted)
    {
        Session session;
        session.addPassword(newPassword);
        auto connection = Connection::open(file, session, {});
        *integrity = connection->selectValue("PRAGMA integrity_check").toString();
        *encrypted = !connection->password().isEmpty();
        return connection->select("SELECT * FROM turnierdaten ORDER BY Startnummer");
    }

    static QStringList oldCopies(const QString& database)
    {
        return QDir(programEnvironment().dataFolder()).entryList({database + "_Alt_*"}, QDir::Dirs);
    }

    // On the server the start numbers a killed run drew are gone with it (a sequence never goes
    // back), so there the riders are compared by everything but their start number, in its order.
    State serverState(const Operation& operation, const QString& database) const
    {
        State state;
        state.exists = openServer("public")
                           ->selectValue("SELECT count(*) FROM pg_tables WHERE schemaname = ? AND tablename = ?",
                               {database, "turnierdaten"})
                           .toInt()
            == 1;
        if (state.exists) {
            state.integrity = "ok";
            const std::unique_ptr<ServerConnection> connection = openServer(database);
            const int number
                = int(connection->columnNames("turnierdaten")
                          .indexOf(QRegularExpression("^startnummer$", QRegularExpression::CaseInsensitiveOption)));
            for (QVariantList row : connection->select("SELECT * FROM turnierdaten ORDER BY Startnummer")) {
                row.removeAt(number);
                state.rows << row;
            }
        }
        if (operation.extra)
            state.extra += operation.extra(database);
        return state;
    }

    State state(const Operation& operation, const QString& database) const
    {
        if (m_onServer)
            return serverState(operation, database);
        State state;
        bool encrypted = false;
        state.exists = QFileInfo::exists(tableFile(database));
        const QStringList aside = oldCopies(database);
        if (state.exists) {
            state.rows = readTable(tableFile(database), &state.integrity, &encrypted);
        } else if (aside.size() == 1) {
            state.rows = readTable(programEnvironment().dataFolder() + aside.first() + "/turnierdaten.dat",
                                   &state.integrity, &encrypted);
            state.extra = "beiseite gelegt";
        }
        if (encrypted)
            state.extra += "verschlüsselt";
        if (operation.extra)
            state.extra += operation.extra(database);
        return state;
    }

    // What a run leaves of its work: hidden work folders and the files in them, files in the
    // temporary folder, unfinished archives beside a backup's target, and new table files beside
    // a table. Each with its permissions, octal.
    QStringList leftovers() const
    {
        QStringList found;
        const auto note = [&found](const QFileInfo& file) {
            found << QString("%1 %2").arg(file.filePath()).arg(int(file.permissions() & 0x7777), 4, 16, QChar('0'));
        };
        QDirIterator data(dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (data.hasNext()) {
            const QFileInfo file(data.next());
            if (QDir(dataFolder()).relativeFilePath(file.filePath()).contains("/.") || file.fileName().startsWith('.')
                || file.fileName().endsWith(".neu"))
                note(file);
        }
        QDirIterator temporary(temporaryFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (temporary.hasNext())
            note(QFileInfo(temporary.next()));
        for (const QFileInfo& file : QDir(backupFolder()).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (file.suffix() != "zip")
                note(file);
        }
        found.sort();
        return found;
    }

    // Only the owner may read what a killed run left: its files are made 0600 or lie in a folder
    // of its own that is 0700. (Qt's owner bits are 0x7000, the group's 0x70, the others' 0x7.)
    QString readableByOthers(const QStringList& left) const
    {
        for (const QString& entry : left) {
            QFileInfo file(entry.section(' ', 0, -2));
            bool shut = (file.permissions() & 0x0077) == 0;
            for (QFileInfo folder(file.absolutePath()); !shut && folder.absoluteFilePath().startsWith(m_home->path());
                 folder = QFileInfo(folder.absolutePath()))
                shut = folder.fileName().startsWith('.') && (folder.permissions() & 0x0077) == 0;
            if (!shut)
                return "readable by others: " + entry;
        }
        return {};
    }

    // A tournament as a fresh trial starts from it: the original's files, no copies moved aside;
    // on the server one prepared as the original was.
    void copyTournament(const Operation& operation, const QString& from, const QString& to) const
    {
        if (m_onServer) {
            operation.prepare(to);
            return;
        }
        for (const QString& old : oldCopies(to))
            QDir(programEnvironment().dataFolder() + old).removeRecursively();
        copyFolder(Tournament::folder(from), Tournament::folder(to));
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QVERIFY(QFile::copy(from + "/" + name, to + "/" + name));
    }

    // Import: the pupils of the file in its order, so whole batches are a prefix of the file.
    Operation import() const
    {
        Operation operation;
        operation.prepare = [this](const QString& database) { createTournament(database, "12.05.2011"); };
        operation.arguments = [this](const QString& database) {
            return QStringList{"import", "--db", database, m_pupilFile};
        };
        operation.doneText = QString("%1  Datensätze eingefügt").arg(importedPupils);
        operation.leavesPartialStates = true;
        operation.acceptable = [](const State& now, const State&, const State& complete) -> QString {
            if (!now.exists)
                return "the table is gone";
            if (now.rows.size() > complete.rows.size())
                return QString("%1 records from a file of %2").arg(now.rows.size()).arg(complete.rows.size());
            for (int row = 0; row < now.rows.size(); ++row) {
                if (now.rows.at(row) != complete.rows.at(row))
                    return QString("record %1 is not the file's record %1").arg(row + 1);
            }
            return {};
        };
        return operation;
    }

    // Recalculation for a new date: every rider keeps the values before or has those of the
    // complete run, and the settings file holds the new date only together with every group
    // recalculated; until then it keeps the old date and the mark of the recalculation begun.
    Operation recalculation() const
    {
        Operation operation;
        operation.prepare = [this](const QString& database) {
            createTournament(database, "12.05.2011");
            Session session;
            const std::unique_ptr<Connection> connection
                = m_onServer ? openServer(database) : Connection::open(tableFile(database), session, {});
            connection->begin();
            for (int rider = 0; rider < recalculatedRiders; ++rider)
                connection->exec("INSERT INTO turnierdaten (Name, Vorname, Geschlecht, Jahrgang, A1, A2, A3) "
                                 "VALUES (?, 'Kim', ?, ?, ?, ?, ?)",
                    {QString("Fahrer%1").arg(rider, 5, 10, QChar('0')), rider % 2 ? "M" : "W", 1998 + rider % 8,
                        rider % 5, rider % 3, rider % 7});
            connection->commit();
        };
        // The year changes after the results were entered: every age group moves.
        operation.arguments = [](const QString& database) {
            return QStringList {"recalc", "--db", database, "--date", "12.05.2014"};
        };
        operation.doneText = "Neuberechnung wurde durchgeführt.";
        operation.extra = [this](const QString& database) {
            IniFile settings(Tournament::folder(database) + "/pedalo.ini");
            if (m_onServer) {
                // Every station's settings: the server's copy, not this station's.
                QByteArray text = openServer(database)
                                      ->selectValue("SELECT value FROM engine_meta WHERE key = 'pedalo.ini'")
                                      .toString()
                                      .toUtf8();
                QBuffer buffer(&text);
                buffer.open(QIODevice::ReadOnly);
                settings.load(buffer);
            } else {
                settings.load();
            }
            return ", Turnierdatum " + settings.readString("Pedalo", "Wettkampfdatum")
                + (settings.hasKey("Pedalo", "NeuberechnungBegonnen")
                        ? ", Neuberechnung begonnen für " + settings.readString("Pedalo", "NeuberechnungBegonnen")
                        : QString());
        };
        operation.leavesPartialStates = true;
        operation.acceptable = [](const State& now, const State& before, const State& complete) -> QString {
            if (!now.exists)
                return "the table is gone";
            if (now.rows.size() != before.rows.size())
                return QString("%1 riders instead of %2").arg(now.rows.size()).arg(before.rows.size());
            for (int row = 0; row < now.rows.size(); ++row) {
                if (now.rows.at(row) != before.rows.at(row) && now.rows.at(row) != complete.rows.at(row))
                    return QString("rider %1 is half recalculated").arg(row + 1);
            }
            // The new date only with every group recalculated; any group recalculated only with the mark.
            const QString begun = ", Turnierdatum 12.05.2011, Neuberechnung begonnen für 12.05.2014";
            if (now.extra == complete.extra && now.rows != complete.rows)
                return "the new date is stored, but not every rider is recalculated";
            if (now.rows != before.rows && now.extra != complete.extra && now.extra != begun)
                return "riders are recalculated, but the settings say " + now.extra;
            if (now.extra != before.extra && now.extra != begun && now.extra != complete.extra)
                return "the settings say " + now.extra;
            return {};
        };
        return operation;
    }

    // Whole-or-nothing operations: the state before or the complete one, nothing between.
    static QString beforeOrComplete(const State& now, const State& before, const State& complete)
    {
        if (now == before || now == complete)
            return {};
        return "neither the state before nor the complete one: " + now.describe();
    }

    static void fill(const QString& folder, const QString& name, int rows)
    {
        Session session;
        auto connection = Connection::open(folder + "/turnierdaten.dat", session, {});
        connection->begin();
        for (int row = 0; row < rows; ++row)
            connection->exec("INSERT INTO turnierdaten (Name, Vorname, Klasse, A1) VALUES (?, 'Kim', '4a', ?)",
                             {QString("%1%2").arg(name).arg(row, 5, 10, QChar('0')), row % 5});
        connection->commit();
    }

    static Operation withRiders()
    {
        Operation operation;
        operation.prepare = [](const QString& database) {
            Tournament::create(database, "12.05.2014");
            fill(Tournament::folder(database), "Fahrer", recalculatedRiders);
        };
        return operation;
    }

    // A new database password: the table is rewritten under the key and swapped in whole.
    static Operation password()
    {
        Operation operation = withRiders();
        operation.arguments = [](const QString& database) { return QStringList{"password", "--db", database}; };
        operation.input = (newPassword + "\n" + newPassword + "\n").toUtf8();
        // A run after one that finished opens the table with the new password.
        operation.databasePassword = newPassword;
        operation.doneText = TournamentMaintenance::passwordChanged();
        operation.acceptable = beforeOrComplete;
        return operation;
    }

    // The password removed from a protected tournament: the table is written anew without a key.
    static Operation passwordRemoval()
    {
        Operation operation;
        operation.prepare = [](const QString& database) {
            Tournament::create(database, "12.05.2014");
            fill(Tournament::folder(database), "Fahrer", recalculatedRiders);
            Tournament::protect(database, newPassword);
        };
        operation.arguments = [](const QString& database) {
            return QStringList {"password", "--db", database, "--clear"};
        };
        operation.databasePassword = newPassword;
        operation.doneText = TournamentMaintenance::passwordChanged();
        operation.acceptable = beforeOrComplete;
        return operation;
    }

    // A backup: the table as it was, and either no archive or a whole one.
    Operation backup() const
    {
        Operation operation = withRiders();
        operation.arguments = [this](const QString& database) {
            QDir().mkpath(backupFolder());
            m_lastBackup = QString("%1/%2-%3.zip").arg(backupFolder(), database).arg(++m_backups);
            return QStringList{"backup", "--db", database, "--to", m_lastBackup};
        };
        operation.doneText = DatabaseBackup::doneInstruction();
        operation.extra = [this](const QString&) -> QString {
            if (m_lastBackup.isEmpty() || !QFileInfo::exists(m_lastBackup))
                return ", kein Archiv";
            QString error;
            return BackupArchive::test(m_lastBackup, &error) ? ", Archiv vollständig" : ", Archiv unbrauchbar: " + error;
        };
        operation.acceptable = beforeOrComplete;
        return operation;
    }

    // The archive of a tournament of that name with other riders, made by pedalo-cli elsewhere.
    QString archiveFor(const QString& database) const
    {
        if (m_archives.contains(database))
            return m_archives.value(database);
        const QString folder = sourceFolder() + "/" + database;
        QDir().mkpath(folder);
        {
            Session session;
            ParticipantTable::createFile(folder, session);
        }
        fill(folder, "Gesichert", restoredRiders);
        const QString archive = m_home->path() + "/" + database + ".zip";
        std::unique_ptr<QProcess> process(startCli({"backup", "--db", database, "--to", archive}, {}, {}, sourceFolder()));
        if (!process->waitForFinished(300000) || process->exitCode() != 0)
            return {};
        m_archives.insert(database, archive);
        return archive;
    }

    // A restore over a tournament of that name: the old one moved aside, the archive's in place.
    Operation restore() const
    {
        Operation operation = withRiders();
        operation.arguments = [this](const QString& database) { return QStringList{"restore", archiveFor(database)}; };
        operation.doneText = "Wiederherstellung durchgeführt";
        operation.acceptable = [](const State& now, const State& before, const State& complete) -> QString {
            // Between moving the old folder aside and putting the restored one in its place.
            if (!now.exists && now.extra == "beiseite gelegt" && now.rows == before.rows)
                return {};
            return beforeOrComplete(now, before, complete);
        };
        return operation;
    }

    // The engine backup of a tournament of that name with other riders.
    QString engineBackupFor(const QString& database) const
    {
        const QString archive = m_home->path() + "/" + database + ".bkp";
        if (QFileInfo::exists(archive))
            return archive;
        const QString folder = sourceFolder() + "/" + database;
        QDir().mkpath(folder);
        {
            Session session;
            ParticipantTable::createFile(folder, session);
        }
        fill(folder, "Gesichert", restoredRiders);
        Session session;
        return BackupFile::write(archive, session, folder, {"turnierdaten"}, database + "#Sicherung") ? archive
                                                                                                      : QString();
    }

    // An engine backup restored over a tournament of its name: as an archive's restore.
    Operation engineRestore() const
    {
        Operation operation = restore();
        operation.arguments = [this](const QString& database) {
            return QStringList {"restore", engineBackupFor(database)};
        };
        return operation;
    }

    // Anonymising: the names go in one transaction, then the file is rewritten in whole.
    static Operation anonymisation()
    {
        Operation operation = withRiders();
        operation.arguments = [](const QString& database) { return QStringList{"anonymise", "--db", database}; };
        operation.doneText = QString("%1 Teilnehmer wurden anonymisiert.").arg(recalculatedRiders);
        operation.acceptable = beforeOrComplete;
        return operation;
    }

    QMap<QString, Operation> operations() const
    {
        return {{"import", import()}, {"recalc", recalculation()}, {"password", password()},
            {"password-clear", passwordRemoval()}, {"backup", backup()}, {"restore", restore()},
            {"restore-bkp", engineRestore()}, {"anonymise", anonymisation()}};
    }

    enum class Landing { BeforeAnyChange, PartWay, AfterTheLastChange, AfterTheEnd };

    static constexpr int runSliceMs = 20;
    static constexpr int pauseMs = 100;

    // Lets the process run for `runningMs` in slices of runSliceMs with a pause of pauseMs after
    // each, and leaves it stopped. Its clock runs on during the pauses, so its batches close after
    // far less work than unthrottled. False when it has not ended.
    static bool runThrottled(QProcess& process, qint64 runningMs)
    {
        const auto pid = pid_t(process.processId());
        for (qint64 ran = 0; ran < runningMs; ran += runSliceMs) {
            if (process.waitForFinished(runSliceMs))
                return true;
            ::kill(pid, SIGSTOP);
            QThread::msleep(pauseMs);
            if (ran + runSliceMs < runningMs)
                ::kill(pid, SIGCONT);
        }
        return false;
    }

    // One trial on the tournament `trial`, a fresh copy of `original`: the operation killed after
    // running for killAfter ms (throttled or not) unless it ended before; what it leaves must be a
    // state it may leave, and a second run must complete it. Says where the kill landed.
    void killOnce(const Operation& operation, const QString& original, const QString& trial, const State& before,
                  const State& complete, qint64 killAfter, bool throttled, const QString& context, Landing* landing) const
    {
        copyTournament(operation, original, trial);
        std::unique_ptr<QProcess> process(startCli(operation, trial));
        QVERIFY(process->waitForStarted());
        if (throttled ? !runThrottled(*process, killAfter) : !process->waitForFinished(int(killAfter))) {
            process->kill();
            QVERIFY(process->waitForFinished());
        }
        const bool killed = process->exitStatus() == QProcess::CrashExit;
        const QString output = QString::fromUtf8(process->readAllStandardError());

        const State now = state(operation, trial);
        QVERIFY2(now.integrity == "ok" || (!now.exists && now.rows.isEmpty()), qPrintable(context + ": " + now.integrity));
        const QString problem = operation.acceptable(now, before, complete);
        QVERIFY2(problem.isEmpty(), qPrintable(context + ": " + problem));
        if (output.contains(operation.doneText))
            QVERIFY2(now == complete, qPrintable(context + ": reported done, but is not"));
        if (!killed)
            *landing = Landing::AfterTheEnd;
        else if (now == before)
            *landing = Landing::BeforeAnyChange;
        else
            *landing = now == complete ? Landing::AfterTheLastChange : Landing::PartWay;
        const QString exposed = readableByOthers(leftovers());
        QVERIFY2(exposed.isEmpty(), qPrintable(context + ": " + exposed));

        // Any next run on the data folder takes up what the killed one left.
        std::unique_ptr<QProcess> next(startCli({"databases"}));
        QVERIFY(next->waitForFinished(300000));
        QVERIFY2(next->exitCode() == 0, qPrintable(context + ": " + next->readAllStandardError()));
        QVERIFY2(leftovers().isEmpty(), qPrintable(context + ": left after the next run: " + leftovers().join(", ")));
        const State taken = state(operation, trial);
        QVERIFY2(
            !taken.extra.contains("beiseite gelegt"), qPrintable(context + ": only moved aside after the next run"));
        const QString takenProblem = operation.acceptable(taken, before, complete);
        QVERIFY2(takenProblem.isEmpty(), qPrintable(context + " after the next run: " + takenProblem));

        std::unique_ptr<QProcess> again(startCli(operation, trial));
        // A second run that does not end is a finding of its own: say which trial and what it printed.
        if (!again->waitForFinished(300000)) {
            again->kill();
            again->waitForFinished();
            QFAIL(qPrintable(context + ": the second run did not end; it printed: " + again->readAllStandardError()));
        }
        // A second run that crashed prints nothing: say so, and what it wrote to stdout.
        QVERIFY2(again->exitStatus() == QProcess::NormalExit && again->exitCode() == 0,
            qPrintable(QStringLiteral("%1: the second run %2 with %3; stderr: %4; stdout: %5")
                           .arg(context, again->exitStatus() == QProcess::CrashExit ? "crashed" : "ended",
                               QString::number(again->exitCode()), again->readAllStandardError(),
                               again->readAllStandardOutput())));
        QVERIFY2(state(operation, trial) == complete,
            qPrintable(context + ": the second run is not complete: " + state(operation, trial).describe() + ", "
                + state(operation, trial).firstDifference(complete)));
        QVERIFY2(leftovers().isEmpty(), qPrintable(context + ": left after the second run: " + leftovers().join(", ")));
    }

private slots:
    void initTestCase()
    {
        m_home = new IsolatedHome;
        buildTestEnvironment(*m_home);
        programEnvironment().setDataFolder(dataFolder() + "/");
        QDir().mkpath(temporaryFolder());
        QDir().mkpath(m_home->path() + "/runtime");
        QFile::setPermissions(
            m_home->path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_pupilFile = m_home->path() + "/schueler.dbf";
        QList<QStringList> pupils;
        for (int pupil = 0; pupil < importedPupils; ++pupil)
            pupils << QStringList{QString("Schueler%1").arg(pupil, 5, 10, QChar('0')), "Eva", "4a"};
        QVERIFY(DBaseFixture::write(m_pupilFile, {{"Name", 'C', 20}, {"Vorname", 'C', 20}, {"Klasse", 'C', 20}},
            pupils));
        QVERIFY2(PostgresServer::shared().isRunning(), qPrintable(PostgresServer::shared().error()));
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE pedalo_absturz", &error), qPrintable(error));
    }
    void cleanupTestCase() { delete m_home; }

    void killedOperationLeavesASoundTable_data()
    {
        QTest::addColumn<QString>("operationName");
        QTest::addColumn<bool>("onServer");
        for (const QString& name : operations().keys())
            QTest::newRow(qPrintable(name)) << name << false;
        // The operations that write a tournament on the server in batches.
        for (const QString& name : QStringList {"import", "recalc"})
            QTest::newRow(qPrintable(name + " on the server")) << name << true;
    }

    void killedOperationLeavesASoundTable()
    {
        QFETCH(QString, operationName);
        QFETCH(bool, onServer);
        m_onServer = onServer;
        const Operation operation = operations().value(operationName);

        // The tournament before the operation, and after one complete run of it.
        const QString original = "Vorlage-" + operationName;
        operation.prepare(original);
        const State before = state(operation, original);
        const QString completeRun = "Vollstaendig-" + operationName;
        copyTournament(operation, original, completeRun);
        // Timed from the start of the process: making a restore's archive comes before it.
        std::unique_ptr<QProcess> reference(startCli(operation, completeRun));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(reference->waitForFinished(300000));
        const qint64 duration = clock.elapsed();
        const QString referenceOutput = QString::fromUtf8(reference->readAllStandardError());
        QVERIFY2(reference->exitCode() == 0, qPrintable(referenceOutput));
        QVERIFY2(referenceOutput.contains(operation.doneText), qPrintable(referenceOutput));
        const State complete = state(operation, completeRun);
        QCOMPARE(complete.integrity, QString("ok"));
        QVERIFY(complete != before);

        int killed = 0;
        int killedPartway = 0;
        int attempt = 0;
        const QString trial = "Versuch-" + operationName;
        const auto killOnceAfter = [&](qint64 killAfter, bool throttled) {
            Landing landing = Landing::AfterTheEnd;
            killOnce(operation, original, trial, before, complete, killAfter, throttled,
                     QString("%1, trial %2, killed after %3 ms%4")
                         .arg(operationName)
                         .arg(++attempt)
                         .arg(killAfter)
                         .arg(throttled ? " of throttled running" : ""),
                     &landing);
            if (landing != Landing::AfterTheEnd)
                ++killed;
            if (landing == Landing::PartWay)
                ++killedPartway;
        };
        for (int share = 1; share <= trials(); ++share) {
            // The middle of this trial's share of a complete run.
            killOnceAfter(duration * (2 * share - 1) / (2 * trials()), false);
            if (QTest::currentTestFailed())
                return;
        }
        // Throttled, the middle of a run lies between batches; a few more points of the run in case
        // the machine's load has changed since the complete run was timed.
        for (const int percent : {50, 35, 65, 20, 80}) {
            if (!operation.leavesPartialStates || killedPartway > 0)
                break;
            killOnceAfter(duration * percent / 100, true);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%s: %d trials, %d killed before the end, %d of them part-way, a complete run takes %lld ms",
              qPrintable(operationName), attempt, killed, killedPartway, duration);
        // Kills that all came too late would prove nothing.
        QVERIFY2(killed > 0, "no kill landed before the operation ended");
        QVERIFY2(!operation.leavesPartialStates || killedPartway > 0,
                 "no kill landed between the first and the last batch");
    }
};

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "TestCrashConsistency.moc"
