#include "ServerAddress.h"

#include <QHostAddress>
#include <QStringList>

namespace {
// A libpq connection value in single quotes, with quote and backslash escaped.
QString quotedValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
} // namespace

QString ServerAddress::problem() const
{
    const QString name = host.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie den Namen oder die Adresse des Servers ein.");
    if (name.contains(QLatin1Char(' ')) || hasControlCharacter(name))
        return QStringLiteral("Der Servername darf keine Leerzeichen enthalten.");
    if (port < 1 || port > 65535)
        return QStringLiteral("Der Port muss eine Zahl von 1 bis 65535 sein (üblich ist 5432).");
    if (database.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie den Namen der Datenbank auf dem Server ein.");
    if (user.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie den Benutzernamen für den Server ein.");
    if (hasControlCharacter(database) || hasControlCharacter(user))
        return QStringLiteral("Datenbank und Benutzer dürfen keine Steuerzeichen enthalten.");
    return {};
}

bool ServerAddress::isLocal() const
{
    const QString name = host.trimmed();
    if (name.startsWith(QLatin1Char('/')) || name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

QString ServerAddress::connectionString() const
{
    QString sslMode = tls == Tls::Verified ? QStringLiteral("verify-full") : QStringLiteral("require");
    if (isLocal() && tls == Tls::Required)
        sslMode = QStringLiteral("prefer");
    const QStringList settings {
        QStringLiteral("host=") + quotedValue(host.trimmed()),
        QStringLiteral("port=") + QString::number(port),
        QStringLiteral("dbname=") + quotedValue(database.trimmed()),
        QStringLiteral("user=") + quotedValue(user.trimmed()),
        QStringLiteral("sslmode=") + sslMode,
        QStringLiteral("connect_timeout=5"),
        QStringLiteral("application_name=Pedalo"),
    };
    return settings.join(QLatin1Char(' '));
}

std::optional<ServerAddress> ServerAddress::fromConnectionString(const QString& text, QString* error)
{
    const auto refuse = [error](const QString& reason) -> std::optional<ServerAddress> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    ServerAddress address;
    address.host.clear();
    QString sslMode;
    int at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
    };
    for (skipBlanks(); at < text.size(); skipBlanks()) {
        const int equals = text.indexOf(QLatin1Char('='), at);
        if (equals < 0)
            return refuse(QStringLiteral("Die Angabe \"%1\" hat kein \"=\".").arg(text.mid(at)));
        const QString key = text.mid(at, equals - at).trimmed();
        at = equals + 1;
        skipBlanks();
        QString value;
        if (at < text.size() && text.at(at) == QLatin1Char('\'')) {
            bool closed = false;
            for (++at; at < text.size(); ++at) {
                const QChar c = text.at(at);
                if (c == QLatin1Char('\\') && at + 1 < text.size()) {
                    value += text.at(++at);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    ++at;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return refuse(QStringLiteral("Ein Wert in Hochkommas ist nicht abgeschlossen."));
        } else {
            while (at < text.size() && !text.at(at).isSpace())
                value += text.at(at++);
        }
        if (key == QLatin1String("password"))
            return refuse(QStringLiteral("Das Kennwort gehört nicht in die Serverangabe: Pedalo fragt danach oder "
                                         "liest es aus der Datei ~/.pgpass."));
        if (key == QLatin1String("host")) {
            address.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            address.port = value.toInt(&ok);
            if (!ok)
                address.port = 0;
        } else if (key == QLatin1String("dbname")) {
            address.database = value;
        } else if (key == QLatin1String("user")) {
            address.user = value;
        } else if (key == QLatin1String("sslmode")) {
            sslMode = value;
        } else if (key == QLatin1String("connect_timeout") || key == QLatin1String("application_name")) {
            // Pedalo sets both itself (connectionString), so its own strings read back.
        } else {
            return refuse(QStringLiteral("Die Angabe \"%1\" nimmt Pedalo nicht an; möglich sind host, port, dbname, "
                                         "user und sslmode.")
                              .arg(key));
        }
    }
    if (sslMode == QLatin1String("verify-full") || sslMode == QLatin1String("verify-ca"))
        address.tls = Tls::Verified;
    else if (!sslMode.isEmpty() && sslMode != QLatin1String("require") && !address.isLocal())
        return refuse(QStringLiteral("Zu einem anderen Rechner verbindet Pedalo nur verschlüsselt "
                                     "(sslmode=require oder verify-full)."));
    const QString problem = address.problem();
    if (!problem.isEmpty())
        return refuse(problem);
    return address;
}

QString ServerAddress::displayName() const
{
    return host.trimmed() + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database.trimmed();
}

QString ServerAddress::shownAddress() const
{
    return shownHost() + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database.trimmed();
}

QString ServerAddress::shownHost() const
{
    const QString name = host.trimmed();
    // A socket folder is named as the folder: "localhost" would be a network connection of its own.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}
