#include "ServerSetup.h"

#include "dbadmin/AdminConnection.h"
#include "dbadmin/ConfigBlock.h"
#include "dbadmin/ScramVerifier.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

namespace {
using Kind = CommandResult::Notice::Kind;

// A configuration file of the server with the block Pedalo plans for it.
struct ConfigFile
{
    QString path;
    QByteArray before;
    ConfigBlock::Plan plan;
};

QString rightsHint()
{
    return QStringLiteral("Starten Sie den Befehl auf dem Server als root (sudo) oder als Benutzer postgres.");
}

QString quotedSetting(const QString& value)
{
    QString quoted = value;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

std::optional<QString> readFile(ConfigFile& file)
{
    QFile input(file.path);
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 lässt sich nicht lesen (%2). ")
                   .arg(file.path, SystemErrorText::ofFile(input))
            + rightsHint();
    file.before = input.readAll();
    const QFileInfo info(file.path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("Die Datei %1 darf von diesem Benutzer nicht geändert werden. ").arg(file.path)
            + rightsHint();
    return std::nullopt;
}

// The copy of the file as it was before Pedalo first changed it stays; then the file is replaced
// as a whole, so that the server never reads half of it. Its permissions stay as they were.
std::optional<QString> writeFile(const ConfigFile& file)
{
    const QString copy = file.path + ServerSetup::backupSuffix();
    if (!QFileInfo::exists(copy) && !QFile::copy(file.path, copy))
        return QStringLiteral("Die Kopie %1 ließ sich nicht anlegen; die Datei %2 wurde nicht geändert.")
            .arg(copy, file.path);
    const QFileDevice::Permissions permissions = QFileInfo(file.path).permissions();
    QSaveFile output(file.path);
    if (!output.open(QIODevice::WriteOnly) || output.write(file.plan.content) != file.plan.content.size()
        || !output.commit())
        return QStringLiteral("Die Datei %1 ließ sich nicht schreiben (%2); sie ist unverändert.")
            .arg(file.path, SystemErrorText::ofFile(output));
    QFile::setPermissions(file.path, permissions);
    return std::nullopt;
}

QString describe(const AdminConnection::Target& target)
{
    QString where = target.host.isEmpty() ? QStringLiteral("Standard-Socket") : target.host;
    if (target.port > 0)
        where += QStringLiteral(", Port ") + QString::number(target.port);
    return where;
}

// After pg_reload_conf() the server and then this session read the files again; this session
// does so before a query, once the server has passed the signal on.
void waitForReload(AdminConnection& server, const QString& loadedBefore)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (server.value(QStringLiteral("SELECT pg_conf_load_time() > $1::timestamptz"), {loadedBefore})
            == QLatin1String("t"))
            return;
        QThread::msleep(50);
    }
}

// pg_hba.conf is read from the top, and the first line that fits a connection decides: a line
// above Pedalo's block that fits the stations (for all databases or users, all addresses or
// their network) decides for them instead. Such a line is named, and left as it is.
void warnOfEarlierLines(
    AdminConnection& server, const ConfigFile& hba, const ServerSetup::Options& options, CommandResult& report)
{
    const QByteArray& content = hba.plan.content;
    const qsizetype blockAt = content.indexOf(ConfigBlock::beginMarker);
    if (blockAt < 0)
        return;
    const int firstBlockLine = int(content.left(blockAt).count('\n')) + 1;
    const QList<QByteArray> lines = content.split('\n');
    QList<int> named;
    for (const LocalNetwork& network : options.networks) {
        const QString line = server.value(
            QStringLiteral("SELECT line_number FROM pg_hba_file_rules WHERE error IS NULL AND line_number < $1 AND "
                           "type IN ('host', 'hostssl') AND database && ARRAY['all', $2::text] AND user_name && "
                           "ARRAY['all', $3::text] AND (address IN ('all', 'samenet') OR (address ~ "
                           "'^[0-9A-Fa-f:.]+$' AND family(address::inet) = family($4::inet) AND (netmask::inet & "
                           "$4::inet) = (address::inet & netmask::inet))) ORDER BY line_number LIMIT 1"),
            {QString::number(firstBlockLine), options.database, options.role, network.address.toString()});
        const int number = line.toInt();
        if (number <= 0 || named.contains(number))
            continue;
        named.append(number);
        report.tell(Kind::Warning,
            QStringLiteral("Zeile %1 in %2 (%3) gilt für die Stationen aus %4 vor den Zeilen von Pedalo. Prüfen Sie, "
                           "ob sie so bleiben soll.")
                .arg(QString::number(number), hba.path, QString::fromUtf8(lines.value(number - 1)).trimmed(),
                    network.text()));
    }
}
} // namespace

