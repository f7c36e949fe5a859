#pragma once

namespace vornella::run {

// What the lane engine asks of the screen that shows the lanes, and tells every other display that
// watches the run (the deck display). The engine never touches a widget; a refresh shows the values
// of the lane state and of the lane's current row as they are now.
class LaneView
{
public:
    virtual ~LaneView() = default;

    // Lane n's displays: set passes, set list, repetitions, distance, stroke, send-off time,
    // interval list and clock.
    virtual void refreshLane(int lane) = 0;

    // The interval list of lane n now offers the rows of the lane's current set.
    virtual void moveIntervalList(int lane) = 0;

    // The status box of lane n shows its status in its colour; with NEXT the engine has already set
    // the START ALL / STOP ALL caption back to "START ALL".
    virtual void recolourStatus(int lane) = 0;

    // Lane n's clock has counted this second (the lane runs): told as the clock steps, before the
    // repetition it may end is told.
    virtual void laneCounted(int /*lane*/) {}

    // A repetition of lane n has just ended on its counted second: the send-off of the next swim.
    // Told before the lane steps on to its next repetition or row.
    virtual void repetitionEnded(int /*lane*/) {}

    // A counted second has stepped every running lane.
    virtual void secondCounted() {}
};

} // namespace vornella::run
