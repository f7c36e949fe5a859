/*
 * Answers each request with an empty list of frames, so Scoreboard::deliver has nothing to send
 * and reports success, and callers need no special case for a port without a board.
 */
#pragma once

#include "BoardProtocol.h"

namespace vornella::board {

// The "NON" make: the port is opened but nothing is ever composed for it.
class NoBoardProtocol : public BoardProtocol
{
public:
    // Nothing is written to the line store either, although settings could be changed here.
    QList<QByteArray> newInterval(core::SysSettings&, const IntervalLine&) const override { return {}; }
    QList<QByteArray> tick(core::SysSettings&, int, long long) const override { return {}; }
    QList<QByteArray> repCount(core::SysSettings&, int, int) const override { return {}; }
    QList<QByteArray> workoutDone(core::SysSettings&, int) const override { return {}; }
    QList<QByteArray> clearLine(const core::SysSettings&, int) const override { return {}; }
    QList<QByteArray> timeOfDay(const core::SysSettings&, int, int, const QTime&) const override
    {
        return {};
    }
    QList<QByteArray> testCharacterStep(const core::SysSettings&, int) const override { return {}; }
};

} // namespace vornella::board
