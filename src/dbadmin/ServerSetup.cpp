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

// One run of the setup, step by step. A step that cannot go on says why and returns false;
// everything is checked before anything changes.
class SetupRun
{
public:
    SetupRun(const ServerSetup::Options& options, ServerSetup::Result& result)
        : m_options(options)
        , m_result(result)
        , m_report(result.report)
    {
    }

    bool checkOptions();
    bool connect();
    bool planFiles();
    bool checkRoleAndDatabase();
    bool setUpRole();
    bool setUpDatabase();
    bool writeFiles();
    bool reload();
    void tellWhatIsInForce();

private:
    bool refuse(const QString& text)
    {
        m_report = CommandResult::refused();
        m_report.tell(Kind::Error, text);
        return false;
    }
    bool fail(const QString& text)
    {
        m_report.outcome = CommandResult::Outcome::Failed;
        m_report.tell(Kind::Error, text);
        return false;
    }
    // Runs a statement that changes the server and tells what it did.
    bool change(const QString& sql, const QString& done)
    {
        if (!m_server.execute(sql))
            return false;
        m_report.tell(Kind::Message, done);
        m_result.changed = true;
        return true;
    }

    const ServerSetup::Options& m_options;
    ServerSetup::Result& m_result;
    CommandResult& m_report;
    AdminConnection m_server;
    ConfigFile m_config;
    ConfigFile m_hba;
    bool m_tlsWasOn = false;
    bool m_certificateFound = false;
    bool m_setsTls = false;
    bool m_filesChanged = false;
    std::optional<QStringList> m_role; // superuser, has the stations' rights; none for no such role
    std::optional<QString> m_databaseOwner; // none for no such database
};

bool SetupRun::checkOptions()
{
    if (const QString problem = ServerSetup::nameProblem(m_options.database, QStringLiteral("die Datenbank"));
        !problem.isEmpty())
        return refuse(problem);
    if (const QString problem = ServerSetup::nameProblem(m_options.role, QStringLiteral("die Rolle der Stationen"));
        !problem.isEmpty())
        return refuse(problem);
    if (m_options.networks.isEmpty())
        return refuse(QStringLiteral("Es ist kein Netz angegeben, aus dem die Stationen den Server erreichen."));
    // A line break in a path would end its line in postgresql.conf and begin a setting of its own.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    for (const QString& path : {m_options.certificateFile, m_options.keyFile}) {
        if (path.contains(control))
            return refuse(QStringLiteral("Der Dateiname \"%1\" enthält Steuerzeichen; nehmen Sie eine Datei ohne "
                                         "solche Zeichen im Namen.")
                              .arg(QString(path).replace(control, QStringLiteral("?"))));
    }
    return true;
}

bool SetupRun::connect()
{
    const AdminConnection::Target target {m_options.host, m_options.port, m_options.administrator};
    if (!m_server.open(target))
        return refuse(QStringLiteral("Der PostgreSQL-Server (%1) ist nicht erreichbar: %2\nLäuft er? (sudo systemctl "
                                     "start postgresql) ")
                          .arg(describe(target), m_server.error())
            + rightsHint());
    if (m_server.value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"))
        != QLatin1String("t"))
        return refuse(
            QStringLiteral("Die Anmeldung am PostgreSQL-Server hat keine Administratorrechte. ") + rightsHint());
    const std::optional<QList<QStringList>> settings = m_server.rows(
        QStringLiteral("SELECT current_setting('config_file'), current_setting('hba_file'), "
                       "current_setting('data_directory'), current_setting('port'), current_setting('ssl'), "
                       "current_setting('server_version_num')::int >= 150000"));
    if (!settings || settings->isEmpty())
        return refuse(QStringLiteral("Der Server nennt seine Einstellungen nicht: ") + m_server.error());
    const QStringList& setting = settings->first();
    if (setting.at(5) != QLatin1String("t"))
        return refuse(QStringLiteral("Pedalo braucht PostgreSQL 15 oder neuer."));
    m_config.path = setting.at(0);
    m_hba.path = setting.at(1);
    m_result.dataFolder = setting.at(2);
    m_result.port = setting.at(3).toInt();
    m_tlsWasOn = setting.at(4) == QLatin1String("on");
    return true;
}

