#pragma once

#include <functional>
#include <limits>
#include <QObject>
#include <QTimer>

namespace vornella::run {

class LaneRunEngine;

// Makes the engine's 90 ms calls. Each call is armed for CLK_START + k × 90 ms of the engine's
// clock, k counting the calls, on a single-shot precise timer re-armed after every call: a call that
// comes late does not push the calls after it, so the only drift the engine's correction ever sees
// is the stall of one late call. A call already due fires at once; after a stall longer than a
// whole period the missed calls are dropped and the calls go on at the slot then due (the engine's
// correction takes up the lost time, as it does for any drift).
class RunTicker : public QObject
{
public:
    static constexpr double period = 0.09;

    explicit RunTicker(LaneRunEngine& engine, QObject* parent = nullptr);

    // The timer making the calls; a screen may name it, or stop it to make the calls itself.
    QTimer* timer() { return &m_timer; }
    // Told after every call that counted a second.
    void setOnSecond(std::function<void()> onSecond) { m_onSecond = std::move(onSecond); }

    // Arms the first call for its slot after the engine's CLK_START.
    void start();
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }

    // One call as the timer makes it: UP_CLK, then the next call armed. True when a second counted.
    bool call();

    // The slot (k) of the call armed last, and the real milliseconds it was armed for.
    long long armedSlot() const { return m_slot; }
    int armedDelay() const { return m_delay; }

private:
    void arm();

    LaneRunEngine& m_engine;
    QTimer m_timer;
    std::function<void()> m_onSecond;
    // No clock start yet: the first call counts its slots from the engine's CLK_START.
    double m_base = std::numeric_limits<double>::quiet_NaN();
    long long m_slot = 0;
    int m_delay = 0;
};

} // namespace vornella::run
