#include "RunTicker.h"

#include "LaneRunEngine.h"
#include "RunClock.h"

#include <cmath>

namespace vornella::run {

RunTicker::RunTicker(LaneRunEngine& engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    m_timer.setParent(this);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    // Started without start() (a screen's own start of the timer), the first call comes one
    // period later and the calls after it are put back on their slots.
    m_timer.setInterval(int(std::lround(period * 1000.0 / m_engine.clock().speed())));
    connect(&m_timer, &QTimer::timeout, this, [this] { call(); });
}

void RunTicker::start()
{
    m_base = m_engine.CLK_START();
    m_slot = 0;
    arm();
}

bool RunTicker::call()
{
    if (m_engine.CLK_START() != m_base) {
        // The clock was started again: the slots count from its new start.
        m_base = m_engine.CLK_START();
        m_slot = (long long)(std::floor((m_engine.clock().elapsed() - m_base) / period));
    }
    const bool second = m_engine.UP_CLK();
    arm();
    if (second && m_onSecond)
        m_onSecond();
    return second;
}

void RunTicker::arm()
{
    const RunClock& clock = m_engine.clock();
    const double now = clock.elapsed();
    long long slot = m_slot + 1;
    if (now - (m_base + double(slot) * period) > period)
        slot = (long long)(std::floor((now - m_base) / period)) + 1;
    m_slot = slot;
    const double wait = (m_base + double(slot) * period - now) / clock.speed();
    m_delay = wait > 0 ? int(std::lround(wait * 1000.0)) : 0;
    m_timer.start(m_delay);
}

} // namespace vornella::run
