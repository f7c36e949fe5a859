/*
 * Strips colons from a typed time, formats the digits and derives the seconds from that formatted
 * text.
 */
#include "TimeEntry.h"

#include "core/TimeFormat.h"

namespace vornella::library {

TimeEntry TimeEntry::fromTyped(const QString& typed)
{
    QString digits = typed;
    digits.remove(QLatin1Char(':'));
    TimeEntry entry;
    entry.display = core::GETTIME(digits);
    entry.seconds = core::Secon(entry.display);
    return entry;
}

} // namespace vornella::library
