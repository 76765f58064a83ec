#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

// A network the stations reach the server from, as pg_hba.conf names it ("192.168.1.0/24").
class LocalNetwork
{
public:
    QHostAddress address; // the network's own address: host bits cleared
    int prefixLength = 0;

    // "192.168.1.0/24"
    QString text() const;
    bool operator==(const LocalNetwork& other) const = default;

    // A network as given on the command line ("192.168.1.0/24", host bits are cleared); empty
    // with a German reason in `error` for anything else, for the loopback network and for one
    // wider than a local network can be (shorter than /8, or /32 for IPv6).
    static std::optional<LocalNetwork> parse(const QString& text, QString* error);
    // Several, separated by commas; empty with the reason for the first that is refused.
    static std::optional<QList<LocalNetwork>> parseList(const QString& text, QString* error);

    // An address this machine has on one of its interfaces.
    struct InterfaceAddress
    {
        QHostAddress address;
        int prefixLength = 0;
        bool up = true; // the interface is up and running
        bool loopback = false;
    };
    // The IPv4 networks of the interfaces that reach other machines: up, not loopback, not
    // link-local (169.254.0.0/16) and not a single address (/32, as VPN tunnels have); each once.
    static QList<LocalNetwork> ofInterfaces(const QList<InterfaceAddress>& addresses);
    // The addresses themselves (what the stations enter as the server), in the same order.
    static QList<QHostAddress> stationAddresses(const QList<InterfaceAddress>& addresses);
    // This machine's addresses, as QNetworkInterface knows them.
    static QList<InterfaceAddress> machineAddresses();
};
