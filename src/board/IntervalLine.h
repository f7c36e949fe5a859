#pragma once

#include <QString>

namespace vornella::board {

// What a new-interval frame shows for one lane: the lane, the interval number of its current row,
// and the row's repetitions, distance, stroke and send-off time in seconds.
struct IntervalLine
{
    int lane = 1;
    int interval = 1;
    int reps = 0;
    int distance = 0;
    QString stroke;
    long long sendOff = 0;
};

} // namespace vornella::board