bool SetupRun::planFiles()
{
    for (ConfigFile* file : {&m_config, &m_hba}) {
        if (const std::optional<QString> problem = readFile(*file))
            return refuse(*problem);
    }
    // TLS the server already has, with a certificate of its own, stays as it is; the system's
    // certificate is set only where TLS is off or where Pedalo set TLS before. TLS that Pedalo set
    // stays on when the certificate is not found any more: the server keeps what it loaded.
    m_certificateFound = QFileInfo::exists(m_options.certificateFile) && QFileInfo::exists(m_options.keyFile);
    const QStringList blockBefore = ConfigBlock::lines(m_config.before);
    const bool tlsByPedalo = blockBefore.contains(QStringLiteral("ssl = on"));
    QStringList settingLines = ServerSetup::configLines({}, {});
    if (m_certificateFound && (!m_tlsWasOn || tlsByPedalo))
        settingLines = ServerSetup::configLines(m_options.certificateFile, m_options.keyFile);
    else if (tlsByPedalo)
        settingLines += blockBefore.filter(QRegularExpression(QStringLiteral("^ssl")));
    m_setsTls = settingLines.contains(QStringLiteral("ssl = on"));
    m_config.plan = ConfigBlock::plan(m_config.before, settingLines);
    m_hba.plan = ConfigBlock::plan(
        m_hba.before, ServerSetup::hbaLines(m_options.database, m_options.role, m_options.networks));
    for (const ConfigFile* file : {&m_config, &m_hba}) {
        if (!file->plan.error.isEmpty())
            return refuse(file->path + QStringLiteral(": ") + file->plan.error);
    }
    return true;
}

bool SetupRun::checkRoleAndDatabase()
{
    const std::optional<QList<QStringList>> roles
        = m_server.rows(QStringLiteral("SELECT rolsuper, rolcanlogin AND NOT (rolcreaterole OR rolcreatedb OR "
                                       "rolreplication OR rolbypassrls) FROM pg_roles WHERE rolname = $1"),
            {m_options.role});
    const std::optional<QList<QStringList>> databases = m_server.rows(
        QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = $1"), {m_options.database});
    if (!roles || !databases)
        return refuse(QStringLiteral("Der Server nennt seine Rollen und Datenbanken nicht: ") + m_server.error());
    if (!roles->isEmpty())
        m_role = roles->first();
    if (!databases->isEmpty())
        m_databaseOwner = databases->first().at(0);
    if (m_role && m_role->at(0) == QLatin1String("t"))
        return refuse(QStringLiteral("Die Rolle \"%1\" ist auf dem Server ein Administrator (Superuser). Die Stationen "
                                     "brauchen eine Rolle ohne diese Rechte; wählen Sie einen anderen Namen.")
                          .arg(m_options.role));
    return true;
}

bool SetupRun::setUpRole()
{
    const QString role = m_server.quotedIdentifier(m_options.role);
    std::optional<QString> password = m_options.password;
    if (!m_role && !password)
        password = ServerSetup::generatePassword();
    QString passwordLiteral;
    if (password && (passwordLiteral = m_server.passwordLiteral(m_options.role, *password)).isEmpty())
        return fail(QStringLiteral("Das Kennwort ließ sich nicht verschlüsseln: ") + m_server.error());
    if (!m_role) {
        if (!change(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
                                   "NOBYPASSRLS PASSWORD %2")
                        .arg(role, passwordLiteral),
                QStringLiteral("Die Rolle \"%1\" für die Stationen wurde angelegt.").arg(m_options.role)))
            return fail(
                QStringLiteral("Die Rolle \"%1\" ließ sich nicht anlegen: %2").arg(m_options.role, m_server.error()));
        // Told only once the role has it, so that no password is shown that logs in nowhere.
        if (!m_options.password)
            m_result.generatedPassword = *password;
        return true;
    }
    if (m_role->at(1) != QLatin1String("t")
        && !change(QStringLiteral("ALTER ROLE %1 LOGIN NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS").arg(role),
            QStringLiteral("Die Rolle \"%1\" darf sich jetzt anmelden und hat keine Rechte mehr, Rollen "
                           "oder Datenbanken anzulegen.")
                .arg(m_options.role)))
        return fail(
            QStringLiteral("Die Rolle \"%1\" ließ sich nicht ändern: %2").arg(m_options.role, m_server.error()));
    // The same password again changes nothing: the stations keep logging in as before.
    const bool samePassword = password
        && ScramVerifier::matches(
            m_server.value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = $1"), {m_options.role}),
            *password);
    if (password && !samePassword
        && !change(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(role, passwordLiteral),
            QStringLiteral("Das Kennwort der Rolle \"%1\" wurde neu gesetzt.").arg(m_options.role)))
        return fail(QStringLiteral("Das Kennwort ließ sich nicht setzen: ") + m_server.error());
    return true;
}

