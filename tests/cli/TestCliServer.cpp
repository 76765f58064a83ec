#include "CliRunner.h"
#include "support/PostgresServer.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <unistd.h>

namespace {
const QString originalHbaLine = "local pedalo pedalo scram-sha-256 # the stations' role with its password\n";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A file of the server's folder written as root stays the server's, as the server's own are.
void writeInPlace(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

bool runs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// pedalo-cli server init with the environment changed by `change`, through `launcher` (empty: none).
QPair<int, QString> initWith(const std::function<void(QProcessEnvironment&)>& change, const QStringList& arguments,
    const QStringList& launcher = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    change(environment);
    QProcess process;
    process.setProcessEnvironment(environment);
    const QStringList command = launcher + QStringList {PEDALO_CLI_PATH, "server", "init"} + arguments;
    process.start(command.first(), command.mid(1));
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput())};
}

struct Login
{
    bool connected = false;
    QString error;
    QString answer; // to the statement, or its error
};

// Logs in over the socket as `user` with `password` and runs `sql`.
Login login(const QString& database, const QString& user, const QString& password, const QString& sql)
{
    const QString connectionString
        = PostgresServer::shared().connectionString(database, user) + " password='" + password + "'";
    PGconn* connection = PQconnectdb(connectionString.toUtf8().constData());
    Login result;
    result.connected = PQstatus(connection) == CONNECTION_OK;
    result.error = QString::fromUtf8(PQerrorMessage(connection));
    if (result.connected) {
        PGresult* answer = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(answer);
        result.answer = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
            ? QString::fromUtf8(PQcmdStatus(answer))
            : QString::fromUtf8(PQresultErrorMessage(answer));
        PQclear(answer);
    }
    PQfinish(connection);
    return result;
}
} // namespace

// pedalo-cli server init against a throw-away PostgreSQL cluster: what it makes, what the
// stations' role may do, what it leaves as it was, and what it refuses.
class TestCliServer : public QObject, public CliRunner
{
    Q_OBJECT

    QString m_hba;
    QString m_config;
    QByteArray m_originalHba;
    QByteArray m_originalConfig;
    QString m_certificate;
    QString m_key;

    QString query(const QString& sql, const QString& database = "postgres")
    {
        QString error;
        const QString value = PostgresServer::shared().selectValue(database, sql, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return value;
    }

    Run init(const QStringList& options = {}, const QByteArray& input = {})
    {
        return cli(QStringList {"server", "init", "--data-dir", PostgresServer::shared().dataFolder(), "--certificate",
                       m_certificate, "--key", m_key}
                + (options.contains("--network") ? QStringList() : QStringList {"--network", "192.168.1.0/24"})
                + options,
            input, false);
    }

    void verifyFilesUnchanged(const QByteArray& hba, const QByteArray& config)
    {
        QCOMPARE(contents(m_hba), hba);
        QCOMPARE(contents(m_config), config);
    }

private slots:
    void initTestCase()
    {
        setUpCli();
        PostgresServer& server = PostgresServer::shared();
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        m_hba = server.dataFolder() + "/pg_hba.conf";
        m_config = server.dataFolder() + "/postgresql.conf";
        // Over the socket the stations' role must give its password, so that a login proves it.
        writeInPlace(m_hba, originalHbaLine.toUtf8() + contents(m_hba));
        m_originalHba = contents(m_hba);
        m_originalConfig = contents(m_config);
        // The server reads its certificate as the user it runs as.
        m_certificate = server.dataFolder() + "/station-test.crt";
        m_key = server.dataFolder() + "/station-test.key";
        QVERIFY(runs("openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=pedalo-test", "-days", "2", "-keyout",
                m_key, "-out", m_certificate}));
        QVERIFY(QFile::setPermissions(m_key, QFile::ReadOwner | QFile::WriteOwner));
        if (geteuid() == 0)
            QVERIFY(runs("chown", {"postgres:", m_key, m_certificate}));
    }

    void cleanupTestCase() { tearDownCli(); }

