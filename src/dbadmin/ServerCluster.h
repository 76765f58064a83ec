#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A PostgreSQL cluster on this machine, as `pg_lsclusters --json` (Debian's postgresql-common)
// lists it or as the postmaster.pid in its data folder tells it: where to reach it and whose it is.
struct ServerCluster
{
    QString name; // "15/main"; empty when known by its data folder only
    int port = 0;
    QString socketFolder; // where its Unix socket lies
    QString configFolder;
    QString dataFolder;
    bool running = false;
    int ownerId = -1; // the user id the server runs as; -1 unknown

    // The clusters of a `pg_lsclusters --json` output; empty for anything unreadable.
    static QList<ServerCluster> fromClusterList(const QByteArray& json);
    // The running server of a data folder, from the contents of its postmaster.pid; not running
    // when the file names no port. Without a socket folder the server is reached on localhost.
    static ServerCluster fromPidFile(const QString& dataFolder, const QByteArray& pidFile);
};
