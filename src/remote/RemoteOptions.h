#pragma once

#include <optional>
#include <QHostAddress>
#include <QString>

namespace vornella::remote {

// Where the remote listens: [Remote] Port= and Address= in VORNELLA.INI in the installation
// folder. Port 8380 and every address of the machine unless the file says otherwise. A value that is
// not a port (0 to 65535, 0 for a free one), or not an address of this machine written in full, is
// refused with the line that holds it: the remote must not start on another port, nor fall open to
// every address.
struct RemoteOptions
{
    static constexpr quint16 defaultPort = 8380;

    quint16 port = defaultPort;
    QHostAddress address = QHostAddress::Any;
    // Why the remote cannot start with these options ("THE REMOTE DID NOT START: LINE 3 OF
    // VORNELLA.INI, ..."); empty when both values can be used.
    QString error;

    static RemoteOptions load(const QString& mainDir);

    // The address the text names, when it is one of this machine's (a loopback address, an address
    // of one of its interfaces, or 0.0.0.0 or :: for all of them) written in full; nothing otherwise.
    static std::optional<QHostAddress> machineAddress(const QString& text);
};

} // namespace vornella::remote