QString ServerSetup::nameProblem(const QString& name, const QString& what)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    // Words that pg_hba.conf reads as keywords ("all" would admit every database) or that the
    // server keeps for itself.
    static const QStringList reserved {QStringLiteral("all"), QStringLiteral("sameuser"), QStringLiteral("samerole"),
        QStringLiteral("samegroup"), QStringLiteral("replication"), QStringLiteral("public"), QStringLiteral("none")};
    if (reserved.contains(name))
        return QStringLiteral("\"%1\" taugt nicht als Name für %2: das Wort hat für den Server eine eigene Bedeutung.")
            .arg(name, what);
    if (plain.match(name).hasMatch() && !name.startsWith(QLatin1String("pg_")))
        return QString();
    return QStringLiteral("\"%1\" taugt nicht als Name für %2: erlaubt sind Kleinbuchstaben (a-z), Ziffern und _, "
                          "am Anfang keine Ziffer und nicht \"pg_\", höchstens 63 Zeichen.")
        .arg(name, what);
}

QStringList ServerSetup::hbaLines(const QString& database, const QString& role, const QList<LocalNetwork>& networks)
{
    QStringList lines {QStringLiteral("# Die Stationen des Turniers: nur mit TLS und Kennwort")};
    for (const LocalNetwork& network : networks)
        lines.append(QStringLiteral("hostssl %1 %2 %3 scram-sha-256").arg(database, role, network.text()));
    return lines;
}

QStringList ServerSetup::configLines(const QString& certificateFile, const QString& keyFile)
{
    // Every address of the machine: which of them the stations may use, pg_hba.conf decides.
    QStringList lines {QStringLiteral("listen_addresses = '*'")};
    if (!certificateFile.isEmpty())
        lines << QStringLiteral("ssl = on") << QStringLiteral("ssl_cert_file = ") + quotedSetting(certificateFile)
              << QStringLiteral("ssl_key_file = ") + quotedSetting(keyFile);
    return lines;
}

QString ServerSetup::generatePassword()
{
    // No characters that look alike (0/O, 1/l/I): the password is typed in at every station.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 25; ++i) {
        if (i > 0 && i % 5 == 0)
            password += QLatin1Char('-');
        password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    }
    return password;
}

