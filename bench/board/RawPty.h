#pragma once

// A raw, non-blocking pseudo-terminal for the benchmarks: the serial layer writes to device, and
// drain() throws away what arrived at the master so that the queue never backs up.
#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <QString>
#include <termios.h>
#include <unistd.h>

struct RawPty
{
    int master = -1;
    int slave = -1;
    QString device;

    RawPty() = default;
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;

    // False after telling why on standard error.
    bool open()
    {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return false;
        }
        termios t{};
        ::tcgetattr(master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(master, TCSANOW, &t);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        device = QString::fromLocal8Bit(::ptsname(master));
        return true;
    }

    void drain() const
    {
        char buffer[65536];
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
    }

    ~RawPty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};
