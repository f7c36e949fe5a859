/*
 * Reduces a set's interval rows to whole-set distance and seconds, and renders both as text.
 */
#include "SetTotals.h"

#include "core/TimeFormat.h"

namespace vornella::library {

SetTotals SetTotals::lencalc(const QList<IntervalRow>& rows, long long setRepeats)
{
    SetTotals t;
    for (const IntervalRow& row : rows) {
        t.distance += row.repeats() * row.distance();
        t.seconds += row.repeats() * row.seconds();
    }
    // Rows of 4 × 100 and 2 × 50 with 3 set repeats give (400 + 100) × 3 = 1500.
    t.distance *= setRepeats;
    t.seconds *= setRepeats;
    return t;
}

QString SetTotals::yardsText() const
{
    return QString::number(distance).rightJustified(6, QLatin1Char(' '));
}

QString SetTotals::timeText() const
{
    return core::HCONVERT(seconds);
}

} // namespace vornella::library
