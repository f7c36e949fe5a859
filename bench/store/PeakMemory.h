#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vornella::bench {

// The high-water mark of resident memory in kilobytes; unlike getrusage's, it starts afresh with
// this program rather than with the process that started it.
inline long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace vornella::bench
