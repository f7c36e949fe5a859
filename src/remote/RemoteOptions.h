#pragma once

#include <QHostAddress>
#include <QString>

namespace vornella::remote {

// Where the remote listens: [Remote] Port= and Address= in VORNELLA.INI in the installation
// folder. Port 8380 and every address of the machine unless the file says otherwise; a value that
// cannot be read is taken as its default.
struct RemoteOptions
{
    static constexpr quint16 defaultPort = 8380;

    quint16 port = defaultPort;
    QHostAddress address = QHostAddress::Any;

    static RemoteOptions load(const QString& mainDir);
};

} // namespace vornella::remote
