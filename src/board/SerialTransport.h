#pragma once

#include "PortSettings.h"
#include "PortTransport.h"

#include <functional>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace vornella::board {

// A channel open on a serial device. Frames go into the port's write queue and leave as the event
// loop drains it, so a caller never waits for the wire. When the device disappears (a USB adapter
// pulled out) the queue is dropped, frames sent meanwhile are dropped, and the device is opened
// again as soon as it is back. Closing waits for the driver's queue to drain (tcdrain, bounded by
// its wire time) before the port's settings are put back, on every path that closes a port.
class SerialTransport : public QObject, public PortTransport
{
    Q_OBJECT

public:
    // Finds the device to open; asked again on every reconnect, because a replugged adapter may come
    // back under another name.
    using DeviceResolver = std::function<QString()>;

    // A bound on the queue: at 9600 baud a minute of frames. A device that stops taking bytes
    // without reporting an error would otherwise grow it without end.
    static constexpr long long maxQueuedBytes = 64 * 1024;

    SerialTransport(DeviceResolver resolve, const PortSettings& settings, QObject* parent = nullptr);
    ~SerialTransport() override;

    // Opens the device: 0, or the serial layer's result code for what the system reported.
    int open();

    bool write(const QByteArray& frame) override;
    long long pendingBytes() const override;
    bool waitForDrained(int msecs) override;
    void close() override;
    QString deviceName() const override { return m_device; }
    bool isConnected() const override { return m_connected; }

    QString errorString() const { return m_errorString; }
    const QSerialPort& port() const { return m_port; }
    PortSettings settings() const { return m_settings; }
    void setReconnectInterval(int msecs) { m_reconnect.setInterval(msecs); }
    // A channel that takes over this open device looks it up the way its own port leads to it.
    void setDeviceResolver(DeviceResolver resolve) { m_resolve = std::move(resolve); }

signals:
    void connectionChanged(bool connected);
    void drained();

private:
    int openDevice();
    // Waits until the driver has sent what it holds, bounded by its wire time.
    void drainDevice();
    void onError(QSerialPort::SerialPortError error);
    void onBytesWritten();
    void lose();
    void reconnect();

    DeviceResolver m_resolve;
    PortSettings m_settings;
    QSerialPort m_port;
    QTimer m_reconnect;
    QString m_device;
    QString m_errorString;
    bool m_connected = false;
    bool m_closed = false;
};

} // namespace vornella::board
