#include "ServerCluster.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// pg_lsclusters writes some numbers as JSON numbers and some as strings, depending on its version.
int number(const QJsonValue& value, int fallback)
{
    if (value.isDouble())
        return value.toInt(fallback);
    bool ok = false;
    const int parsed = value.toString().toInt(&ok);
    return ok ? parsed : fallback;
}
} // namespace

QList<ServerCluster> ServerCluster::fromClusterList(const QByteArray& json)
{
    QList<ServerCluster> clusters;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    for (const QJsonValue& value : document.array()) {
        const QJsonObject entry = value.toObject();
        ServerCluster cluster;
        cluster.name = QString::number(number(entry.value(QLatin1String("version")), 0)) + QLatin1Char('/')
            + entry.value(QLatin1String("cluster")).toString();
        cluster.port = number(entry.value(QLatin1String("port")), 0);
        cluster.socketFolder = entry.value(QLatin1String("socketdir")).toString();
        cluster.configFolder = entry.value(QLatin1String("configdir")).toString();
        cluster.dataFolder = entry.value(QLatin1String("pgdata")).toString();
        cluster.running = number(entry.value(QLatin1String("running")), 0) != 0;
        cluster.ownerId = number(entry.value(QLatin1String("owneruid")), -1);
        if (cluster.port > 0 && !cluster.configFolder.isEmpty())
            clusters.append(cluster);
    }
    return clusters;
}

ServerCluster ServerCluster::fromPidFile(const QString& dataFolder, const QByteArray& pidFile)
{
    // Lines: process id, data folder, start time, port, socket folder, listen address, ...
    const QList<QByteArray> lines = pidFile.split('\n');
    ServerCluster cluster;
    cluster.dataFolder = dataFolder;
    cluster.configFolder = dataFolder;
    bool portOk = false;
    cluster.port = lines.value(3).trimmed().toInt(&portOk);
    cluster.socketFolder = QString::fromLocal8Bit(lines.value(4).trimmed());
    cluster.running = portOk && cluster.port > 0;
    return cluster;
}