    void initSetsUpRoleDatabaseNetworkAndTls()
    {
        const Run run = init();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains("Die Rolle \"pedalo\" für die Stationen wurde angelegt."), qPrintable(run.err));
        QVERIFY(run.err.contains("Die Datenbank \"pedalo\" wurde angelegt."));
        QVERIFY(run.err.contains("Der Server hat seine Einstellungen neu geladen."));
        const QRegularExpressionMatch password
            = QRegularExpression("\n  Kennwort:  (([a-zA-Z2-9]{5}-){4}[a-zA-Z2-9]{5})   \\(wird nur jetzt angezeigt")
                  .match(run.out);
        QVERIFY2(password.hasMatch(), qPrintable(run.out));
        for (const QString& line :
            {QString("\n  Port:      %1\n").arg(PostgresServer::shared().port()), QString("\n  Datenbank: pedalo\n"),
                QString("\n  Benutzer:  pedalo\n"), QString("\n  TLS:       require\n")})
            QVERIFY2(run.out.contains(line), qPrintable(run.out));

        // The stations' role logs in with its password, makes a tournament's schema and nothing more.
        QCOMPARE(query("SELECT rolsuper::text || rolcreaterole::text || rolcreatedb::text || rolcanlogin::text FROM "
                       "pg_roles WHERE rolname = 'pedalo'"),
            "falsefalsefalsetrue");
        QCOMPARE(query("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'pedalo'"), "pedalo");
        const Login schema = login("pedalo", "pedalo", password.captured(1), "CREATE SCHEMA sportfest_2026");
        QVERIFY2(schema.connected, qPrintable(schema.error));
        QCOMPARE(schema.answer, "CREATE SCHEMA");
        QCOMPARE(login("pedalo", "pedalo", password.captured(1), "CREATE TABLE sportfest_2026.t (n integer)").answer,
            "CREATE TABLE");
        QVERIFY(login("pedalo", "pedalo", password.captured(1), "CREATE ROLE helfer")
                    .answer.contains("permission denied to create role"));
        const Login wrong = login("pedalo", "pedalo", "falsch", "SELECT 1");
        QVERIFY(!wrong.connected);
        QVERIFY2(wrong.error.contains("password authentication failed"), qPrintable(wrong.error));

        // TLS is on, the network is let in by the block after everything that was there.
        QCOMPARE(query("SHOW ssl"), "on");
        const QByteArray hba = contents(m_hba);
        QVERIFY(hba.startsWith(m_originalHba + "\n# BEGIN Pedalo"));
        QVERIFY(hba.endsWith("\nhostssl pedalo pedalo 192.168.1.0/24 scram-sha-256\n# END Pedalo\n"));
        QCOMPARE(query("SELECT count(*) FROM pg_hba_file_rules WHERE type = 'hostssl' AND database = '{pedalo}' AND "
                       "user_name = '{pedalo}' AND address = '192.168.1.0' AND netmask = '255.255.255.0' AND "
                       "auth_method = 'scram-sha-256' AND error IS NULL"),
            "1");
        const QByteArray config = contents(m_config);
        QVERIFY(config.startsWith(m_originalConfig + "\n# BEGIN Pedalo"));
        QVERIFY(config.contains("\nlisten_addresses = '*'\nssl = on\n"));
        QCOMPARE(contents(m_hba + ".vor-pedalo"), m_originalHba);
        QCOMPARE(contents(m_config + ".vor-pedalo"), m_originalConfig);

