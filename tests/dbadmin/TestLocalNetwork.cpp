#include "dbadmin/LocalNetwork.h"

#include <QTest>

// The networks the stations come from: given on the command line, or found on the interfaces.
class TestLocalNetwork : public QObject
{
    Q_OBJECT

private slots:
    void networkIsParsed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("network"); // empty: refused
        QTest::addColumn<QString>("error");

        const QString notANetwork = "ist kein Netz. Geben Sie das Netz der Stationen mit Präfixlänge an";
        QTest::newRow("plain") << "192.168.1.0/24"
                               << "192.168.1.0/24" << QString();
        QTest::newRow("blanks around") << " 10.1.2.3/8 "
                                       << "10.0.0.0/8" << QString();
        QTest::newRow("host bits cleared") << "192.168.1.77/24"
                                           << "192.168.1.0/24" << QString();
        QTest::newRow("odd prefix") << "172.16.77.200/20"
                                    << "172.16.64.0/20" << QString();
        QTest::newRow("one station") << "172.16.5.4/32"
                                     << "172.16.5.4/32" << QString();
        QTest::newRow("IPv6") << "fd00:1:2:3::1/64"
                              << "fd00:1:2:3::/64" << QString();
        QTest::newRow("IPv6 odd prefix") << "fd00:1:2:3ff::/52"
                                         << "fd00:1:2::/52" << QString();
        QTest::newRow("no prefix") << "192.168.1.0" << QString() << notANetwork;
        QTest::newRow("netmask") << "192.168.1.0/255.255.255.0" << QString() << notANetwork;
        QTest::newRow("shortened address") << "192.168/16" << QString() << notANetwork;
        QTest::newRow("a name") << "schule/24" << QString() << notANetwork;
        QTest::newRow("more than the network") << "192.168.1.0/24 trust" << QString() << notANetwork;
        QTest::newRow("empty") << "" << QString() << notANetwork;
        QTest::newRow("prefix too long") << "192.168.1.0/33" << QString() << "ist zu groß (höchstens /32)";
        QTest::newRow("IPv6 prefix too long") << "fd00::/129" << QString() << "ist zu groß (höchstens /128)";
        QTest::newRow("wider than a school")
            << "10.0.0.0/7" << QString() << "zu groß für ein lokales Netz (mindestens /8)";
        QTest::newRow("everyone") << "0.0.0.0/0" << QString() << "zu groß für ein lokales Netz (mindestens /8)";
        QTest::newRow("IPv6 everyone") << "::/0" << QString() << "zu groß für ein lokales Netz (mindestens /32)";
        QTest::newRow("loopback") << "127.0.0.0/8" << QString() << "ist das Netz dieses Rechners selbst";
    }

    void networkIsParsed()
    {
        QFETCH(QString, text);
        QFETCH(QString, network);
        QFETCH(QString, error);
        QString reason;
        const std::optional<LocalNetwork> parsed = LocalNetwork::parse(text, &reason);
        QCOMPARE(parsed ? parsed->text() : QString(), network);
        if (error.isEmpty())
            QCOMPARE(reason, QString());
        else
            QVERIFY2(reason.contains(error), qPrintable(reason));
    }

    void listsAreParsed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("networks"); // empty: refused

        QTest::newRow("two") << "192.168.1.0/24,10.0.0.0/8" << QStringList {"192.168.1.0/24", "10.0.0.0/8"};
        QTest::newRow("blanks and the same net twice")
            << "192.168.1.0/24, 192.168.1.5/24 ," << QStringList {"192.168.1.0/24"};
        QTest::newRow("one refused") << "192.168.1.0/24,0.0.0.0/0" << QStringList();
        QTest::newRow("only commas") << "," << QStringList();
    }

    void listsAreParsed()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, networks);
        QString reason;
        const std::optional<QList<LocalNetwork>> parsed = LocalNetwork::parseList(text, &reason);
        QStringList texts;
        for (const LocalNetwork& network : parsed.value_or(QList<LocalNetwork>()))
            texts << network.text();
        QCOMPARE(texts, networks);
        QCOMPARE(reason.isEmpty(), !networks.isEmpty());
    }

    void interfacesGiveTheirNetworks()
    {
        using Entry = LocalNetwork::InterfaceAddress;
        const QList<Entry> machine {
            {QHostAddress("127.0.0.1"), 8, true, true},
            {QHostAddress("192.168.1.17"), 24, true, false},
            {QHostAddress("192.168.1.18"), 24, true, false}, // a second address in the same network
            {QHostAddress("10.0.5.5"), 16, false, false}, // unplugged
            {QHostAddress("169.254.3.4"), 16, true, false}, // no DHCP answer
            {QHostAddress("10.8.0.6"), 32, true, false}, // a VPN tunnel
            {QHostAddress("fe80::1"), 64, true, false},
            {QHostAddress("172.16.40.9"), 20, true, false},
        };
        QStringList networks;
        for (const LocalNetwork& network : LocalNetwork::ofInterfaces(machine))
            networks << network.text();
        QCOMPARE(networks, (QStringList {"192.168.1.0/24", "172.16.32.0/20"}));
        QStringList addresses;
        for (const QHostAddress& address : LocalNetwork::stationAddresses(machine))
            addresses << address.toString();
        QCOMPARE(addresses, (QStringList {"192.168.1.17", "192.168.1.18", "172.16.40.9"}));
    }
};

QTEST_GUILESS_MAIN(TestLocalNetwork)
#include "TestLocalNetwork.moc"
