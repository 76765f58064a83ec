#include "ServerTransferCommands.h"

#include "data/TournamentData.h"
#include "dbadmin/TournamentTransfer.h"
#include "dbadmin/gui/ServerTransferDialog.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
// Runs `work` under a progress window whose "Abbrechen" stops it between two participants.
CommandResult withProgress(const QString& label, QWidget* parent,
    const std::function<CommandResult(const TournamentTransfer::Progress&)>& work)
{
    QProgressDialog progress(label, QStringLiteral("Abbrechen"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("transferProgress"));
    progress.setAccessibleName(QStringLiteral("Fortschritt der Übertragung"));
    progress.setWindowTitle(QStringLiteral("Übertragung"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    return work([&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

bool allowed(TournamentData& data, Prompter& prompter)
{
    ProgramEnvironment& env = data.environment();
    return prompter.passes(env.access.checkAdminPassword()) && prompter.passes(env.checkDataFolder());
}
} // namespace

void ServerTransferCommands::pushToServer(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    if (!allowed(data, prompter))
        return;
    ServerTransferDialog dialog(ServerTransferDialog::Direction::ToServer, data, prompter, parent);
    if (!dialog.run())
        return;
    data.closeDatabase();
    const CommandResult result = withProgress(
        QStringLiteral("Die Teilnehmer werden auf den Server übertragen..."), parent, [&](const auto& progress) {
            return TournamentTransfer(data.session(), data.environment(), progress)
                .toServer(dialog.tournament(), dialog.server(), dialog.copyName());
        });
    prompter.show(result);
    prompter.show(data.openDatabase(false));
}

void ServerTransferCommands::fetchFromServer(TournamentData& data, Prompter& prompter, QWidget* parent)
{
    if (!allowed(data, prompter))
        return;
    ServerTransferDialog dialog(ServerTransferDialog::Direction::FromServer, data, prompter, parent);
    if (!dialog.run())
        return;
    const CommandResult result
        = withProgress(QStringLiteral("Die Teilnehmer werden vom Server geholt..."), parent, [&](const auto& progress) {
              return TournamentTransfer(data.session(), data.environment(), progress)
                  .fromServer(dialog.server(), dialog.tournament(), dialog.copyName());
          });
    prompter.show(result);
}
