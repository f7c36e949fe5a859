#pragma once

// A linked pair of pseudo-terminals made by socat: what is written to near() arrives byte-exact at
// far(), which the test reads raw. stop() and start() again pull out and plug back in "the cable":
// the near link then leads to a fresh pseudo-terminal under the same name.
#include <fcntl.h>
#include <poll.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <termios.h>
#include <unistd.h>

class PtyPair
{
public:
    PtyPair() { start(); }
    ~PtyPair() { stop(); }

    QString near() const { return m_dir.filePath(QStringLiteral("ttyA")); }
    QString far() const { return m_dir.filePath(QStringLiteral("ttyB")); }
    bool isRunning() const { return m_farFd >= 0; }

    bool start()
    {
        m_socat.setStandardOutputFile(QProcess::nullDevice());
        m_socat.setStandardErrorFile(QProcess::nullDevice());
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near(),
                                                QStringLiteral("pty,raw,echo=0,link=") + far()});
        if (!m_socat.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(5000);
        while (!(QFile::exists(near()) && QFile::exists(far())) && !deadline.hasExpired())
            QThread::msleep(10);
        m_farFd = ::open(far().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_farFd < 0)
            return false;
        termios t{};
        ::tcgetattr(m_farFd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_farFd, TCSANOW, &t);
        return true;
    }

    void stop()
    {
        if (m_farFd >= 0)
            ::close(m_farFd);
        m_farFd = -1;
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            m_socat.waitForFinished(5000);
        }
    }

    // Reads the far end until count bytes have come or msecs have passed, running the event loop
    // meanwhile so that the writer's queue drains.
    QByteArray readFar(qsizetype count, int msecs = 5000)
    {
        QByteArray got;
        QDeadlineTimer deadline(msecs);
        while (got.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pollfd p{m_farFd, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                char buffer[4096];
                const ssize_t n = ::read(m_farFd, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, n);
            }
        }
        return got;
    }

    // Everything that arrives within msecs.
    QByteArray drainFar(int msecs) { return readFar(std::numeric_limits<qsizetype>::max(), msecs); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    int m_farFd = -1;
};
