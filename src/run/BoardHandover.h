#pragma once

#include <functional>

class QObject;

namespace vornella::run {

class TimeOfDayClock;

// Every board screen but the time-of-day clock takes the board over from an open clock before it
// opens the port: the clock is closed as if its close box were pressed (its window's close, when
// the window gave one; otherwise the clock itself), and the screen goes on one second later from
// the event loop, so that the program keeps answering meanwhile. Without an open clock it goes on
// at once.
class BoardHandover
{
public:
    // How the clock's window closes itself; without it the clock is closed directly.
    using CloseBox = std::function<void()>;

    static constexpr int waitMilliseconds = 1000;

    // Runs `then` (in `context`, dropped if context is gone) once the board is free. True when a
    // clock was open and closed.
    static bool takeOver(TimeOfDayClock* clock, const CloseBox& closeBox, QObject* context,
                         std::function<void()> then);
};

} // namespace vornella::run
