#pragma once

#include "WorkoutRow.h"

#include <QList>
#include <QString>

namespace vornella::library {

// The workout totals (lencalc): the set distances and the set times of the list rows summed. Set
// repeats are already inside each set's totals and are not applied again.
struct WorkoutTotals
{
    long long distance = 0;
    long long seconds = 0;

    static WorkoutTotals lencalc(const QList<WorkoutRow>& rows);

    QString yardsText() const; // right-aligned in 6
    QString timeText() const;  // HCONVERT
};

} // namespace vornella::library
