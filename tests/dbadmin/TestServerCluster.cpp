#include "dbadmin/ServerCluster.h"

#include <QTest>

// Where the PostgreSQL server of this machine is: Debian's cluster list, or a data folder's
// postmaster.pid.
class TestServerCluster : public QObject
{
    Q_OBJECT

private slots:
    void clusterListIsRead()
    {
        // As pg_lsclusters --json writes it (shortened); older versions write the port as a number.
        const QByteArray json = R"([{"config":{"port":"5432"},"start":"auto","socketdir":"/var/run/postgresql",
            "owneruid":101,"configdir":"/etc/postgresql/15/main","port":"5432","version":15,"configuid":101,
            "cluster":"main","ownergid":104,"running":1,"pgdata":"/var/lib/postgresql/15/main"},
            {"socketdir":"/tmp","owneruid":"1000","configdir":"/etc/postgresql/16/test","port":5433,"version":"16",
            "cluster":"test","running":0,"pgdata":"/srv/pg"},
            {"cluster":"without port","configdir":"/etc/x"}])";
        const QList<ServerCluster> clusters = ServerCluster::fromClusterList(json);
        QCOMPARE(clusters.size(), 2);
        QCOMPARE(clusters.at(0).name, "15/main");
        QCOMPARE(clusters.at(0).port, 5432);
        QCOMPARE(clusters.at(0).socketFolder, "/var/run/postgresql");
        QCOMPARE(clusters.at(0).configFolder, "/etc/postgresql/15/main");
        QCOMPARE(clusters.at(0).dataFolder, "/var/lib/postgresql/15/main");
        QCOMPARE(clusters.at(0).running, true);
        QCOMPARE(clusters.at(0).ownerId, 101);
        QCOMPARE(clusters.at(1).name, "16/test");
        QCOMPARE(clusters.at(1).port, 5433);
        QCOMPARE(clusters.at(1).running, false);
        QCOMPARE(clusters.at(1).ownerId, 1000);
    }

    void unreadableClusterListHasNoClusters_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("none") << QByteArray("[]");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("the text form") << QByteArray("Ver Cluster Port Status Owner    Data directory\n"
                                                     "15  main    5432 online postgres /var/lib/postgresql/15/main\n");
        QTest::newRow("an object") << QByteArray(R"({"cluster":"main","port":5432})");
    }

    void unreadableClusterListHasNoClusters()
    {
        QFETCH(QByteArray, json);
        QCOMPARE(ServerCluster::fromClusterList(json).size(), 0);
    }

    void pidFileTellsWhereTheServerListens_data()
    {
        QTest::addColumn<QByteArray>("pidFile");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("socketFolder");

        QTest::newRow("running") << QByteArray("4711\n/srv/pg/data\n1767500000\n5433\n/srv/pg/socket\n\n  5433001    "
                                               "32768\nready   \n")
                                 << true << 5433 << "/srv/pg/socket";
        QTest::newRow("no socket") << QByteArray("4711\n/srv/pg/data\n1767500000\n5432\n\n*\n") << true << 5432 << "";
        QTest::newRow("still starting") << QByteArray("4711\n/srv/pg/data\n") << false << 0 << "";
        QTest::newRow("empty") << QByteArray() << false << 0 << "";
    }

    void pidFileTellsWhereTheServerListens()
    {
        QFETCH(QByteArray, pidFile);
        QFETCH(bool, running);
        QFETCH(int, port);
        QFETCH(QString, socketFolder);
        const ServerCluster cluster = ServerCluster::fromPidFile("/srv/pg/data", pidFile);
        QCOMPARE(cluster.running, running);
        QCOMPARE(cluster.port, port);
        QCOMPARE(cluster.socketFolder, socketFolder);
        QCOMPARE(cluster.dataFolder, "/srv/pg/data");
    }
};

QTEST_GUILESS_MAIN(TestServerCluster)
#include "TestServerCluster.moc"
