/*
 * Keeps the device choice for each numbered port in memory and in a text file, and works out where
 * a port leads. The constructor writes a first file or reads the existing one; setEntry changes an
 * entry and saves at once, so memory and file stay in step. resolve looks at the entry first and
 * falls back to the system's own ports. Problems collect in one list until reload clears it.
 */
#include "PortMap.h"

#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSerialPortInfo>
#include <QTextStream>

namespace vornella::board {

namespace {

// Written at the top on each save, which rewrites the whole file: comments a user added and lines
// that could not be read are not kept.
const char* const header =
    "; Scoreboard ports: the device each of Com1 ... Com9 opens.\n"
    "; ComN=virtual is the built-in virtual scoreboard, ComN=none a port without a device;\n"
    "; a port without a line uses the system's own port of that number (COMn on Windows,\n"
    "; otherwise the serial devices found, USB adapters first).\n";

bool isUsbAdapter(const QSerialPortInfo& info)
{
    return info.hasVendorIdentifier() || info.portName().startsWith(QLatin1String("ttyUSB")) ||
           info.portName().startsWith(QLatin1String("ttyACM"));
}

} // namespace

PortMap::PortMap(const QString& installationFolder)
    : m_path(
          QDir(installationFolder.isEmpty() ? QStringLiteral(".") : installationFolder).filePath(fileName()))
{
    // An empty folder name means the current directory. If the first save fails, Com1 still leads
    // to the virtual board for this run.
    if (!QFile::exists(m_path)) {
        m_entries.insert(1, QString::fromLatin1(virtualTarget));
        if (!save())
            m_problems.append(QStringLiteral("%1: cannot be written").arg(m_path));
        return;
    }
    reload();
}

void PortMap::reload()
{
    m_entries.clear();
    m_problems.clear();
    QFile file(m_path);
    // The entries are already cleared, so with an unreadable file every port takes its default.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_problems.append(QStringLiteral("%1: cannot be read").arg(m_path));
        return;
    }
    // Takes one port digit and the device without surrounding spaces: "COM3 = /dev/ttyS0" gives 3
    // and "/dev/ttyS0", while "Com10=x" does not match and is reported.
    static const QRegularExpression line(QStringLiteral("^com([1-9])\\s*=\\s*(.*?)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine().trimmed();
        // Counts blank and comment lines too, so a reported number matches the line in an editor.
        ++number;
        if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            m_problems.append(
                QStringLiteral("%1 line %2: not a ComN=device line: %3").arg(m_path).arg(number).arg(text));
            continue;
        }
        const int port = match.captured(1).toInt();
        const QString device = match.captured(2);
        // The last line for a port wins, and "Com2=" with nothing after it undoes an earlier Com2
        // line.
        if (device.isEmpty())
            m_entries.remove(port);
        else
            m_entries.insert(port, device);
    }
}

bool PortMap::save()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The data goes to a temporary file that replaces the old one on commit, so a failed save
    // leaves the previous map intact.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << header;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        out << "Com" << it.key() << '=' << it.value() << '\n';
    // The stream buffers its text; without the flush, commit could finish a file that lacks the
    // end.
    out.flush();
    return file.commit();
}

bool PortMap::setEntry(int port, const QString& device)
{
    if (port < firstPort || port > lastPort) {
        m_problems.append(QStringLiteral("Com%1 is not a port; ports are Com1 to Com9").arg(port));
        return false;
    }
    const QString value = device.trimmed();
    // A line break would split the entry in two, and reload would read the second part as a line
    // of its own.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        m_problems.append(QStringLiteral("Com%1: a device name is one line").arg(port));
        return false;
    }
    // Kept so that a failed save can put the entries back to what the file still holds.
    const QMap<int, QString> before = m_entries;
    if (value.isEmpty())
        m_entries.remove(port);
    else
        m_entries.insert(port, value);
    if (save())
        return true;
    m_entries = before;
    m_problems.append(QStringLiteral("%1: cannot be written").arg(m_path));
    return false;
}

QStringList PortMap::discoveredDevices()
{
    // Scanning the machine's serial devices takes milliseconds and a screen resolves all nine ports
    // at once; one scan serves the calls of the next second, which still finds an adapter plugged
    // in later.
    static QElapsedTimer lastScan;
    static QStringList lastDevices;
    if (lastScan.isValid() && lastScan.elapsed() < 1000)
        return lastDevices;
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // Names are compared as text, so within a group ttyUSB10 comes before ttyUSB2.
    std::stable_sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        if (isUsbAdapter(a) != isUsbAdapter(b))
            return isUsbAdapter(a);
        return a.portName() < b.portName();
    });
    QStringList devices;
    for (const QSerialPortInfo& info : ports)
        devices.append(info.systemLocation());
    lastDevices = devices;
    lastScan.start();
    return devices;
}

PortMap::Target PortMap::resolve(int port) const
{
    if (port < firstPort || port > lastPort)
        return {};
    const QString value = m_entries.value(port);
    // Both keywords match in any case, but the target carries the fixed spelling. A port without
    // an entry has an empty value and passes on to the defaults.
    if (value.compare(QLatin1String(virtualTarget), Qt::CaseInsensitive) == 0)
        return {Target::Kind::Virtual, QString::fromLatin1(virtualTarget)};
    if (value.compare(QLatin1String(noTarget), Qt::CaseInsensitive) == 0)
        return {};
    if (!value.isEmpty())
        return {Target::Kind::Device, value};
#ifdef Q_OS_WIN
    return {Target::Kind::Device, QStringLiteral("COM%1").arg(port)};
#else
    // The ports without a line of their own share out the devices found, in port order.
    int rank = 0;
    // With an entry for Com1 alone, Com2 has rank 0 and takes the first device, Com3 the second. A
    // port beyond the number of devices gets no target.
    for (int p = firstPort; p < port; ++p)
        if (!m_entries.contains(p))
            ++rank;
    const QStringList devices = discoveredDevices();
    if (rank >= devices.size())
        return {};
    return {Target::Kind::Device, devices.at(rank)};
#endif
}

QStringList PortMap::problemReport() const
{
    if (m_problems.isEmpty())
        return {};
    QStringList lines = m_problems.mid(0, 3);
    // Five problems give three lines and then a count of 2.
    if (m_problems.size() > 3)
        lines.append(
            QStringLiteral("%1: %2 more lines were not read").arg(m_path).arg(m_problems.size() - 3));
    lines.append(QStringLiteral("the ports without a readable line in %1 take their defaults").arg(m_path));
    return lines;
}

} // namespace vornella::board
