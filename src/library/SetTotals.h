#pragma once

#include "IntervalRow.h"

#include <QList>
#include <QString>

namespace vornella::library {

// The set-level totals (lencalc): distance and seconds summed over the rows as repeats × distance and
// repeats × seconds, then multiplied by the set repeats; with the texts the totals boxes show.
struct SetTotals
{
    long long distance = 0;
    long long seconds = 0;

    static SetTotals lencalc(const QList<IntervalRow>& rows, long long setRepeats);

    QString yardsText() const; // right-aligned in 6
    QString timeText() const;  // HCONVERT
};

} // namespace vornella::library
