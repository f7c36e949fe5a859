#pragma once

#include "Command.h"

#include <algorithm>
#include <unistd.h>

namespace vornella::cli {

// A progress bar on the error stream while it is a terminal; silent when the output goes to a file
// or a pipe, so that scripts read only the summary line.
class CliProgress
{
public:
    CliProgress(Context& context, const QString& what) : m_context(context), m_what(what)
    {
        m_shown = ::isatty(STDERR_FILENO) == 1;
    }
    ~CliProgress() { finish(); }

    void operator()(qint64 done, qint64 total)
    {
        if (!m_shown || total <= 0)
            return;
        const int percent = int(std::min<qint64>(100, done * 100 / total));
        if (percent == m_percent)
            return;
        m_percent = percent;
        const int filled = percent * 30 / 100;
        m_context.err << '\r' << m_what << " [" << QString(filled, u'#') << QString(30 - filled, u' ') << "] "
                      << percent << '%';
        m_context.err.flush();
        m_drawn = true;
    }

    // Ends the bar's line before anything else is printed.
    void finish()
    {
        if (!m_drawn)
            return;
        m_context.err << '\n';
        m_context.err.flush();
        m_drawn = false;
    }

private:
    Context& m_context;
    QString m_what;
    bool m_shown = false;
    bool m_drawn = false;
    int m_percent = -1;
};

} // namespace vornella::cli
