#include "environment/ServerAddress.h"

#include <QHash>
#include <QTest>
#include <libpq-fe.h>

class TestServerAddress : public QObject
{
    Q_OBJECT

private slots:
    // Encryption is required off this machine; a value cannot smuggle in a setting of its own.
    void connectionString_data()
    {
        QTest::addColumn<ServerAddress>("address");
        QTest::addColumn<QString>("expected");
        const QString tail = " connect_timeout=5 application_name=Pedalo";
        QTest::newRow("network") << ServerAddress {"192.168.1.20", 5432, "pedalo",
            "pedalo"} << "host='192.168.1.20' port=5432 dbname='pedalo' user='pedalo' sslmode=require" + tail;
        QTest::newRow("verified")
            << ServerAddress {"schule.example", 5433, "pedalo", "station", ServerAddress::Tls::Verified}
            << "host='schule.example' port=5433 dbname='pedalo' user='station' sslmode=verify-full" + tail;
        QTest::newRow("loopback") << ServerAddress {"127.0.0.1", 5432, "pedalo", "pedalo"}
                                  << "host='127.0.0.1' port=5432 dbname='pedalo' user='pedalo' sslmode=prefer" + tail;
        QTest::newRow("localhost") << ServerAddress {" localhost ", 5432, "pedalo", "pedalo"}
                                   << "host='localhost' port=5432 dbname='pedalo' user='pedalo' sslmode=prefer" + tail;
        QTest::newRow("socket folder") << ServerAddress {"/run/postgresql", 5432, "pedalo",
            "pedalo"} << "host='/run/postgresql' port=5432 dbname='pedalo' user='pedalo' sslmode=prefer" + tail;
        QTest::newRow("quote in a value")
            << ServerAddress {"server", 5432, "x' sslmode='disable", "o\\'brien"}
            << "host='server' port=5432 dbname='x\\' sslmode=\\'disable' user='o\\\\\\'brien' sslmode=require" + tail;
    }

    void connectionString()
    {
        QFETCH(ServerAddress, address);
        QFETCH(QString, expected);
        QCOMPARE(address.problem(), QString());
        QCOMPARE(address.connectionString(), expected);
    }

    // What libpq itself reads from the string: the values as typed, and only the settings given.
    void libpqReadsTheValuesAsTyped()
    {
        const ServerAddress address {"server", 5432, "x' sslmode='disable", "o\\'brien \\"};
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(address.connectionString().toUtf8().constData(), &error);
        QVERIFY2(options, error);
        QHash<QString, QString> read;
        for (PQconninfoOption* option = options; option->keyword; ++option) {
            if (option->val)
                read.insert(QString::fromUtf8(option->keyword), QString::fromUtf8(option->val));
        }
        PQconninfoFree(options);
        QCOMPARE(read.value("dbname"), address.database);
        QCOMPARE(read.value("user"), address.user);
        QCOMPARE(read.value("sslmode"), QStringLiteral("require"));
        QVERIFY(!read.contains("password"));
    }

