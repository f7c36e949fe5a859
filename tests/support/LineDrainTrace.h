#pragma once

// Reads an strace log (strace -f -e trace=openat,ioctl,write,close -o LOG) of a program that drives
// a serial device and tells whether every change of the device's settings (TCSETS, TCSETSW,
// TCSETSF) and every close of it came only after what had been written to it was drained
// (tcdrain, which Linux issues as TCSBRK).
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct LineDrainTrace
{
    int writes = 0;
    int drains = 0;
    QString undrained; // the first line that changed the settings or closed before the drain

    static LineDrainTrace read(const QString& log, const QStringList& devicePaths)
    {
        LineDrainTrace trace;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) {
            trace.undrained = QStringLiteral("no trace at ") + log;
            return trace;
        }
        static const QRegularExpression opened(
            QStringLiteral(R"re(openat\(AT_FDCWD, "([^"]+)", .*\) = (\d+))re"));
        // strace names TCSETS "SNDCTL_TMR_START or TCSETS": the request runs to the comma.
        static const QRegularExpression call(
            QStringLiteral(R"re(^\d+ +(write|ioctl|close)\((\d+)(, ([^,)]+))?)re"));
        int device = -1;
        bool pending = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (const auto o = opened.match(line); o.hasMatch() && devicePaths.contains(o.captured(1))) {
                device = o.captured(2).toInt();
                continue;
            }
            const auto c = call.match(line);
            if (device < 0 || !c.hasMatch() || c.captured(2).toInt() != device)
                continue;
            const QString name = c.captured(1);
            const QString request = c.captured(4);
            if (name == QLatin1String("write")) {
                ++trace.writes;
                pending = true;
            } else if (name == QLatin1String("ioctl") && request.contains(QLatin1String("TCSBRK"))) {
                ++trace.drains;
                pending = false;
            } else if (name == QLatin1String("close") ||
                       (name == QLatin1String("ioctl") && request.contains(QLatin1String("TCSETS")))) {
                if (pending && trace.undrained.isEmpty())
                    trace.undrained = line;
                if (name == QLatin1String("close"))
                    device = -1;
            }
        }
        return trace;
    }
};