        // The password was told once, on the terminal: no file of the server holds it.
        const QString serverFolder = QFileInfo(PostgresServer::shared().dataFolder()).absolutePath();
        for (const QString& path : {m_hba, m_config, m_hba + ".vor-pedalo", m_config + ".vor-pedalo",
                 serverFolder + "/server.log", m_home->path() + "/.config/Larkwell Software/Pedalo.conf"})
            QVERIFY2(!contents(path).contains(password.captured(1).toUtf8()), qPrintable(path));
        QVERIFY(!run.err.contains(password.captured(1)));
    }

    void secondRunChangesNothing()
    {
        const QByteArray hba = contents(m_hba);
        const QByteArray config = contents(m_config);
        const QString loaded = query("SELECT pg_conf_load_time()");
        const Run run = init();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains("Der Server ist schon für die Stationen eingerichtet; es wurde nichts geändert."),
            qPrintable(run.err));
        QVERIFY(!run.err.contains("angelegt"));
        QVERIFY(!run.err.contains("neu geladen"));
        QVERIFY2(run.out.contains("\n  Kennwort:  das bei der Einrichtung vergebene\n"), qPrintable(run.out));
        verifyFilesUnchanged(hba, config);
        QCOMPARE(query("SELECT pg_conf_load_time()"), loaded);
    }

    void anotherNetworkReplacesOnlyTheBlock()
    {
        const Run run = init({"--network", "10.20.0.0/16,192.168.7.0/24"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY(run.err.contains(m_hba + " wurde ergänzt"));
        QVERIFY(!run.err.contains(m_config + " wurde ergänzt"));
        const QByteArray hba = contents(m_hba);
        QVERIFY(hba.startsWith(m_originalHba + "\n# BEGIN Pedalo"));
        QVERIFY2(hba.endsWith("\nhostssl pedalo pedalo 10.20.0.0/16 scram-sha-256\n"
                              "hostssl pedalo pedalo 192.168.7.0/24 scram-sha-256\n# END Pedalo\n"),
            hba.constData());
        QVERIFY(!hba.contains("192.168.1.0"));
        // The copy is still the file as it was before Pedalo.
        QCOMPARE(contents(m_hba + ".vor-pedalo"), m_originalHba);
        QCOMPARE(query("SELECT count(*) FROM pg_hba_file_rules WHERE type = 'hostssl' AND error IS NULL"), "2");
    }

    void typedPasswordIsSetOnce()
    {
        const QByteArray twice = "Rad-Turnier-2026\nRad-Turnier-2026\n";
        Run run = init({"--password-prompt"}, twice);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY(run.err.contains("Das Kennwort der Rolle \"pedalo\" wurde neu gesetzt."));
        QVERIFY2(run.out.contains("\n  Kennwort:  das eben eingegebene\n"), qPrintable(run.out));
        QVERIFY(!(run.out + run.err).contains("Rad-Turnier-2026"));
        QCOMPARE(login("pedalo", "pedalo", "Rad-Turnier-2026", "SELECT 1").answer, "SELECT 1");

        // The same password again is no change.
        const QByteArray verifier = query("SELECT rolpassword FROM pg_authid WHERE rolname = 'pedalo'").toUtf8();
        run = init({"--password-prompt"}, twice);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains("es wurde nichts geändert"), qPrintable(run.err));
        QCOMPARE(query("SELECT rolpassword FROM pg_authid WHERE rolname = 'pedalo'").toUtf8(), verifier);

        // Two different entries or a short one set nothing.
        const QList<QPair<QByteArray, QString>> refused {
            {"Rad-Turnier-2027\nRad-Turnier-2028\n", "Die Kennwörter sind leer oder stimmen nicht überein."},
            {"\n\n", "Die Kennwörter sind leer oder stimmen nicht überein."},
            {"kurz-2026\nkurz-2026\n", "Das Kennwort ist zu kurz"}};
        for (const auto& [input, message] : refused) {
            run = init({"--password-prompt"}, input);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QCOMPARE(query("SELECT rolpassword FROM pg_authid WHERE rolname = 'pedalo'").toUtf8(), verifier);
        }
    }

    // A role and a database someone made before keep their names and get what the stations need.
    void existingRoleAndDatabaseGetTheirRights()
    {
        QString error;
        QVERIFY2(PostgresServer::shared().execute("CREATE ROLE helfer NOLOGIN CREATEDB CREATEROLE", &error),
            qPrintable(error));
        QVERIFY2(PostgresServer::shared().execute("CREATE DATABASE turniere", &error), qPrintable(error));
        const QStringList options {"--user", "helfer", "--database", "turniere", "--password-prompt"};
        Run run = init(options, "Helfer-Kennwort-1\nHelfer-Kennwort-1\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        for (const char* told :
            {"Die Rolle \"helfer\" darf sich jetzt anmelden und hat keine Rechte mehr, Rollen oder Datenbanken "
             "anzulegen.",
                "Das Kennwort der Rolle \"helfer\" wurde neu gesetzt.",
                "Die Rolle \"helfer\" darf jetzt in der Datenbank \"turniere\" Turniere anlegen."})
            QVERIFY2(run.err.contains(told), qPrintable(run.err));
        QCOMPARE(query("SELECT rolsuper::text || rolcreaterole::text || rolcreatedb::text || rolcanlogin::text FROM "
                       "pg_roles WHERE rolname = 'helfer'"),
            "falsefalsefalsetrue");
        QCOMPARE(query("SELECT has_database_privilege('helfer', 'turniere', 'CREATE')::text"), "true");
        QCOMPARE(query("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'turniere'"), "postgres");
        QVERIFY(contents(m_hba).endsWith("\nhostssl turniere helfer 192.168.1.0/24 scram-sha-256\n# END Pedalo\n"));

        run = init(options, "Helfer-Kennwort-1\nHelfer-Kennwort-1\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains("es wurde nichts geändert"), qPrintable(run.err));
    }

    // postgresql.auto.conf (ALTER SYSTEM) wins over postgresql.conf: the setup says so.
    void settingMadeElsewhereIsNamed()
    {
        QString error;
        QVERIFY2(PostgresServer::shared().execute("ALTER SYSTEM SET listen_addresses = 'localhost'", &error),
            qPrintable(error));
        const Run run = init();
        QVERIFY(PostgresServer::shared().execute("ALTER SYSTEM RESET listen_addresses", &error));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(
            run.err.contains(QString("listen_addresses wird in %1/postgresql.auto.conf anders gesetzt, und das gilt "
                                     "statt der Zeile in %2. Nehmen Sie es dort heraus (ALTER SYSTEM RESET "
                                     "listen_addresses)")
                                 .arg(PostgresServer::shared().dataFolder(), m_config)),
            qPrintable(run.err));
    }

    // Without a certificate TLS cannot come on, and the stations could not connect: said, with
    // what to do. TLS that Pedalo switched on stays on when its certificate goes missing.
    void missingCertificateIsNamed()
    {
        const QStringList missing {
            "--certificate", "/nirgends/ssl-cert-snakeoil.pem", "--key", "/nirgends/ssl-cert-snakeoil.key"};
        const QByteArray hba = contents(m_hba);
        const QByteArray config = contents(m_config);
        Run run = init(missing);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains("es wurde nichts geändert"), qPrintable(run.err));
        verifyFilesUnchanged(hba, config);
        QCOMPARE(query("SHOW ssl"), "on");

        // A server whose TLS is off: the setup loads the file again itself.
        writeInPlace(m_config, m_originalConfig);
        run = init(missing);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains("Es gibt kein Zertifikat für TLS (/nirgends/ssl-cert-snakeoil.pem). Ohne TLS verbinden "
                             "sich die Stationen nicht: installieren Sie das Paket ssl-cert (sudo apt-get install "
                             "ssl-cert) und rufen Sie den Befehl noch einmal auf."),
            qPrintable(run.err));
        QVERIFY(!contents(m_config).contains("ssl = on"));
        // Nothing more to change, but not set up either.
        run = init(missing);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Es wurde nichts geändert.") && !run.err.contains("schon für die Stationen"),
            qPrintable(run.err));
        run = init();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QCOMPARE(query("SHOW ssl"), "on");
    }

    // A line above Pedalo's block that decides for the stations first is named, and stays.
    void earlierLineForTheStationsIsNamed()
    {
        const QByteArray hba = contents(m_hba);
        writeInPlace(m_hba, "host all all 192.168.0.0/16 reject\nhost all all samenet scram-sha-256\n" + hba);
        const Run run = init({"--network", "192.168.1.0/24,10.1.0.0/16"});
        const QByteArray after = contents(m_hba);
        writeInPlace(m_hba, hba);
        QVERIFY(PostgresServer::shared().execute("SELECT pg_reload_conf()"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.err.contains(QString("Zeile 1 in %1 (host all all 192.168.0.0/16 reject) gilt für die Stationen "
                                          "aus 192.168.1.0/24 vor den Zeilen von Pedalo. Prüfen Sie, ob sie so bleiben "
                                          "soll.")
                                      .arg(m_hba)),
            qPrintable(run.err));
        QVERIFY2(run.err.contains(QString("Zeile 2 in %1 (host all all samenet scram-sha-256) gilt für die Stationen "
                                          "aus 10.1.0.0/16")
                                      .arg(m_hba)),
            qPrintable(run.err));
        QVERIFY(after.startsWith(
            "host all all 192.168.0.0/16 reject\nhost all all samenet scram-sha-256\n" + m_originalHba));
    }

    void badNetworkIsRefused_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("message");
        QTest::newRow("no prefix") << "192.168.1.0"
                                   << "\"192.168.1.0\" ist kein Netz. Geben Sie das Netz der Stationen mit "
                                      "Präfixlänge an, etwa --network 192.168.1.0/24.";
        QTest::newRow("a word") << "schulnetz"
                                << "\"schulnetz\" ist kein Netz. Geben Sie das Netz der Stationen mit Präfixlänge an, "
                                   "etwa --network 192.168.1.0/24.";
        QTest::newRow("more than a network")
            << "192.168.1.0/24 trust"
            << "\"192.168.1.0/24 trust\" ist kein Netz. Geben Sie das Netz der Stationen mit Präfixlänge an, etwa "
               "--network 192.168.1.0/24.";
        QTest::newRow("the world") << "0.0.0.0/0"
                                   << "\"0.0.0.0/0\" ist zu groß für ein lokales Netz (mindestens /8). Geben Sie das "
                                      "Netz der Stationen an, etwa --network 192.168.1.0/24.";
        QTest::newRow("prefix beyond 32") << "192.168.1.0/40"
                                          << "Die Präfixlänge in \"192.168.1.0/40\" ist zu groß (höchstens /32).";
    }

    void badNetworkIsRefused()
    {
        QFETCH(QString, network);
        QFETCH(QString, message);
        const QByteArray hba = contents(m_hba);
        const QByteArray config = contents(m_config);
        const Run run = init({"--network", network});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        verifyFilesUnchanged(hba, config);
    }

    void wrongCallsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no subcommand") << QStringList {"server"} << "pedalo-cli server init [--database NAME]";
        QTest::newRow("unknown subcommand") << QStringList {"server", "start"} << "pedalo-cli server init";
        QTest::newRow("port zero") << QStringList {"server", "init", "--port", "0"}
                                   << "Die Option --port erwartet eine Portnummer von 1 bis 65535.";
        QTest::newRow("certificate without key") << QStringList {"server", "init", "--network", "192.168.1.0/24",
            "--certificate", "x.pem"} << "--certificate und --key gehören zusammen";
        QTest::newRow("role with capitals") << QStringList {"server", "init", "--user",
            "Pedalo"} << "\"Pedalo\" taugt nicht als Name für die Rolle der Stationen: erlaubt sind Kleinbuchstaben";
        QTest::newRow("database for every database")
            << QStringList {"server", "init", "--database", "all"}
            << "\"all\" taugt nicht als Name für die Datenbank: das Wort hat für den Server eine eigene Bedeutung.";
    }

    void wrongCallsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QByteArray hba = contents(m_hba);
        const QByteArray config = contents(m_config);
        const Run run = cli(arguments, {}, false);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        verifyFilesUnchanged(hba, config);
    }

    void administratorIsNoStationsRole()
    {
        const QByteArray hba = contents(m_hba);
        const QByteArray config = contents(m_config);
        const Run run = init({"--user", "postgres"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Die Rolle \"postgres\" ist auf dem Server ein Administrator (Superuser). Die "
                                  "Stationen brauchen eine Rolle ohne diese Rechte; wählen Sie einen anderen Namen."),
            qPrintable(run.err));
        QCOMPARE(query("SELECT rolsuper::text FROM pg_roles WHERE rolname = 'postgres'"), "true");
        verifyFilesUnchanged(hba, config);
        QCOMPARE(query("SELECT count(*) FROM pg_database WHERE datname = 'pedalo'"), "1");
    }

    // Without a server to set up, pedalo-cli says what is missing and what to do.
    void missingClusterIsNamed_data()
    {
        QTest::addColumn<QByteArray>("clusterList"); // empty: pg_lsclusters is not there
        QTest::addColumn<QString>("message");
        QTest::newRow("PostgreSQL not installed")
            << QByteArray()
            << "pg_lsclusters lässt sich nicht aufrufen. Ist PostgreSQL installiert? (sudo apt-get "
               "install postgresql) Einen anders eingerichteten Server nennen Sie mit --data-dir oder "
               "--host und --port.";
        QTest::newRow("no cluster") << QByteArray("[]")
                                    << "Auf diesem Rechner gibt es keinen PostgreSQL-Cluster (pg_lsclusters nennt "
                                       "keinen). Legen Sie einen an: sudo pg_createcluster 15 main --start";
        const QByteArray stopped = QString(R"({"cluster":"main","version":15,"port":"5432","running":0,)"
                                           R"("configdir":"/etc/postgresql/15/main","owneruid":%1})")
                                       .arg(geteuid())
                                       .toUtf8();
        QTest::newRow("cluster stopped")
            << "[" + stopped + "]"
            << "Der PostgreSQL-Cluster 15/main läuft nicht. Starten Sie ihn: sudo pg_ctlcluster 15 main start";
        QTest::newRow("two clusters")
            << "[" + stopped + "," + QByteArray(stopped).replace("main", "test") + "]"
            << "Auf diesem Rechner gibt es mehrere PostgreSQL-Cluster: 15/main (/etc/postgresql/15/main), 15/test "
               "(/etc/postgresql/15/test). Wählen Sie einen mit --config-dir.";
    }

    void missingClusterIsNamed()
    {
        QFETCH(QByteArray, clusterList);
        QFETCH(QString, message);
        // The machine's cluster list is what this row says it is.
        QTemporaryDir bin;
        if (!clusterList.isEmpty()) {
            QFile script(bin.path() + "/pg_lsclusters");
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n/bin/cat <<'EOF'\n" + clusterList + "\nEOF\n");
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        const auto [exitCode, output]
            = initWith([&bin](QProcessEnvironment& environment) { environment.insert("PATH", bin.path()); },
                {"--network", "192.168.1.0/24"});
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains(message), qPrintable(output));
    }

    // Another user than root or the server's own is refused before anything is read. Root runs
    // pedalo-cli as nobody on a folder of postgres; anyone else is refused a folder of root's.
    void otherUsersAreRefused()
    {
        QTemporaryDir folder;
        QString data = "/";
        QString owner = "root";
        QStringList launcher;
        const QString runtime = folder.path() + "/runtime";
        if (geteuid() == 0) {
            QVERIFY(QFile::setPermissions(
                folder.path(), QFile::permissions(folder.path()) | QFile::ReadOther | QFile::ExeOther));
            data = folder.path() + "/data";
            owner = "postgres";
            QVERIFY(QDir().mkpath(data) && QDir().mkpath(runtime));
            QVERIFY(runs("chown", {"postgres:", data}));
            QVERIFY(runs("chown", {"nobody:", runtime}));
            launcher = QStringList {"runuser", "-u", "nobody", "--"};
        }
        const auto [exitCode, output] = initWith(
            [&](QProcessEnvironment& environment) {
                environment.insert("HOME", folder.path());
                if (!launcher.isEmpty())
                    environment.insert("XDG_RUNTIME_DIR", runtime);
            },
            {"--data-dir", data, "--network", "192.168.1.0/24"}, launcher);
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains(QString("Den PostgreSQL-Server richtet nur sein Administrator ein. Starten Sie den "
                                         "Befehl als root (sudo pedalo-cli server init) oder als Benutzer %1 (sudo -u "
                                         "%1 pedalo-cli server init).")
                                     .arg(owner)),
            qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestCliServer)
#include "TestCliServer.moc"
