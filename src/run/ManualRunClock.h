#pragma once

#include "RunClock.h"

namespace vornella::run {

// A clock that moves only when told: tests and benchmarks run hours of board time in moments. The
// time of day follows the elapsed seconds from a chosen start.
class ManualRunClock : public RunClock
{
public:
    explicit ManualRunClock(QTime startOfDay = QTime(9, 0, 0)) : m_startOfDay(startOfDay) {}

    double elapsed() const override { return m_now; }
    QTime timeOfDay() const override { return m_startOfDay.addMSecs(int(m_now * 1000.0) % 86400000); }

    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
    QTime m_startOfDay;
};

} // namespace vornella::run
