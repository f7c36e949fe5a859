#pragma once

#include "StackedBars.h"
#include "WorkoutPrint.h"

#include <QStringList>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// A workout's profile: one bar per set in the workout's order, its height the set's distance and
// its colours the set's strokes (every row's repetitions x distance x the set's repeats), so that the
// coach sees at a glance where the main set sits. REST and PAUSE rows swim nothing.
struct WorkoutProfile
{
    // From the print cursor PWORK, as the printed workout shows it.
    static StackedBars of(const WorkoutPrint::Cursor& cursor, const QString& unit);
    // From the sets named, as SET holds them now (the workout editor's list, saved or not). The
    // table's order, filter and record are as they were afterwards.
    static StackedBars of(store::Table& set, const QStringList& setNames, const QString& unit);
    // The text under a set's bar: its place and the start of its name.
    static QString barText(int place, const QString& set);
};

} // namespace vornella::library
