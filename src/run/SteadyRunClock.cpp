/*
 * Scales the steady clock's seconds since construction by the speed: at speed 2, 10 real seconds
 * read as 20.
 */
#include "SteadyRunClock.h"

namespace vornella::run {

// A speed of zero, below zero or not a number becomes 1, so elapsed() keeps moving forwards.
SteadyRunClock::SteadyRunClock(double speed)
    : m_origin(std::chrono::steady_clock::now()), m_speed(speed > 0 ? speed : 1.0)
{}

double SteadyRunClock::elapsed() const
{
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - m_origin;
    return d.count() * m_speed;
}

} // namespace vornella::run
