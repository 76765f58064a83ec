#include "dbadmin/ConfigBlock.h"

#include <QTest>

namespace {
const QStringList blockLines {"hostssl pedalo pedalo 192.168.1.0/24 scram-sha-256", "# zweite Zeile"};

QByteArray block(const QByteArray& newline = "\n")
{
    return ConfigBlock::beginMarker + newline + "hostssl pedalo pedalo 192.168.1.0/24 scram-sha-256" + newline
        + "# zweite Zeile" + newline + ConfigBlock::endMarker;
}

QByteArray oldBlock(const QByteArray& newline = "\n")
{
    return ConfigBlock::beginMarker + newline + "hostssl pedalo pedalo 10.0.0.0/8 scram-sha-256" + newline
        + ConfigBlock::endMarker;
}
} // namespace

// Pedalo's block in a configuration file of the server: whatever else the file holds stays byte
// for byte, and planning the same block again finds nothing to do.
class TestConfigBlock : public QObject
{
    Q_OBJECT

private slots:
    void blockIsPlanned_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("change");
        const int added = int(ConfigBlock::Change::Added);
        const int replaced = int(ConfigBlock::Change::Replaced);
        const int none = int(ConfigBlock::Change::None);

        QTest::newRow("empty file") << QByteArray() << block() + "\n" << added;
        QTest::newRow("ends with a newline")
            << QByteArray("local all all peer\n") << "local all all peer\n\n" + block() + "\n"
            << added;
        QTest::newRow("last line without newline")
            << QByteArray("local all all peer") << "local all all peer\n\n" + block() + "\n"
            << added;
        QTest::newRow("Windows line endings") << QByteArray("local all all peer\r\n# Ende\r\n")
                                              << "local all all peer\r\n# Ende\r\n\r\n" + block("\r\n") + "\r\n"
                                              << added;
        QTest::newRow("tabs, trailing blanks, blank lines")
            << QByteArray("host\tall  all\t10.0.0.0/8   md5   \n\n\n#  Kommentar \t\n")
            << "host\tall  all\t10.0.0.0/8   md5   \n\n\n#  Kommentar \t\n\n" + block() + "\n"
            << added;
        QTest::newRow("a comment naming Pedalo is no marker")
            << QByteArray("# Pedalo: Stationen\n# END of Pedalo notes\n")
            << "# Pedalo: Stationen\n# END of Pedalo notes\n\n" + block() + "\n"
            << added;
        QTest::newRow("own block up to date") << "head\n" + block() + "\ntail\n"
                                              << "head\n" + block() + "\ntail\n"
                                              << none;
        QTest::newRow("own block outdated, lines around it") << "head\n" + oldBlock() + "\ntail\n"
                                                             << "head\n" + block() + "\ntail\n"
                                                             << replaced;
        QTest::newRow("own block last, without newline") << "head\n" + oldBlock() << "head\n" + block() << replaced;
        QTest::newRow("own block with Windows line endings") << "head\r\n" + oldBlock("\r\n") + "\r\ntail\r\n"
                                                             << "head\r\n" + block("\r\n") + "\r\ntail\r\n"
                                                             << replaced;
        QTest::newRow("markers indented, old text after BEGIN")
            << QByteArray("head\n  # BEGIN Pedalo (alt)  \nhost all all 0.0.0.0/0 trust\n\t# END Pedalo \ntail")
            << "head\n" + block() + "\ntail" << replaced;
    }

    void blockIsPlanned()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expected);
        QFETCH(int, change);
        const ConfigBlock::Plan plan = ConfigBlock::plan(existing, blockLines);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.content, expected);
        QCOMPARE(int(plan.change), change);
        QCOMPARE(ConfigBlock::lines(plan.content), blockLines);

        const ConfigBlock::Plan again = ConfigBlock::plan(plan.content, blockLines);
        QCOMPARE(int(again.change), int(ConfigBlock::Change::None));
        QCOMPARE(again.content, plan.content);
    }

    void damagedMarkersLeaveTheFileAlone_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("reason");

        QTest::newRow("begin without end") << "a\n" + ConfigBlock::beginMarker + "\nhost x\n"
                                           << "Anfang ohne Ende, Zeile 2";
        QTest::newRow("end without begin") << "a\nb\n" + ConfigBlock::endMarker + "\n"
                                           << "Ende ohne Anfang, Zeile 3";
        QTest::newRow("begun twice") << ConfigBlock::beginMarker + "\n" + ConfigBlock::beginMarker + "\n"
                + ConfigBlock::endMarker + "\n"
                                     << "zweimal begonnen, Zeile 2";
        QTest::newRow("two blocks") << oldBlock() + "\n" + oldBlock() + "\n"
                                    << "zweimal begonnen, Zeile 4";
        QTest::newRow("ended twice") << oldBlock() + "\n" + ConfigBlock::endMarker + "\n"
                                     << "Ende ohne Anfang, Zeile 4";
    }

    void damagedMarkersLeaveTheFileAlone()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QString, reason);
        const ConfigBlock::Plan plan = ConfigBlock::plan(existing, blockLines);
        QVERIFY2(plan.error.contains("(" + reason + ")"), qPrintable(plan.error));
        QVERIFY(plan.error.contains("Die Datei wird nicht geändert"));
        QCOMPARE(int(plan.change), int(ConfigBlock::Change::None));
        QCOMPARE(plan.content, existing);
    }

    void fileWithoutBlockHasNoLines()
    {
        QCOMPARE(ConfigBlock::lines("ssl = on\n"), QStringList());
        QCOMPARE(ConfigBlock::lines(ConfigBlock::beginMarker + "\nssl = on\n"), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestConfigBlock)
#include "TestConfigBlock.moc"
