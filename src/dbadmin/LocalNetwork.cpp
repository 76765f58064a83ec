#include "LocalNetwork.h"

#include <QNetworkInterface>
#include <QRegularExpression>

namespace {
bool reachesOthers(const LocalNetwork::InterfaceAddress& entry)
{
    static const QPair<QHostAddress, int> linkLocal = QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16"));
    return entry.up && !entry.loopback && entry.address.protocol() == QAbstractSocket::IPv4Protocol
        && !entry.address.isLoopback() && !entry.address.isInSubnet(linkLocal) && entry.prefixLength > 0
        && entry.prefixLength < 32;
}

QHostAddress networkAddress(const QHostAddress& address, int prefixLength)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 mask = prefixLength == 0 ? 0 : ~quint32(0) << (32 - prefixLength);
        return QHostAddress(address.toIPv4Address() & mask);
    }
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 0; i < 16; ++i) {
        const int bits = qBound(0, prefixLength - 8 * i, 8);
        bytes[i] &= quint8(0xff00 >> bits);
    }
    return QHostAddress(bytes);
}
} // namespace

QString LocalNetwork::text() const
{
    return address.toString() + QLatin1Char('/') + QString::number(prefixLength);
}

std::optional<LocalNetwork> LocalNetwork::parse(const QString& text, QString* error)
{
    const auto refuse = [&](const QString& reason) -> std::optional<LocalNetwork> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // QHostAddress also takes netmasks and shortened addresses; pg_hba.conf is given the plain form.
    static const QRegularExpression form(
        QStringLiteral("^((?:[0-9]{1,3}\\.){3}[0-9]{1,3}|[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*)/([0-9]{1,3})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    QHostAddress address;
    if (!match.hasMatch() || !address.setAddress(match.captured(1)))
        return refuse(QStringLiteral("\"%1\" ist kein Netz. Geben Sie das Netz der Stationen mit Präfixlänge an, etwa "
                                     "--network 192.168.1.0/24.")
                          .arg(text));
    const bool ipv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    const int prefixLength = match.captured(2).toInt();
    if (prefixLength > (ipv4 ? 32 : 128))
        return refuse(
            QStringLiteral("Die Präfixlänge in \"%1\" ist zu groß (höchstens /%2).").arg(text).arg(ipv4 ? 32 : 128));
    if (prefixLength < (ipv4 ? 8 : 32))
        return refuse(QStringLiteral("\"%1\" ist zu groß für ein lokales Netz (mindestens /%2). Geben Sie das Netz der "
                                     "Stationen an, etwa --network 192.168.1.0/24.")
                          .arg(text)
                          .arg(ipv4 ? 8 : 32));
    if (address.isLoopback())
        return refuse(QStringLiteral("\"%1\" ist das Netz dieses Rechners selbst, kein Netz der Stationen.").arg(text));
    return LocalNetwork {networkAddress(address, prefixLength), prefixLength};
}

std::optional<QList<LocalNetwork>> LocalNetwork::parseList(const QString& text, QString* error)
{
    QList<LocalNetwork> networks;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<LocalNetwork> network = parse(part.trimmed(), error);
        if (!network)
            return std::nullopt;
        if (!networks.contains(*network))
            networks.append(*network);
    }
    if (networks.isEmpty()) {
        parse(text, error); // says why nothing was given
        return std::nullopt;
    }
    return networks;
}

QList<LocalNetwork> LocalNetwork::ofInterfaces(const QList<InterfaceAddress>& addresses)
{
    QList<LocalNetwork> networks;
    for (const InterfaceAddress& entry : addresses) {
        if (!reachesOthers(entry))
            continue;
        const LocalNetwork network {networkAddress(entry.address, entry.prefixLength), entry.prefixLength};
        if (!networks.contains(network))
            networks.append(network);
    }
    return networks;
}

QList<QHostAddress> LocalNetwork::stationAddresses(const QList<InterfaceAddress>& addresses)
{
    QList<QHostAddress> result;
    for (const InterfaceAddress& entry : addresses) {
        if (reachesOthers(entry) && !result.contains(entry.address))
            result.append(entry.address);
    }
    return result;
}

QList<LocalNetwork::InterfaceAddress> LocalNetwork::machineAddresses()
{
    QList<InterfaceAddress> result;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const bool up = interface.flags().testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning);
        const bool loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            result.append({entry.ip(), entry.prefixLength(), up, loopback});
    }
    return result;
}
