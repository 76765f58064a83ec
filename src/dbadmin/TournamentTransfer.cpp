#include "TournamentTransfer.h"

#include "data/ParticipantTable.h"
#include "data/TournamentCopy.h"
#include "environment/ProgramEnvironment.h"
#include "platform/WorkFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The server keeps names of at most 63 bytes and cuts longer ones without saying so.
constexpr int longestServerName = 63;

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString participantCount(int participants)
{
    return participants == 1 ? QStringLiteral("einem Teilnehmer")
                             : QString::number(participants) + QStringLiteral(" Teilnehmern");
}
} // namespace

TournamentTransfer::TournamentTransfer(Session& session, const ProgramEnvironment& environment, Progress progress)
    : m_session(session)
    , m_environment(environment)
    , m_progress(std::move(progress))
{
}

CommandResult TournamentTransfer::refused(const QString& text)
{
    return CommandResult::refused().tell(CommandResult::Notice::Kind::Message, text);
}

QString TournamentTransfer::nameProblem(const QString& name) const
{
    if (const QString problem = ProgramEnvironment::databaseNameProblem(name); !problem.isEmpty())
        return problem;
    if (name.toUtf8().size() > longestServerName)
        return QStringLiteral("Der Name ") + quoted(name)
            + QStringLiteral(" ist für den Server zu lang. Bitte wählen Sie einen kürzeren Namen.");
    return {};
}

CommandResult TournamentTransfer::toServer(const QString& database, const ServerAddress& server, const QString& name)
{
    const QString target = name.isEmpty() ? database : name;
    if (const QString problem = server.problem(); !problem.isEmpty())
        return refused(problem);
    if (const QString problem = nameProblem(target); !problem.isEmpty())
        return refused(problem);
    const QString folder = m_environment.dataFolder() + database;
    if (database.isEmpty() || !ProgramEnvironment::databaseNameProblem(database).isEmpty()
        || !QFileInfo::exists(QDir(folder).filePath(ParticipantTable::fileName())))
        return refused(
            QStringLiteral("Im Datenordner gibt es kein Turnier mit dem Namen ") + quoted(database) + QLatin1Char('.'));

    const TournamentCopy::Result copy = TournamentCopy::toServer(
        m_session, folder, DatabaseLocation::onServer(server.connectionString(), target), m_progress);
    m_participants = copy.participants;
    switch (copy.outcome) {
    case TournamentCopy::Outcome::Copied:
        return CommandResult::done(QStringLiteral("Das Turnier ") + quoted(database) + QStringLiteral(" wurde mit ")
            + participantCount(copy.participants) + QStringLiteral(" als ") + quoted(target)
            + QStringLiteral(" auf den Server übertragen."));
    case TournamentCopy::Outcome::Exists:
        return refused(QStringLiteral("Auf dem Server gibt es bereits ein Turnier mit dem Namen ") + quoted(target)
            + QStringLiteral(". Es wird nicht überschrieben; bitte wählen Sie einen anderen Namen."));
    case TournamentCopy::Outcome::Cancelled: {
        CommandResult result;
        result.outcome = CommandResult::Outcome::Cancelled;
        return result.tell(CommandResult::Notice::Kind::Message, cancelledToServer());
    }
    case TournamentCopy::Outcome::Missing:
    case TournamentCopy::Outcome::Failed:
        break;
    }
    return CommandResult::failed(QStringLiteral("Das Turnier ") + quoted(database)
        + QStringLiteral(
            " konnte nicht auf den Server übertragen werden. Auf dem Server wurde nichts angelegt.\r\n\r\n")
        + copy.error);
}

CommandResult TournamentTransfer::fromServer(const ServerAddress& server, const QString& database, const QString& name)
{
    const QString target = name.isEmpty() ? database : name;
    if (const QString problem = ProgramEnvironment::databaseNameProblem(target); !problem.isEmpty())
        return refused(problem);
    const QString dataFolder = m_environment.dataFolder();
    const auto taken = [&] {
        return refused(QStringLiteral("Im Datenordner gibt es bereits ein Turnier oder einen Ordner mit dem Namen ")
            + quoted(target) + QStringLiteral(". Es wird nicht überschrieben; bitte wählen Sie einen anderen Namen."));
    };
    if (QFileInfo::exists(dataFolder + target))
        return taken();
    // Inside the data folder, so that putting it in place is one rename on one volume.
    WorkFolder work(dataFolder, workKind());
    if (!work.isValid())
        return CommandResult::failed(
            QStringLiteral("Im Datenordner %1 kann nichts angelegt werden.").arg(QDir::toNativeSeparators(dataFolder)));
    CommandResult result = fromServerInto(server, database, work.path() + QLatin1Char('/'));
    if (!result.succeeded())
        return result;
    WorkFolder::releaseFiles(work.filePath(database));
    if (QFileInfo::exists(dataFolder + target))
        return taken();
    if (!QDir().rename(work.filePath(database), dataFolder + target))
        return CommandResult::failed(QStringLiteral("Das Turnier ") + quoted(target)
            + QStringLiteral(" kann nicht in den Datenordner gestellt werden. Im Datenordner wurde nichts angelegt."));
    result.notices.clear();
    return result.tell(CommandResult::Notice::Kind::Message,
        QStringLiteral("Das Turnier ") + quoted(database) + QStringLiteral(" wurde mit ")
            + participantCount(m_participants)
            + QStringLiteral(" vom Server geholt und liegt jetzt im Datenordner als ") + quoted(target)
            + QLatin1Char('.'));
}

CommandResult TournamentTransfer::fromServerInto(
    const ServerAddress& server, const QString& database, const QString& parent)
{
    m_participants = 0;
    if (const QString problem = server.problem(); !problem.isEmpty())
        return refused(problem);
    if (const QString problem = ProgramEnvironment::databaseNameProblem(database); !problem.isEmpty())
        return refused(problem);
    const QString folder = parent + database;
    if (!QDir().mkpath(folder))
        return CommandResult::failed(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder)));
    const TournamentCopy::Result copy = TournamentCopy::toFolder(
        m_session, DatabaseLocation::onServer(server.connectionString(), database), folder, m_progress);
    m_participants = copy.participants;
    switch (copy.outcome) {
    case TournamentCopy::Outcome::Copied:
        return CommandResult::done();
    case TournamentCopy::Outcome::Missing:
        return refused(
            QStringLiteral("Auf dem Server gibt es kein Turnier mit dem Namen ") + quoted(database) + QLatin1Char('.'));
    case TournamentCopy::Outcome::Cancelled: {
        CommandResult result;
        result.outcome = CommandResult::Outcome::Cancelled;
        return result.tell(CommandResult::Notice::Kind::Message, cancelledFromServer());
    }
    case TournamentCopy::Outcome::Exists:
    case TournamentCopy::Outcome::Failed:
        break;
    }
    return CommandResult::failed(QStringLiteral("Das Turnier ") + quoted(database)
        + QStringLiteral(" konnte nicht vom Server geholt werden. Im Datenordner wurde nichts angelegt.\r\n\r\n")
        + copy.error);
}
