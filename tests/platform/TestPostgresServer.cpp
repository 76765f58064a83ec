#include "support/PostgresServer.h"

#include <QTest>

// The throw-away server every server test starts: reachable, with the German ICU collation the
// tournaments sort by, and back after a restart.
class TestPostgresServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PostgresServer& server = PostgresServer::shared();
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
    }

    void answersWithGermanCollation()
    {
        QString error;
        const QString order = PostgresServer::shared().selectValue(QStringLiteral("postgres"),
            QStringLiteral("SELECT string_agg(n, ',' ORDER BY n COLLATE \"de-DE-x-icu\") "
                           "FROM (VALUES ('Zander'), ('Ärger'), ('Abel'), ('Öl'), ('Ofen')) AS v(n)"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(order, QStringLiteral("Abel,Ärger,Ofen,Öl,Zander"));
    }

    void keepsDataOverRestart()
    {
        PostgresServer& server = PostgresServer::shared();
        QString error;
        QVERIFY2(server.execute(QStringLiteral("CREATE TABLE kept (n integer); INSERT INTO kept VALUES (7)"), &error),
            qPrintable(error));
        QVERIFY2(server.restart(&error), qPrintable(error));
        QCOMPARE(server.selectValue(QStringLiteral("postgres"), QStringLiteral("SELECT n FROM kept"), &error),
            QStringLiteral("7"));
        QVERIFY2(server.execute(QStringLiteral("DROP TABLE kept"), &error), qPrintable(error));
    }

    void refusesBadSql()
    {
        QString error;
        QVERIFY(!PostgresServer::shared().execute(QStringLiteral("SELEC 1"), &error));
        QVERIFY(error.contains(QStringLiteral("syntax")));
    }
};

QTEST_GUILESS_MAIN(TestPostgresServer)
#include "TestPostgresServer.moc"
