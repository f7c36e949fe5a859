/*
 * Opens and closes a scoreboard run: it attaches the ten lane files to the engine, works out which
 * pace to show for each lane, opens the board and starts the clock. open() must succeed before the
 * engine is driven, and close() takes the same things down in reverse, with the recorder first and
 * the lane files last. The engine's lane state is shared with whoever shows the lanes, so open()
 * resets it before filling it.
 */
#include "ScoreboardRun.h"

#include "board/Scoreboard.h"
#include "core/Dialogs.h"
#include "core/SysSettings.h"
#include "core/TrainingLogOptions.h"
#include "LaneFiles.h"
#include "LaneSettings.h"
#include "store/Session.h"
#include "WorkLines.h"

namespace vornella::run {

ScoreboardRun::ScoreboardRun(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                             core::Dialogs& dialogs, const RunClock& clock)
    : m_session(session), m_settings(settings), m_board(board), m_dialogs(dialogs),
      m_engine(settings, board, clock, RunRules::scoreboard())
{}

ScoreboardRun::Opened ScoreboardRun::open()
{
    LaneState& st = m_engine.lane_state;
    // A fresh state drops what an earlier run left: statuses go back to STOP, and counts and
    // clocks to zero.
    st = LaneState();
    st.work_lines = workLines(m_settings);
    m_settings.sb = st.work_lines;

    // Asked before the loop below, because ensure() makes the missing files and the answer would
    // then be lost. It also decides between Running and NotSetUp at the end.
    bool anyFile = false;
    for (int n = 1; n <= LaneState::lanes; ++n)
        anyFile = anyFile || LaneFiles::exists(m_session, n);
    if (!anyFile)
        m_dialogs.refuse(
            QStringLiteral("Please go to DOWNLOAD OPTIONS -> SCOREBOARD SETUP and set up the scoreboard"),
            QStringLiteral("Scoreboard not set up"));
    // A lane file missing beside others is made as the setup makes it, so that every lane opens.
    for (int n = 1; n <= LaneState::lanes; ++n) {
        LaneFiles::ensure(m_session, n);
        store::Table& t = LaneFiles::openOrRenew(m_session, n, false, m_dialogs);
        // The engine holds a pointer to the session's table, so close() has to take it away before
        // it closes the table.
        m_engine.setLaneFile(n, &t);
        LaneFile& file = m_engine.laneFile(n);
        // A lane without rows keeps its blank set name and interval number 0.
        if (file.goFirst()) {
            st.SET[n] = file.row().name;
            st.INT[n] = file.row().intNum;
        }
    }
    st.set_stop = false;
    // What the setup kept of each lane, for the lane files it describes; a lane file built since
    // by another way (or set aside) shows no pace.
    const LaneSettings kept = LaneSettings::read(m_session, m_dialogs);
    // The kept pace is shown only when its workout name equals the one in the lane file. A pace of
    // "+10" with a fit shows as "+10 FIT", a fit alone as "FIT".
    for (int n = 1; n <= LaneState::lanes; ++n) {
        const LaneSetting& s = kept.lanes.at(size_t(n));
        const QString workout = m_engine.laneFile(n).workoutName().trimmed();
        QStringList shown;
        if (!workout.isEmpty() && s.workout == workout) {
            if (!s.pace.isEmpty())
                shown.append(s.pace);
            if (s.fit)
                shown.append(QStringLiteral("FIT"));
        }
        m_paces.at(size_t(n)) = shown.join(QLatin1Char(' '));
    }
    // Set before the board is tried: close() returns at once when this is false, and the failure
    // path below needs it to release the lane files.
    m_open = true;

    if (!m_board.TIMRINIT()) {
        close(false);
        return Opened::PortFailed;
    }
    m_board.SBCLR(board::Scoreboard::wholeBoard);
    // The recorder is attached before the clock starts and before the first lane opens.
    if (core::TrainingLogOptions::load(m_settings.main_dir).record)
        m_recorder = std::make_unique<TrainingLogRecorder>(m_session, m_engine, QStringLiteral("RUN"));
    m_engine.startClock();
    // Only the lanes shown are opened on the board, though all ten files are attached.
    for (int n = 1; n <= st.work_lines; ++n)
        m_engine.openLane(n);
    return anyFile ? Opened::Running : Opened::NotSetUp;
}

QString ScoreboardRun::paceShown(int n) const
{
    return n >= 1 && n <= LaneState::lanes ? m_paces.at(size_t(n)) : QString();
}

void ScoreboardRun::close(bool exitButton, bool clearBoard)
{
    // Makes a second call harmless, and a call before open() too.
    if (!m_open)
        return;
    m_open = false;
    // What the lanes swam goes into the log before their files close.
    m_recorder.reset();
    // Without a working timer the board is neither cleared nor closed, as after a failed
    // TIMRINIT(); the lane files are released all the same.
    if (m_board.timer_ok()) {
        if (exitButton && clearBoard)
            m_board.SBCLR(board::Scoreboard::wholeBoard);
        if (clearBoard)
            m_board.SBCLR(board::Scoreboard::wholeBoard);
        m_board.close_port();
    }
    for (int n = 1; n <= LaneState::lanes; ++n) {
        m_engine.setLaneFile(n, nullptr);
        m_session.close(LaneFiles::area(n));
    }
}

} // namespace vornella::run
