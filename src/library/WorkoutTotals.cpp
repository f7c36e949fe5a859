/*
 * Sums the distances and times of the list rows and formats the sums; an empty list gives zeros,
 * and a distance over six digits is not cut.
 */
#include "WorkoutTotals.h"

#include "core/TimeFormat.h"

namespace vornella::library {

WorkoutTotals WorkoutTotals::lencalc(const QList<WorkoutRow>& rows)
{
    WorkoutTotals t;
    for (const WorkoutRow& row : rows) {
        t.distance += row.distance;
        t.seconds += row.seconds;
    }
    return t;
}

QString WorkoutTotals::yardsText() const
{
    return QString::number(distance).rightJustified(6, QLatin1Char(' '));
}

QString WorkoutTotals::timeText() const
{
    return core::HCONVERT(seconds);
}

} // namespace vornella::library
