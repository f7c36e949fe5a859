#pragma once

#include "RunClock.h"

#include <chrono>

namespace vornella::run {

// The machine's monotonic clock, optionally running `speed` times faster (for demonstrations: the
// engine's drift correction then locks the counted seconds to the faster time).
class SteadyRunClock : public RunClock
{
public:
    explicit SteadyRunClock(double speed = 1.0);

    double elapsed() const override;
    QTime timeOfDay() const override { return QTime::currentTime(); }

    double speed() const override { return m_speed; }

private:
    std::chrono::steady_clock::time_point m_origin;
    double m_speed;
};

} // namespace vornella::run
