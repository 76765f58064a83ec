#include "dbadmin/ServerSetup.h"

#include <QRegularExpression>
#include <QTest>

// What the server setup writes and makes without a server: names, lines, passwords. The setup
// itself runs against a real server in TestCliServer.
class TestServerSetup : public QObject
{
    Q_OBJECT

private slots:
    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("default") << "pedalo" << true;
        QTest::newRow("digits and underscore") << "turnier_2026" << true;
        QTest::newRow("63 characters") << QString(63, 'a') << true;
        QTest::newRow("64 characters") << QString(64, 'a') << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("capitals") << "Pedalo" << false;
        QTest::newRow("digit first") << "1pedalo" << false;
        QTest::newRow("blank") << "pedalo schule" << false;
        QTest::newRow("quote") << "pedalo\"; DROP ROLE postgres; --" << false;
        QTest::newRow("umlaut") << "schüler" << false;
        QTest::newRow("reserved prefix") << "pg_pedalo" << false;
        QTest::newRow("keyword of pg_hba.conf") << "all" << false;
        QTest::newRow("another keyword") << "samerole" << false;
        QTest::newRow("kept by the server") << "public" << false;
        QTest::newRow("keyword within a name") << "all_stations" << true;
    }

    void namesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        const QString problem = ServerSetup::nameProblem(name, "die Datenbank");
        QCOMPARE(problem.isEmpty(), taken);
        if (!taken)
            QVERIFY2(
                problem.startsWith("\"" + name + "\" taugt nicht als Name für die Datenbank"), qPrintable(problem));
    }

    void hbaLinesAskForTlsAndPassword()
    {
        const QList<LocalNetwork> networks {
            *LocalNetwork::parse("192.168.1.0/24", nullptr), *LocalNetwork::parse("fd00::/64", nullptr)};
        QCOMPARE(ServerSetup::hbaLines("turniere", "stationen", networks),
            (QStringList {"# Die Stationen des Turniers: nur mit TLS und Kennwort",
                "hostssl turniere stationen 192.168.1.0/24 scram-sha-256",
                "hostssl turniere stationen fd00::/64 scram-sha-256"}));
    }

    void configLinesQuoteTheirPaths()
    {
        QCOMPARE(ServerSetup::configLines({}, {}), QStringList {"listen_addresses = '*'"});
        QCOMPARE(ServerSetup::configLines("/etc/ssl/o'brien.pem", "/etc/ssl/private/k.key"),
            (QStringList {"listen_addresses = '*'", "ssl = on", "ssl_cert_file = '/etc/ssl/o''brien.pem'",
                "ssl_key_file = '/etc/ssl/private/k.key'"}));
    }

    // Checked before any server is asked: a line break would add a setting of its own to postgresql.conf.
    void pathsWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::newRow("line break in the certificate") << "/etc/ssl/x.pem'\narchive_command = 'rm -rf /"
                                                       << "/etc/ssl/private/x.key";
        QTest::newRow("carriage return in the key") << "/etc/ssl/x.pem"
                                                    << "/etc/ssl/private/x\r.key";
        QTest::newRow("tab") << "/etc/ssl/x\t.pem"
                             << "/etc/ssl/private/x.key";
    }

    void pathsWithControlCharactersAreRefused()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        ServerSetup::Options options;
        options.networks = {*LocalNetwork::parse("192.168.1.0/24", nullptr)};
        options.certificateFile = certificate;
        options.keyFile = key;
        options.host = "/nirgends"; // never reached
        const ServerSetup::Result result = ServerSetup::run(options);
        QCOMPARE(int(result.report.outcome), int(CommandResult::Outcome::Refused));
        QVERIFY2(result.report.text().contains("enthält Steuerzeichen"), qPrintable(result.report.text()));
        QVERIFY(!result.report.notices.first().text.contains('\n'));
        QVERIFY(!result.changed);
    }

    void generatedPasswordsAreStrongAndTypeable()
    {
        static const QRegularExpression form("^([a-km-zA-HJ-NP-Z2-9]{5}-){4}[a-km-zA-HJ-NP-Z2-9]{5}$");
        QSet<QString> seen;
        QSet<QChar> characters;
        for (int i = 0; i < 200; ++i) {
            const QString password = ServerSetup::generatePassword();
            QVERIFY2(form.match(password).hasMatch(), qPrintable(password));
            seen.insert(password);
            for (const QChar c : password)
                characters.insert(c);
        }
        QCOMPARE(seen.size(), 200);
        // 56 letters and digits and the dash: every one of them turns up in 5000 characters.
        QCOMPARE(characters.size(), 57);
    }
};

QTEST_GUILESS_MAIN(TestServerSetup)
#include "TestServerSetup.moc"