bool SetupRun::setUpDatabase()
{
    const QString role = m_server.quotedIdentifier(m_options.role);
    const QString database = m_server.quotedIdentifier(m_options.database);
    if (!m_databaseOwner) {
        // German order for the tournaments' texts, whatever locale the cluster was made with.
        if (!change(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0 LOCALE 'C' "
                                   "LOCALE_PROVIDER icu ICU_LOCALE 'de-DE'")
                        .arg(database, role),
                QStringLiteral("Die Datenbank \"%1\" wurde angelegt.").arg(m_options.database)))
            return fail(QStringLiteral("Die Datenbank \"%1\" ließ sich nicht anlegen: %2")
                            .arg(m_options.database, m_server.error()));
        return true;
    }
    if (*m_databaseOwner == m_options.role
        || m_server.value(QStringLiteral("SELECT has_database_privilege($1, $2, 'CONNECT') AND "
                                         "has_database_privilege($1, $2, 'CREATE')"),
               {m_options.role, m_options.database})
            == QLatin1String("t"))
        return true;
    if (!change(QStringLiteral("GRANT CONNECT, CREATE ON DATABASE %1 TO %2").arg(database, role),
            QStringLiteral("Die Rolle \"%1\" darf jetzt in der Datenbank \"%2\" Turniere anlegen.")
                .arg(m_options.role, m_options.database)))
        return fail(QStringLiteral("Die Rechte in der Datenbank \"%1\" ließen sich nicht vergeben: %2")
                        .arg(m_options.database, m_server.error()));
    return true;
}

bool SetupRun::writeFiles()
{
    // While TLS is still off, the server notes that hostssl lines cannot match yet; that TLS comes
    // on is checked on its own.
    const QString errors = QStringLiteral("FROM pg_hba_file_rules WHERE error IS NOT NULL AND error NOT LIKE 'hostssl "
                                          "record cannot match because SSL is disabled%'");
    const QString errorsBefore = m_server.value(QStringLiteral("SELECT count(*) ") + errors);
    for (const ConfigFile* file : {&m_config, &m_hba}) {
        if (file->plan.change == ConfigBlock::Change::None)
            continue;
        if (const std::optional<QString> problem = writeFile(*file))
            return fail(*problem);
        m_report.tell(Kind::Message,
            QStringLiteral("%1 wurde ergänzt; wie sie vor Pedalo war, steht in %1%2.")
                .arg(file->path, ServerSetup::backupSuffix()));
        m_result.changed = m_filesChanged = true;
    }
    // The server would keep its old pg_hba.conf on a reload: the new lines must be taken.
    if (m_hba.plan.change != ConfigBlock::Change::None
        && m_server.value(QStringLiteral("SELECT count(*) ") + errors) != errorsBefore) {
        const QString reason
            = m_server.value(QStringLiteral("SELECT string_agg(line_number || ': ' || error, '; ') ") + errors);
        ConfigFile restore = m_hba;
        restore.plan.content = m_hba.before;
        const std::optional<QString> notRestored = writeFile(restore);
        return fail(
            QStringLiteral("Der Server nimmt die neuen Zeilen in %1 nicht an (Zeile %2). ").arg(m_hba.path, reason)
            + notRestored.value_or(QStringLiteral("Die Datei ist wieder wie vorher.")));
    }
    warnOfEarlierLines(m_server, m_hba, m_options, m_report);
    return true;
}

