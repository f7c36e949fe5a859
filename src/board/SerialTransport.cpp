#include "SerialTransport.h"

#include "SerialPorts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace vornella::board {

namespace {

// Code 0 and unknown codes open the port without parity.
QSerialPort::Parity parityOf(int code)
{
    switch (code) {
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// When the system refuses this user the device (rather than another program holding it), what to
// tell the coach; else an empty text. On Linux serial devices belong to a group, usually dialout,
// that a user must join.
QString refusalOf(const QString& device)
{
#if defined(_WIN32)
    Q_UNUSED(device);
    return {};
#else
    const QByteArray path = QFile::encodeName(device);
    // If access() succeeds, the rights are there and the open failed for another reason, so the
    // caller reports the port as in use. errno must be read before another call changes it.
    if (::access(path.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    // The fallback when the device's group cannot be read, has no name or is group 0, which a user
    // should not be told to join.
    QString group = QStringLiteral("dialout");
    struct stat info;
    if (::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode)) {
        if (const struct group* g = ::getgrgid(info.st_gid); g != nullptr && g->gr_gid != 0)
            group = QString::fromLocal8Bit(g->gr_name);
    }
    return QStringLiteral("%1 is refused: add yourself to the group %2, then log out and in")
        .arg(device, group);
#endif
}

} // namespace

SerialTransport::SerialTransport(DeviceResolver resolve, const PortSettings& settings, QObject* parent)
    : QObject(parent), m_resolve(std::move(resolve)), m_settings(settings)
{
    m_reconnect.setInterval(1000);
    connect(&m_reconnect, &QTimer::timeout, this, &SerialTransport::reconnect);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialTransport::onBytesWritten);
    // Boards never answer; whatever a device sends back is read only to keep the queue empty and
    // to notice a device that hangs up.
    connect(&m_port, &QSerialPort::readyRead, this, [this] { m_port.readAll(); });
}

SerialTransport::~SerialTransport()
{
    close();
}

int SerialTransport::openDevice()
{
    m_device = m_resolve ? m_resolve() : QString();
    if (m_device.isEmpty()) {
        m_errorString = QStringLiteral("No device is mapped to this port");
        return SerialPorts::NotAvailable;
    }
    m_port.setPortName(m_device);
    m_port.setBaudRate(m_settings.baud);
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_settings.dataBits));
    m_port.setParity(parityOf(m_settings.parityCode));
    m_port.setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(m_settings.inputBufferSize);
    if (m_port.open(QIODevice::ReadWrite)) {
        m_errorString.clear();
        return SerialPorts::Opened;
    }
    // Error and text are saved first, because clearError() resets the error the switch needs.
    const QSerialPort::SerialPortError error = m_port.error();
    m_errorString = m_port.errorString();
    m_port.clearError();
    switch (error) {
    case QSerialPort::PermissionError:
        // QSerialPort reports PermissionError both for missing rights and for a device another
        // program holds; refusalOf() tells them apart.
        if (const QString refusal = refusalOf(m_device); !refusal.isEmpty()) {
            m_errorString = refusal;
            return SerialPorts::Refused;
        }
        return SerialPorts::InUse;
    case QSerialPort::DeviceNotFoundError:
        return SerialPorts::NotAvailable;
    default:
        return SerialPorts::Failed;
    }
}

int SerialTransport::open()
{
    // Allows reconnecting again after an earlier close(). A failed open() does not start the
    // timer.
    m_closed = false;
    const int result = openDevice();
    m_connected = result == SerialPorts::Opened;
    return result;
}

bool SerialTransport::write(const QByteArray& frame)
{
    if (!m_connected || frame.isEmpty())
        return false;
    // A frame is queued whole or not at all: with 65530 bytes waiting, 6 more fit and 7 are
    // refused.
    if (m_port.bytesToWrite() + frame.size() > maxQueuedBytes)
        return false;
    return m_port.write(frame) == frame.size();
}

long long SerialTransport::pendingBytes() const
{
    return m_connected ? m_port.bytesToWrite() : 0;
}

bool SerialTransport::waitForDrained(int msecs)
{
    QDeadlineTimer deadline(msecs);
    // One wait may send just part of the queue, hence the loop. With 0 ms nothing is waited for,
    // and a device lost meanwhile counts as drained because its queue is gone.
    while (m_connected && m_port.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return pendingBytes() == 0;
}

void SerialTransport::close()
{
    m_closed = true;
    m_reconnect.stop();
    if (m_port.isOpen()) {
        if (m_connected)
            drainDevice();
        m_port.close();
    }
    m_connected = false;
}

void SerialTransport::drainDevice()
{
    // Closing puts the port's earlier settings back at once (tcsetattr with TCSANOW): bytes still in
    // the driver's queue would then go out at another speed, and the board would show garbage. The
    // queue is waited for first, for no longer than its bytes take on the wire (twice over, and the
    // UART's own FIFO), so that a device that stopped taking bytes cannot hold the program.
#if defined(_WIN32)
    FlushFileBuffers(reinterpret_cast<HANDLE>(m_port.handle()));
#else
    const int fd = int(m_port.handle());
    if (fd < 0)
        return;
    int queued = 0;
    const bool counted = ::ioctl(fd, TIOCOUTQ, &queued) == 0;
    constexpr int uartFifo = 64;
    QDeadlineTimer deadline(2 * m_settings.wireMilliseconds(qMax(queued, 0) + uartFifo) + 50);
    while (counted && queued > 0 && !deadline.hasExpired()) {
        QThread::msleep(quint64(qBound(1LL, m_settings.wireMilliseconds(queued), 20LL)));
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0)
            return;
    }
    // What the queue no longer holds the UART may still be shifting out: tcdrain waits for it.
    if (!counted || queued <= 0)
        ::tcdrain(fd);
#endif
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    m_errorString = m_port.errorString();
    // These are what a vanished device reports; a timeout or a rejected setting is not a loss.
    if (error == QSerialPort::ResourceError || error == QSerialPort::WriteError ||
        error == QSerialPort::ReadError)
        lose();
}

void SerialTransport::onBytesWritten()
{
    if (m_port.bytesToWrite() == 0)
        emit drained();
}

void SerialTransport::lose()
{
    if (!m_connected)
        return;
    // Cleared first, so that an error raised while closing the port returns above and the signals
    // go out once.
    m_connected = false;
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    if (!m_closed)
        m_reconnect.start();
    emit connectionChanged(false);
    // The queue is gone, and a released channel waits for this signal to be retired.
    emit drained();
}

void SerialTransport::reconnect()
{
    if (m_closed || m_connected) {
        m_reconnect.stop();
        return;
    }
    // The timer keeps running, so the next tick tries again.
    if (openDevice() != SerialPorts::Opened)
        return;
    m_reconnect.stop();
    // Set before the signal, so that a listener can write at once.
    m_connected = true;
    emit connectionChanged(true);
}

} // namespace vornella::board
