#pragma once

#include "Command.h"

#include <QList>

namespace vornella::run {
class EngineLaneControl;
class LaneRunEngine;
} // namespace vornella::run

namespace vornella::cli {

// Runs the given lanes, already started, until every one is done or Ctrl+C: a line per counted
// second shows each lane, and a line typed on standard input presses the lane button of every lane
// that waits in PAUSE or NEXT. Returns 0 when every lane is done, 130 when interrupted. A control
// (the remote's way in) is told of every counted second.
int runLanes(Context& context, run::LaneRunEngine& engine, const QList<int>& lanes,
             run::EngineLaneControl* control = nullptr);

} // namespace vornella::cli
