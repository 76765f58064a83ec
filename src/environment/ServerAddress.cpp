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

QString ServerAddress::displayName() const
{
    return host.trimmed() + QLatin1Char(':') + QString::number(port) + QLatin1Char('/') + database.trimmed();
}
