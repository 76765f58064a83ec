#include "StatusPrinting.h"

#include "data/TournamentData.h"
#include "environment/ProgramEnvironment.h"
#include "platform/Prompter.h"
#include "print/certificate/TemplateFolder.h"
#include "print/gui/CertificateCommands.h"
#include "print/gui/PrintCommands.h"

#include <QFileInfo>
#include <algorithm>

bool StatusPrinting::print(const StatusWindow::PrintRequest& request, TournamentData& data, Prompter& prompter,
    PrintCommands& commands, QWidget* parent)
{
    using List = StatusWindow::PrintRequest::List;
    const PrintCommands::Output output
        = request.preview ? PrintCommands::Output::Preview : PrintCommands::Output::Printer;
    switch (request.list) {
    case List::ResultsByGroup:
        return commands.printGroups(ListKind::ResultsByGroup, request.groups, output);
    case List::Winners:
        return commands.printGroups(ListKind::Winners, {}, output);
    case List::Certificates:
        if (const QString name = chooseTemplate(data, prompter); !name.isEmpty())
            CertificateCommands::showGroupCertificates(
                data, prompter, name + QStringLiteral(".fr3"), request.groups, parent);
        return false;
    }
    return false;
}

QString StatusPrinting::chooseTemplate(TournamentData& data, Prompter& prompter)
{
    const QStringList names = TemplateFolder::templateNames(data.environment().formsFolder());
    if (names.isEmpty()) {
        prompter.message(QStringLiteral("Im Ordner für Formulare liegt keine Urkunden-Vorlage."));
        return {};
    }
    if (names.size() == 1)
        return names.first();
    const QString usual = QFileInfo(TournamentData::defaultCertificateFile()).completeBaseName();
    return prompter
        .chooseItem(QStringLiteral("Urkunden"), QStringLiteral("Vorlage für die Urkunden:"), names,
            std::max<qsizetype>(0, names.indexOf(usual)))
        .value_or(QString());
}
