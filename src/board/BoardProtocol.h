#pragma once

#include "core/SysSettings.h"
#include "IntervalLine.h"

#include <QByteArray>
#include <QList>
#include <QTime>

namespace vornella::board {

// The frames of one board make. Every builder returns the texts to hand to SENDSTR, one per call, in
// the order they must go out; a builder asked for a line the make cannot address returns none. The
// DAK and KYR lane builders keep `line_data` up to date themselves; on a COL board SENDSTR stores
// the content, so the COL builders only read it.
class BoardProtocol
{
public:
    virtual ~BoardProtocol() = default;

    // The make configured in the settings: `sys_sbmfg`, and `mess_num` for the ZOR board. Any code
    // other than ZOR, DAK, KYR and COL gets the make that sends nothing.
    static const BoardProtocol& of(const core::SysSettings& settings);

    // Lane frames of the run engine.
    virtual QList<QByteArray> newInterval(core::SysSettings& settings, const IntervalLine& line) const = 0;
    virtual QList<QByteArray> tick(core::SysSettings& settings, int lane, long long clock) const = 0;
    virtual QList<QByteArray> repCount(core::SysSettings& settings, int lane, int reps) const = 0;
    virtual QList<QByteArray> workoutDone(core::SysSettings& settings, int lane) const = 0;

    // The board line a lane's frames are written to (and blanked on when the lane is held).
    virtual int laneLine(const core::SysSettings&, int lane) const { return lane; }

    // The frames that blank one line.
    virtual QList<QByteArray> clearLine(const core::SysSettings& settings, int line) const = 0;

    // The time of day on the scroll line while a run screen is open (ZOR with a scroll line only).
    virtual QList<QByteArray> runTimeOfDay(const core::SysSettings&, const QTime&) const { return {}; }

    // The time-of-day clock on line row (0 = the scroll line) from column (counted from 1, ZOR only).
    virtual QList<QByteArray> timeOfDay(const core::SysSettings& settings, int row, int column,
                                        const QTime& time) const = 0;

    // The board test: the opening frame and the panel labels (ZOR only), and one character step
    // with the test character x.
    virtual QList<QByteArray> testStart(const core::SysSettings&) const { return {}; }
    virtual QList<QByteArray> testPanelLabels(const core::SysSettings&) const { return {}; }
    virtual QList<QByteArray> testCharacterStep(const core::SysSettings& settings, int x) const = 0;
};

} // namespace vornella::board
