#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::board {

// How the bytes of one open channel travel. The frame builders never see it: the serial layer hands
// each frame to the channel's transport, which either queues it whole or drops it whole.
class PortTransport
{
public:
    virtual ~PortTransport() = default;

    // Queues one frame behind the ones before it; false when the frame was dropped.
    virtual bool write(const QByteArray& frame) = 0;

    // Bytes queued that have not yet gone to the device.
    virtual long long pendingBytes() const = 0;

    // Waits, running nothing else, until the queue is empty or msecs have passed.
    virtual bool waitForDrained(int msecs) = 0;

    // Closes the device: what the layer still queues is dropped, what the device's driver holds
    // goes out first, at the line's own settings.
    virtual void close() = 0;

    // The device this channel is open on ("virtual" for the built-in board).
    virtual QString deviceName() const = 0;

    // False while the device is gone (an adapter pulled out) and the layer waits for it.
    virtual bool isConnected() const = 0;
};

} // namespace vornella::board
