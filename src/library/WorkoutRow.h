#pragma once

#include <QString>

namespace vornella::library {

// One row of a workout's set list: a stable item identifier and the three cells the list carries
// (the set name, the set distance and the set time in seconds, the last two right-aligned number
// texts of 10 characters). A workout is stored from these cells in displayed order.
struct WorkoutRow
{
    int id = 0;
    QString set;
    long long distance = 0;
    long long seconds = 0;

    static QString numberCell(long long value);

    QString distanceCell() const { return numberCell(distance); }
    QString secondsCell() const { return numberCell(seconds); }

    bool operator==(const WorkoutRow&) const = default;
};

} // namespace vornella::library