bool SetupRun::reload()
{
    if (!m_filesChanged)
        return true;
    const QString loadedBefore = m_server.value(QStringLiteral("SELECT pg_conf_load_time()"));
    if (!m_server.execute(QStringLiteral("SELECT pg_reload_conf()")))
        return fail(QStringLiteral("Der Server ließ sich nicht neu laden: ") + m_server.error());
    waitForReload(m_server, loadedBefore);
    m_report.tell(Kind::Message, QStringLiteral("Der Server hat seine Einstellungen neu geladen."));
    return true;
}

void SetupRun::tellWhatIsInForce()
{
    // Another file (postgresql.auto.conf) may say otherwise than Pedalo's block, and wins.
    const std::optional<QList<QStringList>> lastSaid = m_server.rows(
        QStringLiteral("SELECT DISTINCT ON (name) name, sourcefile FROM pg_file_settings WHERE name = ANY($1) ORDER BY "
                       "name, seqno DESC"),
        {m_setsTls ? QStringLiteral("{listen_addresses,ssl}") : QStringLiteral("{listen_addresses}")});
    for (const QStringList& entry : lastSaid.value_or(QList<QStringList>())) {
        if (entry.at(1) != m_config.path)
            m_report.tell(Kind::Warning,
                QStringLiteral("%1 wird in %2 anders gesetzt, und das gilt statt der Zeile in %3. Nehmen Sie es "
                               "dort heraus (ALTER SYSTEM RESET %1) und rufen Sie den Befehl noch einmal auf.")
                    .arg(entry.at(0), entry.at(1), m_config.path));
    }
    m_result.tlsOn = m_server.value(QStringLiteral("SHOW ssl")) == QLatin1String("on");
    m_result.restartNeeded
        = m_server.value(QStringLiteral("SELECT pending_restart FROM pg_settings WHERE name = 'listen_addresses'"))
        == QLatin1String("t");
    if (!m_result.changed)
        m_report.tell(Kind::Message,
            m_result.tlsOn
                ? QStringLiteral("Der Server ist schon für die Stationen eingerichtet; es wurde nichts geändert.")
                : QStringLiteral("Es wurde nichts geändert."));
    if (m_result.restartNeeded)
        m_report.tell(Kind::Warning,
            QStringLiteral("Der Server nimmt Verbindungen aus dem Netz erst nach einem Neustart an "
                           "(listen_addresses)."));
    if (!m_result.tlsOn) {
        m_report.outcome = CommandResult::Outcome::Failed;
        m_report.tell(Kind::Error,
            m_certificateFound
                ? QStringLiteral("TLS ließ sich mit %1 nicht einschalten; das Protokoll des Servers nennt den "
                                 "Grund. Ohne TLS verbinden sich die Stationen nicht.")
                      .arg(m_options.certificateFile)
                : QStringLiteral("Es gibt kein Zertifikat für TLS (%1). Ohne TLS verbinden sich die Stationen "
                                 "nicht: installieren Sie das Paket ssl-cert (sudo apt-get install ssl-cert) "
                                 "und rufen Sie den Befehl noch einmal auf.")
                      .arg(m_options.certificateFile));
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
    SetupRun setup(options, result);
    if (setup.checkOptions() && setup.connect() && setup.planFiles() && setup.checkRoleAndDatabase()
        && setup.setUpRole() && setup.setUpDatabase() && setup.writeFiles() && setup.reload())
        setup.tellWhatIsInForce();
    return result;
}
