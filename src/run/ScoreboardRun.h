#pragma once

#include "LaneRunEngine.h"
#include "TrainingLogRecorder.h"

#include <array>
#include <memory>

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::run {

// What the run-scoreboard screen does when it opens and closes, without its window: the lane files
// opened in their work areas, the board opened and cleared, the clock started and every lane with
// rows loaded onto the board. The screen (or the terminal program) then drives engine() with its
// 90 ms timer and the operator's actions.
class ScoreboardRun
{
public:
    enum class Opened
    {
        Running,    // the lanes are on the board
        NotSetUp,   // no lane file existed: told so; every lane is empty
        PortFailed, // the board did not open: told so; the screen closes
    };

    ScoreboardRun(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                  core::Dialogs& dialogs, const RunClock& clock);

    Opened open();
    // Clears the board (twice after EXIT), releases the port and closes the lane files. The
    // terminal program may leave finished lanes showing instead.
    void close(bool exitButton, bool clearBoard = true);
    bool isOpen() const { return m_open; }

    LaneRunEngine& engine() { return m_engine; }
    const LaneRunEngine& engine() const { return m_engine; }
    // What records the lanes into the training log while the screen is open; none when recording
    // is off or the screen is closed.
    TrainingLogRecorder* recorder() const { return m_recorder.get(); }
    int work_lines() const { return m_engine.lane_state.work_lines; }
    // Lane n's file has rows: its controls are enabled.
    bool laneHasRows(int n) const { return m_engine.laneFile(n).hasRows(); }
    // The pace lane n's file was built with ("+10", "110%"), and "FIT" when it was cut to end on
    // time; empty for a lane that runs its workout as the library holds it.
    QString paceShown(int n) const;

private:
    store::Session& m_session;
    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    core::Dialogs& m_dialogs;
    LaneRunEngine m_engine;
    std::array<QString, 11> m_paces{};
    std::unique_ptr<TrainingLogRecorder> m_recorder;
    bool m_open = false;
};

} // namespace vornella::run
