#include "ServerCommands.h"

#include "cli/CliCommands.h"
#include "cli/CliPrompter.h"
#include "dbadmin/LocalNetwork.h"
#include "dbadmin/ServerCluster.h"
#include "dbadmin/ServerSetup.h"
#include "platform/ProcessUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QTextStream>

namespace {
// The cluster the command works on, or the exit code to end with after saying why.
struct Located
{
    ServerCluster cluster;
    int exitCode = 0;
};

Located refused(const QString& text)
{
    CliCommands::error(text);
    return {{}, 1};
}

// The server of a data folder: whose it is first (before the folder is read), then, from its
// postmaster.pid, where it listens.
Located ofDataFolder(const QString& folder)
{
    ServerCluster cluster;
    cluster.dataFolder = QDir(folder).absolutePath();
    const QFileInfo info(cluster.dataFolder);
    if (!info.isDir())
        return refused(QStringLiteral("Den Ordner %1 gibt es nicht.").arg(cluster.dataFolder));
    cluster.ownerId = int(info.ownerId());
    return {cluster, 0};
}

bool readPidFile(ServerCluster& cluster)
{
    QFile pidFile(cluster.dataFolder + QStringLiteral("/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const int owner = cluster.ownerId;
        cluster = ServerCluster::fromPidFile(cluster.dataFolder, pidFile.readAll());
        cluster.ownerId = owner;
    }
    if (!cluster.running)
        CliCommands::error(QStringLiteral("Im Ordner %1 läuft kein PostgreSQL-Server (keine postmaster.pid).")
                               .arg(cluster.dataFolder));
    return cluster.running;
}

// Debian's clusters, as pg_lsclusters lists them; --config-dir picks one of several.
Located fromClusterList(const QString& configFolder)
{
    QProcess list;
    list.start(QStringLiteral("pg_lsclusters"), {QStringLiteral("--json")});
    if (!list.waitForFinished(30000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return refused(QStringLiteral("pg_lsclusters lässt sich nicht aufrufen. Ist PostgreSQL installiert? (sudo "
                                      "apt-get install postgresql) Einen anders eingerichteten Server nennen Sie mit "
                                      "--data-dir oder --host und --port."));
    QList<ServerCluster> clusters = ServerCluster::fromClusterList(list.readAllStandardOutput());
    if (!configFolder.isEmpty()) {
        const QString wanted = QDir::cleanPath(QDir(configFolder).absolutePath());
        clusters.removeIf(
            [&wanted](const ServerCluster& cluster) { return QDir::cleanPath(cluster.configFolder) != wanted; });
        if (clusters.isEmpty())
            return refused(
                QStringLiteral("pg_lsclusters nennt keinen Cluster mit den Einstellungen in %1.").arg(wanted));
    }
    if (clusters.isEmpty())
        return refused(QStringLiteral("Auf diesem Rechner gibt es keinen PostgreSQL-Cluster (pg_lsclusters nennt "
                                      "keinen). Legen Sie einen an: sudo pg_createcluster 15 main --start"));
    if (clusters.size() > 1) {
        QStringList names;
        for (const ServerCluster& cluster : std::as_const(clusters))
            names << cluster.name + QStringLiteral(" (") + cluster.configFolder + QLatin1Char(')');
        return refused(QStringLiteral("Auf diesem Rechner gibt es mehrere PostgreSQL-Cluster: %1. Wählen Sie einen mit "
                                      "--config-dir.")
                           .arg(names.join(QStringLiteral(", "))));
    }
    return {clusters.first(), 0};
}

bool clusterRuns(const ServerCluster& cluster)
{
    if (!cluster.running)
        CliCommands::error(
            QStringLiteral("Der PostgreSQL-Cluster %1 läuft nicht. Starten Sie ihn: sudo pg_ctlcluster %2 "
                           "%3 start")
                .arg(cluster.name, cluster.name.section(QLatin1Char('/'), 0, 0),
                    cluster.name.section(QLatin1Char('/'), 1)));
    return cluster.running;
}

// Both entries alike, or nothing: a mistyped password would lock every station out.
std::optional<QString> passwordTypedTwice(CliPrompter& prompter, const QString& role)
{
    const QString title = QStringLiteral("Kennwort für die Rolle %1").arg(role);
    const std::optional<QString> first = prompter.password(title, QString());
    const std::optional<QString> second = prompter.password(title + QStringLiteral(" (noch einmal)"), QString());
    if (!first || !second || *first != *second) {
        CliCommands::error(QStringLiteral("Die Kennwörter sind leer oder stimmen nicht überein."));
        return std::nullopt;
    }
    if (first->size() < 12) {
        CliCommands::error(QStringLiteral("Das Kennwort ist zu kurz: die Stationen melden sich über das Netz an, es "
                                          "braucht mindestens 12 Zeichen."));
        return std::nullopt;
    }
    return first;
}

void tellStations(const ServerSetup::Result& result, const ServerSetup::Options& options, const QString& passwordNote)
{
    const QList<LocalNetwork::InterfaceAddress> machine = LocalNetwork::machineAddresses();
    QStringList addresses;
    for (const QHostAddress& address : LocalNetwork::stationAddresses(machine)) {
        for (const LocalNetwork& network : options.networks) {
            if (address.isInSubnet(network.address, network.prefixLength)) {
                addresses << address.toString();
                break;
            }
        }
    }
    QTextStream out(stdout);
    out << QStringLiteral("\nDas tragen die Stationen unter \"Server\" ein:\n")
        << QStringLiteral("  Server:    %1\n")
               .arg(addresses.isEmpty() ? QStringLiteral("(die Adresse dieses Rechners im Netz der Stationen)")
                                        : addresses.join(QStringLiteral(" oder ")))
        << QStringLiteral("  Port:      %1\n").arg(result.port)
        << QStringLiteral("  Datenbank: %1\n").arg(options.database)
        << QStringLiteral("  Benutzer:  %1\n").arg(options.role)
        << QStringLiteral("  Kennwort:  %1\n").arg(passwordNote) << QStringLiteral("  TLS:       require\n");
    out.flush();
}

// The options of server init as the setup takes them (the port apart: 0 when not given); the
// exit code to end with when one is refused, else 0.
int readOptions(const QStringList& arguments, ServerSetup::Options& setup, int& port)
{
    const auto option = [&arguments](const char* name) {
        return CliCommands::option(arguments, QStringLiteral("--") + QLatin1String(name));
    };
    if (!option("database").isEmpty())
        setup.database = option("database");
    if (!option("user").isEmpty())
        setup.role = option("user");
    for (const auto& [name, what] : {std::pair {setup.database, QStringLiteral("die Datenbank")},
             std::pair {setup.role, QStringLiteral("die Rolle der Stationen")}}) {
        if (const QString problem = ServerSetup::nameProblem(name, what); !problem.isEmpty()) {
            CliCommands::error(problem);
            return 2;
        }
    }
    if (arguments.contains(QStringLiteral("--network"))) {
        QString problem;
        const std::optional<QList<LocalNetwork>> networks = LocalNetwork::parseList(option("network"), &problem);
        if (!networks) {
            CliCommands::error(problem);
            return 2;
        }
        setup.networks = *networks;
    } else {
        setup.networks = LocalNetwork::ofInterfaces(LocalNetwork::machineAddresses());
        if (setup.networks.isEmpty()) {
            CliCommands::error(
                QStringLiteral("Dieser Rechner ist mit keinem lokalen Netz verbunden. Geben Sie das Netz "
                               "der Stationen an, etwa --network 192.168.1.0/24."));
            return 1;
        }
    }
    if (arguments.contains(QStringLiteral("--port"))) {
        bool ok = false;
        port = option("port").toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            CliCommands::error(QStringLiteral("Die Option --port erwartet eine Portnummer von 1 bis 65535."));
            return 2;
        }
    }
    if (arguments.contains(QStringLiteral("--certificate")) != arguments.contains(QStringLiteral("--key"))) {
        CliCommands::error(
            QStringLiteral("--certificate und --key gehören zusammen: das Zertifikat und sein Schlüssel."));
        return 2;
    }
    if (arguments.contains(QStringLiteral("--certificate"))) {
        setup.certificateFile = QFileInfo(option("certificate")).absoluteFilePath();
        setup.keyFile = QFileInfo(option("key")).absoluteFilePath();
    }
    return 0;
}

// Finds the server (by its data folder, by host and port, or among Debian's clusters), acts as
// the user it belongs to, whose are its files and its administrator (root takes on that user,
// anyone else is refused), and tells the setup where to connect. The exit code to end with when
// that fails, else 0.
int reachServer(const QStringList& arguments, int port, ServerSetup::Options& setup, ServerCluster& cluster)
{
    const QString dataFolder = CliCommands::option(arguments, QStringLiteral("--data-dir"));
    const bool direct = arguments.contains(QStringLiteral("--host")) || port > 0;
    Located located;
    if (!dataFolder.isEmpty())
        located = ofDataFolder(dataFolder);
    else if (!direct)
        located = fromClusterList(CliCommands::option(arguments, QStringLiteral("--config-dir")));
    if (located.exitCode != 0)
        return located.exitCode;
    cluster = located.cluster;

    int owner = cluster.ownerId;
    if (owner < 0)
        owner = ProcessUser::idOf(QStringLiteral("postgres"));
    if (ProcessUser::isRoot() && owner >= 0) {
        QString problem;
        if (!ProcessUser::actAs(owner, &problem)) {
            CliCommands::error(QStringLiteral("Der Befehl kann nicht als Benutzer %1 arbeiten: %2")
                                   .arg(ProcessUser::nameOf(owner), problem));
            return 1;
        }
    } else if (!ProcessUser::isRoot() && cluster.ownerId >= 0 && ProcessUser::id() != cluster.ownerId) {
        CliCommands::error(QStringLiteral("Den PostgreSQL-Server richtet nur sein Administrator ein. Starten Sie den "
                                          "Befehl als root (sudo pedalo-cli server init) oder als Benutzer %1 (sudo -u "
                                          "%1 pedalo-cli server init).")
                               .arg(ProcessUser::nameOf(cluster.ownerId)));
        return 1;
    }
    if (!dataFolder.isEmpty() ? !readPidFile(cluster) : !direct && !clusterRuns(cluster))
        return 1;
    setup.host
        = cluster.socketFolder.isEmpty() && cluster.port > 0 ? QStringLiteral("localhost") : cluster.socketFolder;
    setup.port = cluster.port;
    if (arguments.contains(QStringLiteral("--host")))
        setup.host = CliCommands::option(arguments, QStringLiteral("--host"));
    if (port > 0)
        setup.port = port;
    return 0;
}
} // namespace

int ServerCommands::server(CliCommands& commands, const QStringList& arguments)
{
    if (CliCommands::positional(arguments) != QStringList {QStringLiteral("init")}) {
        CliCommands::error(CliCommands::usage());
        return 2;
    }
    ServerSetup::Options setup;
    int port = 0;
    if (const int refused = readOptions(arguments, setup, port))
        return refused;
    ServerCluster cluster;
    // Root works as the server's owner only for the setup itself.
    const auto asStarter = qScopeGuard([] { ProcessUser::actAsStarter(); });
    if (const int unreached = reachServer(arguments, port, setup, cluster))
        return unreached;
    if (arguments.contains(QStringLiteral("--password-prompt"))) {
        setup.password = passwordTypedTwice(commands.prompter(), setup.role);
        if (!setup.password)
            return 1;
    }
    QStringList networks;
    for (const LocalNetwork& network : std::as_const(setup.networks))
        networks << network.text();
    commands.showStep(QStringLiteral("Der Server wird für die Stationen aus %1 eingerichtet ...")
                          .arg(networks.join(QStringLiteral(", "))));
    const ServerSetup::Result result = ServerSetup::run(setup);
    commands.prompter().show(result.report);
    if (result.report.outcome == CommandResult::Outcome::Refused)
        return 1;
    if (result.restartNeeded)
        CliCommands::error(cluster.name.isEmpty()
                ? QStringLiteral("Neustart: pg_ctl restart -D %1").arg(result.dataFolder)
                : QStringLiteral("Neustart: sudo systemctl restart postgresql@%1")
                      .arg(QString(cluster.name).replace(QLatin1Char('/'), QLatin1Char('-'))));
    const QString passwordNote = !result.generatedPassword.isEmpty()
        ? result.generatedPassword + QStringLiteral("   (wird nur jetzt angezeigt: notieren Sie es)")
        : setup.password ? QStringLiteral("das eben eingegebene")
                         : QStringLiteral("das bei der Einrichtung vergebene");
    tellStations(result, setup, passwordNote);
    return result.report.succeeded() ? 0 : 1;
}
