#pragma once

#include <cstdio>
#include <QString>
#include <unistd.h>

namespace vornella::cli {

// A progress bar on the error stream when it is a terminal; nothing at all when it is not, so that
// a script's logs hold only the summary line.
class CliProgress
{
public:
    explicit CliProgress(const char* label) : m_label(label), m_shown(isatty(fileno(stderr)) != 0) {}
    ~CliProgress() { finish(); }
    CliProgress(const CliProgress&) = delete;
    CliProgress& operator=(const CliProgress&) = delete;

    void operator()(qint64 done, qint64 total)
    {
        if (!m_shown || total <= 0)
            return;
        const int percent = int(qBound(qint64(0), done * 100 / total, qint64(100)));
        if (percent == m_percent)
            return;
        m_percent = percent;
        const int filled = percent * 30 / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_label, QByteArray(filled, '#').constData(),
                     QByteArray(30 - filled, ' ').constData(), percent);
        std::fflush(stderr);
        m_drawn = true;
    }

    // Ends the bar's line, so that what follows starts on a line of its own.
    void finish()
    {
        if (m_drawn)
            std::fputs("\n", stderr);
        m_drawn = false;
    }

private:
    const char* m_label;
    bool m_shown;
    bool m_drawn = false;
    int m_percent = -1;
};

} // namespace vornella::cli
