#include "SerialPorts.h"

#include "SerialTransport.h"
#include "VirtualTransport.h"

#include <new>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace vornella::board {

namespace {

// The timer that bounds a released channel's drain, a child of its transport.
constexpr const char* drainBoundName = "drainBound";

// Two names for one device (a symlink and its target) are the same port.
QString deviceKey(const QString& device)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

} // namespace

SerialPorts::SerialPorts(const QString& installationFolder, QObject* parent)
    : QObject(parent), m_map(installationFolder)
{}

SerialPorts::~SerialPorts()
{
    m_channels.clear();
    for (SerialTransport* t : std::as_const(m_draining))
        delete t;
}

int SerialPorts::w8250_init(int channel, int port, int baud, int dataBits, int parityCode, int stopBits,
                            int inputBufferSize, int outputBufferSize)
{
    const PortSettings settings{baud, dataBits, parityCode, stopBits, inputBufferSize, outputBufferSize};
    try {
        m_lastResult = open(channel, port, settings);
    } catch (const std::bad_alloc&) {
        m_lastError = QStringLiteral("Not enough memory to open Com%1").arg(port);
        m_lastResult = OutOfMemory;
    }
    return m_lastResult;
}

int SerialPorts::open(int channel, int port, const PortSettings& settings)
{
    if (!settings.valid()) {
        m_lastError = QStringLiteral("Com%1: unsupported line settings").arg(port);
        return Failed;
    }
    if (m_channels.count(channel) != 0) {
        m_lastError = QStringLiteral("Channel %1 is already open").arg(channel);
        return InUse;
    }
    const PortMap::Target target = m_map.resolve(port);
    switch (target.kind) {
    case PortMap::Target::Kind::None:
        m_lastError = QStringLiteral("Com%1 has no device").arg(port);
        return NotAvailable;
    case PortMap::Target::Kind::Virtual:
        if (m_virtual.isOpen()) {
            m_lastError = QStringLiteral("The virtual scoreboard is in use");
            return InUse;
        }
        m_channels[channel] = std::make_unique<VirtualTransport>(m_virtual, port, settings);
        return Opened;
    case PortMap::Target::Kind::Device:
        break;
    }
    if (deviceHeld(target.device)) {
        m_lastError = QStringLiteral("%1 is in use").arg(target.device);
        return InUse;
    }
    auto resolver = [this, port]() {
        const PortMap::Target now = m_map.resolve(port);
        return now.kind == PortMap::Target::Kind::Device ? now.device : QString();
    };
    // A released channel still draining on this device keeps its open port: the new channel
    // queues behind its last frames, so that nothing waits and the frames keep their order. Frames
    // composed for other line settings (another board make) are not worth keeping.
    std::unique_ptr<SerialTransport> transport(takeDraining(target.device));
    if (transport && !(transport->isConnected() && transport->settings() == settings))
        transport.reset();
    if (transport) {
        transport->setDeviceResolver(resolver);
    } else {
        transport = std::make_unique<SerialTransport>(resolver, settings);
        transport->setReconnectInterval(m_reconnectInterval);
        const int result = transport->open();
        if (result != Opened) {
            m_lastError = transport->errorString();
            return result;
        }
    }
    connect(transport.get(), &SerialTransport::connectionChanged, this,
            [this, channel](bool connected) { emit connectionChanged(channel, connected); });
    m_channels[channel] = std::move(transport);
    m_lastError.clear();
    return Opened;
}

int SerialPorts::c_puts(int channel, const QByteArray& text)
{
    const auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return -1;
    return it->second->write(text) ? 0 : -1;
}

int SerialPorts::deinit_port(int channel)
{
    const auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return -1;
    std::unique_ptr<PortTransport> released = std::move(it->second);
    m_channels.erase(it);
    auto* serial = dynamic_cast<SerialTransport*>(released.get());
    if (serial == nullptr || serial->pendingBytes() == 0) {
        released->close();
        return 0;
    }
    // Let the queue drain in the background, bounded by twice its wire time.
    released.release();
    // Its channel is gone: a loss of the device now only ends the drain.
    disconnect(serial, nullptr, this, nullptr);
    m_draining.append(serial);
    // The call comes later: by then a new channel may have taken the device over, or even released
    // it again with frames still to send, and such a queue is not cut short.
    connect(
        serial, &SerialTransport::drained, this,
        [this, guard = QPointer<SerialTransport>(serial)] {
            if (guard && guard->pendingBytes() == 0)
                retire(guard);
        },
        Qt::QueuedConnection);
    const long long wait = 2 * serial->settings().wireMilliseconds(serial->pendingBytes()) + 1000;
    auto* bound = new QTimer(serial);
    bound->setObjectName(QString::fromLatin1(drainBoundName));
    bound->setSingleShot(true);
    connect(bound, &QTimer::timeout, this, [this, serial] { retire(serial); });
    bound->start(int(qMin<long long>(wait, 600000)));
    return 0;
}

void SerialPorts::retire(SerialTransport* transport)
{
    if (!m_draining.removeOne(transport))
        return;
    transport->close();
    transport->deleteLater();
}

SerialTransport* SerialPorts::takeDraining(const QString& device)
{
    const QString key = deviceKey(device);
    for (SerialTransport* t : std::as_const(m_draining)) {
        if (deviceKey(t->deviceName()) != key)
            continue;
        m_draining.removeOne(t);
        // Its retirement is called off, so that a later release bounds its drain afresh.
        disconnect(t, nullptr, this, nullptr);
        delete t->findChild<QTimer*>(QString::fromLatin1(drainBoundName), Qt::FindDirectChildrenOnly);
        return t;
    }
    return nullptr;
}

bool SerialPorts::deviceHeld(const QString& device) const
{
    const QString key = deviceKey(device);
    for (const auto& [channel, transport] : m_channels)
        if (deviceKey(transport->deviceName()) == key)
            return true;
    return false;
}

bool SerialPorts::flush(int msecs)
{
    QDeadlineTimer deadline(msecs);
    bool drained = true;
    for (auto& [channel, transport] : m_channels)
        drained = transport->waitForDrained(int(qMax<qint64>(0, deadline.remainingTime()))) && drained;
    const QList<SerialTransport*> draining = m_draining;
    for (SerialTransport* t : draining) {
        drained = t->waitForDrained(int(qMax<qint64>(0, deadline.remainingTime()))) && drained;
        if (t->pendingBytes() == 0)
            retire(t);
    }
    return drained;
}

const PortTransport* SerialPorts::transport(int channel) const
{
    const auto it = m_channels.find(channel);
    return it == m_channels.end() ? nullptr : it->second.get();
}

const SerialTransport* SerialPorts::serialTransport(int channel) const
{
    return dynamic_cast<const SerialTransport*>(transport(channel));
}

} // namespace vornella::board
