#pragma once

#include "LaneFile.h"
#include "LaneState.h"
#include "RunRules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <QList>

namespace vornella::core {
struct SysSettings;
}
namespace vornella::board {
class Scoreboard;
}

namespace vornella::run {

class LaneView;
class RunClock;

// Makes up to ten lanes swim their lane files against the board. A 90 ms timer calls UP_CLK, which
// counts seconds locked to the monotonic clock and steps every running lane once per counted
// second; the operator's actions change the lanes through the event methods. Frames go to the
// board through the Scoreboard, and the screen learns of changes through its LaneView.
class LaneRunEngine
{
public:
    LaneRunEngine(core::SysSettings& settings, board::Scoreboard& board, const RunClock& clock,
                  RunRules rules = RunRules::scoreboard());

    void setView(LaneView* view) { m_view = view; }
    // Displays that watch the run beside the screen (the deck display): told everything the view is
    // told, after it. They never drive the engine (so a reader of the run may add one); one must be
    // removed before it goes.
    void addWatcher(LaneView* watcher) const;
    void removeWatcher(LaneView* watcher) const;
    // The lane's run file, or none. The engine reads it in record order and moves its record pointer.
    void setLaneFile(int lane, store::Table* table);
    LaneFile& laneFile(int lane) { return m_files.at(size_t(valid(lane) ? lane : 0)); }
    const LaneFile& laneFile(int lane) const { return m_files.at(size_t(valid(lane) ? lane : 0)); }

    LaneState lane_state;

    const RunClock& clock() const { return m_clock; }
    const core::SysSettings& settings() const { return m_settings; }

    // The clock: CLK_START = now, every counter 0.
    void startClock();
    double CLK_START() const { return m_clkStart; }
    int CLK_TEN() const { return m_clkTen; }
    int CLK_SEC() const { return m_clkSec; }
    long long CLK_MIN() const { return m_clkMin; }
    // Counted seconds since the clock started.
    long long countedSeconds() const { return m_clkMin * 60 + m_clkSec; }

    // One 90 ms timer call; true when it counted a second.
    bool UP_CLK();
    void UPD_INT(int lane);
    void NEW_SET(bool newSet, int lane);
    void SETU_INT(int lane);

    // The run screen opens lane n: with rows, its first row is loaded (STOP); without, the lane is
    // left out of the run.
    void openLane(int lane);

    // Operator events.
    void laneButton(int lane);
    // cmdstart: START ALL or STOP ALL, as its caption reads.
    void startStopAll();
    // The caption follows the lanes, however they came to be as they are: START ALL while a shown
    // lane waits for it (stopped, or at its next set) or none runs; STOP ALL while lanes run and
    // none waits. A lane at a PAUSE, held or done counts for neither.
    QString startAllCaption() const
    {
        return startsAll() ? QStringLiteral("START ALL") : QStringLiteral("STOP ALL");
    }
    void setHold(int lane, bool hold);
    // A set picked in the set list: recno is the set's first row.
    void pickSet(int lane, qint64 recno);
    // An interval picked in the interval list.
    void pickInterval(int lane, qint64 recno);
    // Another interval loaded into the lane at its file's row (picked, retimed, or the EZ workout's
    // lane given a new set or interval), from its first pass when newSet: a running or stopped
    // lane stays so; a lane waiting at a PAUSE row or done has no clock to run on into it, and
    // waits in STOP for its lane button, as a lane given a new set does.
    void loadAnotherRow(int lane, bool newSet);
    // The ON box left: the current row's send-off time becomes seconds. False, changing nothing,
    // when the lane has no row or the time does not fit the lane file.
    bool setSendOff(int lane, long long seconds);

    // The row that SETU_INT last set up for the lane (0 before any): a finished lane's interval
    // list still offers the rows of its last set.
    qint64 loadedRow(int lane) const { return valid(lane) ? m_loadedRow.at(size_t(lane)) : 0; }

    // Seconds from the text of an ON box: digits without a colon take one before their last two.
    static long long sendOffFromText(const QString& text);
    // The same for text a coach typed: nothing unless it is digits, or minutes, a colon and two
    // digits of seconds, blanks only around them, and a time the lane file can hold.
    static std::optional<long long> readSendOff(const QString& text);

private:
    static bool valid(int lane) { return LaneState::valid(lane); }
    void refresh(int lane);
    void recolour(int lane);
    void moveIntervalList(int lane);
    // Every watcher, then, once, the view: what was told them.
    template <typename Tell> void tell(Tell tell);
    void finishLane(int lane);
    // The lane stops and loads the set at its file's row from the first pass.
    void restartAtSet(int lane);
    // The lane's current row changed under it (picked, or its send-off retimed): a held lane only
    // shows it; any other loads it, a finished one waiting for its lane button.
    void reloadRow(int lane);
    void restartClockFromRow(int lane, const LaneRow& row);
    void sendIntervalLine(int lane, const LaneRow& row);
    int lanesOnBoard() const;
    int lanesShown() const { return std::clamp(lane_state.work_lines, 0, LaneState::lanes); }
    // START ALL / STOP ALL acts on the lane.
    bool startedByStartAll(int lane) const;
    bool stoppedByStopAll(int lane) const;
    bool startsAll() const;

    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    const RunClock& m_clock;
    RunRules m_rules;
    LaneView* m_view = nullptr;
    mutable QList<LaneView*> m_watchers;
    std::array<LaneFile, LaneState::lanes + 1> m_files;
    std::array<qint64, LaneState::lanes + 1> m_loadedRow{};

    double m_clkStart = 0;
    int m_clkTen = 0;
    int m_clkSec = 0;
    long long m_clkMin = 0;
};

} // namespace vornella::run