ServerSetup::Result ServerSetup::run(const Options& options)
{
    Result result;
    CommandResult& report = result.report;
    const auto refuse = [&result](const QString& text) {
        result.report = CommandResult::refused();
        result.report.tell(Kind::Error, text);
        return result;
    };
    const auto fail = [&result](const QString& text) {
        result.report.outcome = CommandResult::Outcome::Failed;
        result.report.tell(Kind::Error, text);
        return result;
    };
    if (const QString problem = nameProblem(options.database, QStringLiteral("die Datenbank")); !problem.isEmpty())
        return refuse(problem);
    if (const QString problem = nameProblem(options.role, QStringLiteral("die Rolle der Stationen"));
        !problem.isEmpty())
        return refuse(problem);
    if (options.networks.isEmpty())
        return refuse(QStringLiteral("Es ist kein Netz angegeben, aus dem die Stationen den Server erreichen."));
    // A line break in a path would end its line in postgresql.conf and begin a setting of its own.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    for (const QString& path : {options.certificateFile, options.keyFile}) {
        if (path.contains(control))
            return refuse(QStringLiteral("Der Dateiname \"%1\" enthält Steuerzeichen; nehmen Sie eine Datei ohne "
                                         "solche Zeichen im Namen.")
                              .arg(QString(path).replace(control, QStringLiteral("?"))));
    }

    AdminConnection server;
    const AdminConnection::Target target {options.host, options.port, options.administrator};
    if (!server.open(target))
        return refuse(QStringLiteral("Der PostgreSQL-Server (%1) ist nicht erreichbar: %2\nLäuft er? (sudo systemctl "
                                     "start postgresql) ")
                          .arg(describe(target), server.error())
            + rightsHint());
    if (server.value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"))
        != QLatin1String("t"))
        return refuse(
            QStringLiteral("Die Anmeldung am PostgreSQL-Server hat keine Administratorrechte. ") + rightsHint());
    const std::optional<QList<QStringList>> settings = server.rows(
        QStringLiteral("SELECT current_setting('config_file'), current_setting('hba_file'), "
                       "current_setting('data_directory'), current_setting('port'), current_setting('ssl'), "
                       "current_setting('server_version_num')::int >= 150000"));
    if (!settings || settings->isEmpty())
        return refuse(QStringLiteral("Der Server nennt seine Einstellungen nicht: ") + server.error());
    const QStringList& setting = settings->first();
    if (setting.at(5) != QLatin1String("t"))
        return refuse(QStringLiteral("Pedalo braucht PostgreSQL 15 oder neuer."));
    ConfigFile config {setting.at(0), {}, {}};
    ConfigFile hba {setting.at(1), {}, {}};
    result.dataFolder = setting.at(2);
    result.port = setting.at(3).toInt();
    const bool tlsWasOn = setting.at(4) == QLatin1String("on");
    for (ConfigFile* file : {&config, &hba}) {
        if (const std::optional<QString> problem = readFile(*file))
            return refuse(*problem);
    }

    // TLS the server already has, with a certificate of its own, stays as it is; the system's
    // certificate is set only where TLS is off or where Pedalo set TLS before. TLS that Pedalo set
    // stays on when the certificate is not found any more: the server keeps what it loaded.
    const bool certificateFound = QFileInfo::exists(options.certificateFile) && QFileInfo::exists(options.keyFile);
    const QStringList blockBefore = ConfigBlock::lines(config.before);
    const bool tlsByPedalo = blockBefore.contains(QStringLiteral("ssl = on"));
    QStringList settingLines = configLines({}, {});
    if (certificateFound && (!tlsWasOn || tlsByPedalo))
        settingLines = configLines(options.certificateFile, options.keyFile);
    else if (tlsByPedalo)
        settingLines += blockBefore.filter(QRegularExpression(QStringLiteral("^ssl")));
    const bool setsTls = settingLines.contains(QStringLiteral("ssl = on"));
    config.plan = ConfigBlock::plan(config.before, settingLines);
    hba.plan = ConfigBlock::plan(hba.before, hbaLines(options.database, options.role, options.networks));
    for (const ConfigFile* file : {&config, &hba}) {
        if (!file->plan.error.isEmpty())
            return refuse(file->path + QStringLiteral(": ") + file->plan.error);
    }

    // Everything is checked before anything changes.
    const std::optional<QList<QStringList>> roles
        = server.rows(QStringLiteral("SELECT rolsuper, rolcanlogin AND NOT (rolcreaterole OR rolcreatedb OR "
                                     "rolreplication OR rolbypassrls) FROM pg_roles WHERE rolname = $1"),
            {options.role});
    const std::optional<QList<QStringList>> databases = server.rows(
        QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = $1"), {options.database});
    if (!roles || !databases)
        return refuse(QStringLiteral("Der Server nennt seine Rollen und Datenbanken nicht: ") + server.error());
    const bool roleExists = !roles->isEmpty();
    if (roleExists && roles->first().at(0) == QLatin1String("t"))
        return refuse(QStringLiteral("Die Rolle \"%1\" ist auf dem Server ein Administrator (Superuser). Die Stationen "
                                     "brauchen eine Rolle ohne diese Rechte; wählen Sie einen anderen Namen.")
                          .arg(options.role));
    const QString role = server.quotedIdentifier(options.role);
    const QString database = server.quotedIdentifier(options.database);

    const auto change = [&](const QString& sql, const QString& done) {
        if (!server.execute(sql))
            return false;
        report.tell(Kind::Message, done);
        result.changed = true;
        return true;
    };
    std::optional<QString> password = options.password;
    if (!roleExists && !password)
        password = generatePassword();
    QString passwordLiteral;
    if (password && (passwordLiteral = server.passwordLiteral(options.role, *password)).isEmpty())
        return fail(QStringLiteral("Das Kennwort ließ sich nicht verschlüsseln: ") + server.error());
    if (!roleExists) {
        if (!change(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
                                   "NOBYPASSRLS PASSWORD %2")
                        .arg(role, passwordLiteral),
                QStringLiteral("Die Rolle \"%1\" für die Stationen wurde angelegt.").arg(options.role)))
            return fail(
                QStringLiteral("Die Rolle \"%1\" ließ sich nicht anlegen: %2").arg(options.role, server.error()));
        // Told only once the role has it, so that no password is shown that logs in nowhere.
        if (!options.password)
            result.generatedPassword = *password;
    } else {
        if (roles->first().at(1) != QLatin1String("t")
            && !change(
                QStringLiteral("ALTER ROLE %1 LOGIN NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS").arg(role),
                QStringLiteral("Die Rolle \"%1\" darf sich jetzt anmelden und hat keine Rechte mehr, Rollen "
                               "oder Datenbanken anzulegen.")
                    .arg(options.role)))
            return fail(
                QStringLiteral("Die Rolle \"%1\" ließ sich nicht ändern: %2").arg(options.role, server.error()));
        // The same password again changes nothing: the stations keep logging in as before.
        const bool samePassword = password
            && ScramVerifier::matches(
                server.value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = $1"), {options.role}),
                *password);
        if (password && !samePassword
            && !change(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(role, passwordLiteral),
                QStringLiteral("Das Kennwort der Rolle \"%1\" wurde neu gesetzt.").arg(options.role)))
            return fail(QStringLiteral("Das Kennwort ließ sich nicht setzen: ") + server.error());
    }
    if (databases->isEmpty()) {
        // German order for the tournaments' texts, whatever locale the cluster was made with.
        if (!change(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C' "
                                   "LOCALE_PROVIDER icu ICU_LOCALE 'de-DE'")
                        .arg(database, role),
                QStringLiteral("Die Datenbank \"%1\" wurde angelegt.").arg(options.database)))
            return fail(QStringLiteral("Die Datenbank \"%1\" ließ sich nicht anlegen: %2")
                            .arg(options.database, server.error()));
    } else if (databases->first().at(0) != options.role
        && server.value(QStringLiteral("SELECT has_database_privilege($1, $2, 'CONNECT') AND "
                                       "has_database_privilege($1, $2, 'CREATE')"),
               {options.role, options.database})
            != QLatin1String("t")) {
        if (!change(QStringLiteral("GRANT CONNECT, CREATE ON DATABASE %1 TO %2").arg(database, role),
                QStringLiteral("Die Rolle \"%1\" darf jetzt in der Datenbank \"%2\" Turniere anlegen.")
                    .arg(options.role, options.database)))
            return fail(QStringLiteral("Die Rechte in der Datenbank \"%1\" ließen sich nicht vergeben: %2")
                            .arg(options.database, server.error()));
    }

    // While TLS is still off, the server notes that hostssl lines cannot match yet; that TLS comes
    // on is checked on its own below.
    const QString hbaErrors = QStringLiteral("SELECT count(*) FROM pg_hba_file_rules WHERE error IS NOT NULL AND error "
                                             "NOT LIKE 'hostssl record cannot match because SSL is disabled%'");
    const QString hbaErrorsBefore = server.value(hbaErrors);
    bool filesChanged = false;
    for (const ConfigFile* file : {&config, &hba}) {
        if (file->plan.change == ConfigBlock::Change::None)
            continue;
        if (const std::optional<QString> problem = writeFile(*file))
            return fail(*problem);
        report.tell(Kind::Message,
            QStringLiteral("%1 wurde ergänzt; wie sie vor Pedalo war, steht in %1%2.").arg(file->path, backupSuffix()));
        result.changed = filesChanged = true;
    }
    // The server would keep its old pg_hba.conf on a reload: the new lines must be taken.
    if (hba.plan.change != ConfigBlock::Change::None && server.value(hbaErrors) != hbaErrorsBefore) {
        const QString reason = server.value(
            QStringLiteral("SELECT string_agg(line_number || ': ' || error, '; ') FROM pg_hba_file_rules WHERE "
                           "error IS NOT NULL AND error NOT LIKE 'hostssl record cannot match because SSL is "
                           "disabled%'"));
        ConfigFile restore = hba;
        restore.plan.content = hba.before;
        const std::optional<QString> notRestored = writeFile(restore);
        return fail(
            QStringLiteral("Der Server nimmt die neuen Zeilen in %1 nicht an (Zeile %2). ").arg(hba.path, reason)
            + notRestored.value_or(QStringLiteral("Die Datei ist wieder wie vorher.")));
    }
    warnOfEarlierLines(server, hba, options, report);
    if (filesChanged) {
        const QString loadedBefore = server.value(QStringLiteral("SELECT pg_conf_load_time()"));
        if (!server.execute(QStringLiteral("SELECT pg_reload_conf()")))
            return fail(QStringLiteral("Der Server ließ sich nicht neu laden: ") + server.error());
        waitForReload(server, loadedBefore);
        report.tell(Kind::Message, QStringLiteral("Der Server hat seine Einstellungen neu geladen."));
    }

    // What is in force now: another file (postgresql.auto.conf) may say otherwise than Pedalo's block.
    const std::optional<QList<QStringList>> overridden = server.rows(
        QStringLiteral("SELECT DISTINCT ON (name) name, sourcefile FROM pg_file_settings WHERE name = ANY($1) ORDER BY "
                       "name, seqno DESC"),
        {setsTls ? QStringLiteral("{listen_addresses,ssl}") : QStringLiteral("{listen_addresses}")});
    for (const QStringList& entry : overridden.value_or(QList<QStringList>())) {
        if (entry.at(1) != config.path)
            report.tell(Kind::Warning,
                QStringLiteral("%1 wird in %2 anders gesetzt, und das gilt statt der Zeile in %3. Nehmen Sie es "
                               "dort heraus (ALTER SYSTEM RESET %1) und rufen Sie den Befehl noch einmal auf.")
                    .arg(entry.at(0), entry.at(1), config.path));
    }
    result.tlsOn = server.value(QStringLiteral("SHOW ssl")) == QLatin1String("on");
    result.restartNeeded
        = server.value(QStringLiteral("SELECT pending_restart FROM pg_settings WHERE name = 'listen_addresses'"))
        == QLatin1String("t");
    if (!result.changed)
        report.tell(Kind::Message,
            QStringLiteral("Der Server ist schon für die Stationen eingerichtet; es wurde nichts geändert."));
    if (result.restartNeeded)
        report.tell(Kind::Warning,
            QStringLiteral("Der Server nimmt Verbindungen aus dem Netz erst nach einem Neustart "
                           "an (listen_addresses)."));
    if (!result.tlsOn) {
        report.outcome = CommandResult::Outcome::Failed;
        report.tell(Kind::Error,
            certificateFound
                ? QStringLiteral("TLS ließ sich mit %1 nicht einschalten; das Protokoll des Servers nennt den "
                                 "Grund. Ohne TLS verbinden sich die Stationen nicht.")
                      .arg(options.certificateFile)
                : QStringLiteral("Es gibt kein Zertifikat für TLS (%1). Ohne TLS verbinden sich die Stationen "
                                 "nicht: installieren Sie das Paket ssl-cert (sudo apt-get install ssl-cert) "
                                 "und rufen Sie den Befehl noch einmal auf.")
                      .arg(options.certificateFile));
    }
    return result;
}
