#pragma once

#include "PortMap.h"
#include "PortSettings.h"
#include "PortTransport.h"
#include "VirtualBoardLink.h"

#include <map>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QObject>

namespace vornella::board {

class SerialTransport;

// The serial library of the program: w8250_init opens port 1-9 under a channel handle of the
// caller's choosing, c_puts queues a frame on the channel and returns at once, deinit_port releases
// the channel. Ports lead to devices through the port map of the installation folder; a port mapped
// to `virtual` delivers its frames to virtualBoard(). A released channel still sends what it had
// queued, so a closing screen's last frames (a cleared board) reach the board; a channel opened on
// that device meanwhile takes over the open device and queues behind those frames, without waiting.
class SerialPorts : public QObject
{
    Q_OBJECT

public:
    enum Result
    {
        Opened = 0,
        InUse = -111,
        NotAvailable = -117,
        OutOfMemory = -118,
        // The device is there but this user may not open it (on Linux: not in its group).
        Refused = -119,
        Failed = -1
    };

    explicit SerialPorts(const QString& installationFolder, QObject* parent = nullptr);
    ~SerialPorts() override;

    // 0 opened; -111 the port is in use (by another channel or another program); -117 no such port
    // or no device behind it; -118 not enough memory; -119 the system refuses this user the device
    // (lastError() says what to do); -1 the parameters or the device refused.
    int w8250_init(int channel, int port, int baud, int dataBits, int parityCode, int stopBits,
                   int inputBufferSize, int outputBufferSize);

    // Queues every byte of text on the channel: 0, or -1 when the frame was dropped (no such channel,
    // the device is gone, or the queue is full).
    int c_puts(int channel, const QByteArray& text);

    // Releases the channel; 0, or -1 when it was not open.
    int deinit_port(int channel);

    // Waits, running nothing else, until every channel has sent what it queued or msecs have
    // passed. For programs about to end and for tests; screens never need it.
    bool flush(int msecs);

    PortMap& portMap() { return m_map; }
    VirtualBoardLink* virtualBoard() { return &m_virtual; }

    // The open channel's transport, or null.
    const PortTransport* transport(int channel) const;
    // The open channel's serial device, or null when it is not open on a device.
    const SerialTransport* serialTransport(int channel) const;

    // What the system said when the last w8250_init failed, and what that call returned.
    QString lastError() const { return m_lastError; }
    int lastResult() const { return m_lastResult; }

    // How soon a lost device is looked for again; tests shorten it.
    void setReconnectInterval(int msecs) { m_reconnectInterval = msecs; }

signals:
    // A channel's device went away (false) or came back (true).
    void connectionChanged(int channel, bool connected);

private:
    int open(int channel, int port, const PortSettings& settings);
    bool deviceHeld(const QString& device) const;
    SerialTransport* takeDraining(const QString& device);
    void retire(SerialTransport* transport);

    PortMap m_map;
    VirtualBoardLink m_virtual;
    std::map<int, std::unique_ptr<PortTransport>> m_channels;
    QList<SerialTransport*> m_draining;
    QString m_lastError;
    int m_lastResult = Opened;
    int m_reconnectInterval = 1000;
};

} // namespace vornella::board
