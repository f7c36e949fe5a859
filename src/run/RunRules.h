#pragma once

namespace vornella::run {

// Where the EZ workout screen's lanes run differently from the lanes of a prepared workout. The
// engine is one; the screens choose their rules.
struct RunRules
{
    // NEW_SET (true) first goes to the lane table's first record.
    bool newSetStartsAtFirstRecord = false;
    // A lane whose set name is blank (an interval typed in by hand) is done when its repetitions
    // are, whatever its set passes.
    bool adHocLaneEndsWithItsRepetitions = false;

    static RunRules scoreboard() { return {}; }
    static RunRules ezWorkout() { return {true, true}; }
};

} // namespace vornella::run