    // What pedalo-cli takes after --server: the settings a station enters, nothing more.
    void fromConnectionString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ServerAddress>("expected");
        QTest::addColumn<QString>("refusal");
        const ServerAddress none;
        QTest::newRow("all settings") << "host=192.168.1.20 port=5433 dbname=sportfest user=station sslmode=require"
                                      << ServerAddress {"192.168.1.20", 5433, "sportfest", "station"} << "";
        QTest::newRow("defaults") << "host=schule" << ServerAddress {"schule", 5432, "pedalo", "pedalo"} << "";
        QTest::newRow("quoted, blanks around =") << "host = 'schule' dbname='Turnier \\'A\\'' user='o\\\\b'"
                                                 << ServerAddress {"schule", 5432, "Turnier 'A'", "o\\b"} << "";
        QTest::newRow("verified") << "host=schule sslmode=verify-full"
                                  << ServerAddress {"schule", 5432, "pedalo", "pedalo", ServerAddress::Tls::Verified}
                                  << "";
        QTest::newRow("unencrypted on this machine")
            << "host=/run/postgresql sslmode=disable" << ServerAddress {"/run/postgresql", 5432, "pedalo", "pedalo"}
            << "";
        QTest::newRow("unencrypted elsewhere")
            << "host=schule sslmode=disable" << none
            << "Zu einem anderen Rechner verbindet Pedalo nur verschlüsselt (sslmode=require oder verify-full).";
        QTest::newRow("password") << "host=schule password=geheim" << none
                                  << "Das Kennwort gehört nicht in die Serverangabe: Pedalo fragt danach oder liest es "
                                     "aus der Datei ~/.pgpass.";
        QTest::newRow("other setting") << "host=schule options=-csearch_path=x" << none
                                       << "Die Angabe \"options\" nimmt Pedalo nicht an; möglich sind host, port, "
                                          "dbname, user und sslmode.";
        QTest::newRow("open quote") << "host='schule" << none << "Ein Wert in Hochkommas ist nicht abgeschlossen.";
        QTest::newRow("no =") << "schule" << none << "Die Angabe \"schule\" hat kein \"=\".";
        QTest::newRow("no host") << "dbname=pedalo" << none
                                 << "Bitte geben Sie den Namen oder die Adresse des Servers ein.";
        QTest::newRow("port no number") << "host=schule port=fünf" << none
                                        << "Der Port muss eine Zahl von 1 bis 65535 sein (üblich ist 5432).";
    }

    void fromConnectionString()
    {
        QFETCH(QString, text);
        QFETCH(ServerAddress, expected);
        QFETCH(QString, refusal);
        QString error;
        const std::optional<ServerAddress> address = ServerAddress::fromConnectionString(text, &error);
        QCOMPARE(error, refusal);
        QCOMPARE(address.has_value(), refusal.isEmpty());
        if (address) {
            QCOMPARE(*address, expected);
            // And what it writes, it reads back the same.
            QCOMPARE(ServerAddress::fromConnectionString(address->connectionString(), &error), expected);
        }
    }

    void problems_data()
    {
        QTest::addColumn<ServerAddress>("address");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no host") << ServerAddress {" ", 5432, "pedalo", "pedalo"}
                                 << "Bitte geben Sie den Namen oder die Adresse des Servers ein.";
        QTest::newRow("blank in host") << ServerAddress {"a b", 5432, "pedalo", "pedalo"}
                                       << "Der Servername darf keine Leerzeichen enthalten.";
        QTest::newRow("port 0") << ServerAddress {"server", 0, "pedalo", "pedalo"}
                                << "Der Port muss eine Zahl von 1 bis 65535 sein (üblich ist 5432).";
        QTest::newRow("port too big") << ServerAddress {"server", 65536, "pedalo", "pedalo"}
                                      << "Der Port muss eine Zahl von 1 bis 65535 sein (üblich ist 5432).";
        QTest::newRow("no database") << ServerAddress {"server", 5432, "", "pedalo"}
                                     << "Bitte geben Sie den Namen der Datenbank auf dem Server ein.";
        QTest::newRow("no user") << ServerAddress {"server", 5432, "pedalo", " "}
                                 << "Bitte geben Sie den Benutzernamen für den Server ein.";
        QTest::newRow("line break") << ServerAddress {"server", 5432, "pedalo", "a\nb"}
                                    << "Datenbank und Benutzer dürfen keine Steuerzeichen enthalten.";
    }

    void problems()
    {
        QFETCH(ServerAddress, address);
        QFETCH(QString, problem);
        QCOMPARE(address.problem(), problem);
    }

    // A socket folder is no "localhost", which would be a network connection of its own.
    void shownAddress_data()
    {
        QTest::addColumn<ServerAddress>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << ServerAddress {" schule ", 5432, "pedalo", "pedalo"} << "schule"
                              << "schule:5432/pedalo";
        QTest::newRow("socket folder") << ServerAddress {"/run/postgresql", 5491, "pedalo", "pedalo"}
                                       << "/run/postgresql"
                                       << "/run/postgresql:5491/pedalo";
        QTest::newRow("none") << ServerAddress {"", 5432, "turnier", "pedalo"} << "localhost"
                              << "localhost:5432/turnier";
    }

    void shownAddress()
    {
        QFETCH(ServerAddress, address);
        QFETCH(QString, host);
        QFETCH(QString, shown);
        QCOMPARE(address.shownHost(), host);
        QCOMPARE(address.shownAddress(), shown);
    }
};

Q_DECLARE_METATYPE(ServerAddress)

QTEST_GUILESS_MAIN(TestServerAddress)
#include "TestServerAddress.moc"
