#pragma once

#include <QString>

namespace vornella::library {

// The rule of the time boxes: the typed digits become a display time through GETTIME and its
// seconds through Secon. A colon left from an earlier formatting is dropped first, so that leaving
// a box twice gives the same time and not a text with two colons.
struct TimeEntry
{
    QString display; // right-aligned in 5 as GETTIME makes it
    long long seconds = 0;

    static TimeEntry fromTyped(const QString& typed);
};

} // namespace vornella::library
