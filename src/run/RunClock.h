#pragma once

#include <QTime>

namespace vornella::run {

// Where the lane engine reads time: a monotonic count of seconds (never stepped by midnight or a
// change of the wall clock) that locks the counted seconds, and the time of day that the scroll line
// shows. Tests and benchmarks hand the engine a clock they move themselves.
class RunClock
{
public:
    virtual ~RunClock() = default;

    // Seconds since an arbitrary origin, with sub-second precision; never goes backwards.
    virtual double elapsed() const = 0;

    // The wall-clock time of day.
    virtual QTime timeOfDay() const = 0;

    // Clock seconds to a real second: above 1 when the clock runs fast for a demonstration.
    virtual double speed() const { return 1.0; }
};

} // namespace vornella::run
