#pragma once

#include "PortTransport.h"
#include "VirtualBoardLink.h"

namespace vornella::board {

// A channel open on the built-in virtual scoreboard: frames reach the link at once, in call order.
class VirtualTransport : public PortTransport
{
public:
    VirtualTransport(VirtualBoardLink& link, int port, const PortSettings& settings);
    ~VirtualTransport() override;

    bool write(const QByteArray& frame) override;
    long long pendingBytes() const override { return 0; }
    bool waitForDrained(int) override { return true; }
    void close() override;
    QString deviceName() const override { return QStringLiteral("virtual"); }
    bool isConnected() const override { return m_open; }

private:
    VirtualBoardLink& m_link;
    bool m_open = true;
};

} // namespace vornella::board
