#include "LaneRunEngine.h"

#include "board/Scoreboard.h"
#include "core/SysSettings.h"
#include "core/TimeFormat.h"
#include "LaneView.h"
#include "RunClock.h"

#include <cmath>
#include <QRegularExpression>

namespace vornella::run {

LaneRunEngine::LaneRunEngine(core::SysSettings& settings, board::Scoreboard& board, const RunClock& clock,
                             RunRules rules)
    : m_settings(settings), m_board(board), m_clock(clock), m_rules(rules)
{}

void LaneRunEngine::setLaneFile(int lane, store::Table* table)
{
    if (valid(lane))
        m_files.at(size_t(lane)) = LaneFile(table);
}

void LaneRunEngine::addWatcher(LaneView* watcher) const
{
    if (watcher != nullptr && !m_watchers.contains(watcher))
        m_watchers.append(watcher);
}

void LaneRunEngine::removeWatcher(LaneView* watcher) const
{
    m_watchers.removeAll(watcher);
}

template <typename Tell> void LaneRunEngine::tell(Tell tell)
{
    if (m_view)
        tell(*m_view);
    // A watcher may go while it is told (its window closed): the list is walked as a copy.
    const QList<LaneView*> watchers = m_watchers;
    for (LaneView* w : watchers)
        if (m_watchers.contains(w))
            tell(*w);
}

void LaneRunEngine::startClock()
{
    m_clkStart = m_clock.elapsed();
    m_clkTen = 0;
    m_clkSec = 0;
    m_clkMin = 0;
}

int LaneRunEngine::lanesOnBoard() const
{
    return std::clamp(m_settings.sb, 0, LaneState::lanes);
}

bool LaneRunEngine::UP_CLK()
{
    if (++m_clkTen < 9)
        return false;
    ++m_clkSec;
    const double drift = (m_clock.elapsed() - m_clkStart) - double(m_clkMin * 60 + m_clkSec);
    if (drift > 0.1 || drift < -0.1) {
        // Rounded to tenths, halves away from zero. On time the calls meet a drift of exactly a
        // half every ninth second or so (-0.25); a call that comes a timer's lateness after its
        // slot (up to 5 ms on a busy machine) measures a hair under it, and is taken as the half it
        // stands for, so that the presets keep the counted seconds in their window instead of
        // slipping a hundredth past it.
        constexpr double timerLateness = 0.005;
        const double tenths = (drift + (drift > 0 ? timerLateness : -timerLateness)) * 10.0;
        m_clkTen = int(std::clamp(std::round(tenths), -1e9, 1e9));
    } else {
        m_clkTen = 0;
    }
    if (m_clkSec >= 60) {
        ++m_clkMin;
        m_clkSec = 0;
    }
    // Only a board with a scroll line composes anything for the time of day.
    m_board.send(m_board.protocol().runTimeOfDay(m_settings, m_clock.timeOfDay()));
    const int lanes = lanesOnBoard();
    for (int n = 1; n <= lanes; ++n)
        if (lane_state.ACTIVE[n] && lane_state.LN_CNT[n])
            UPD_INT(n);
    tell([](LaneView& v) { v.secondCounted(); });
    return true;
}

void LaneRunEngine::refresh(int lane)
{
    tell([lane](LaneView& v) { v.refreshLane(lane); });
}

void LaneRunEngine::moveIntervalList(int lane)
{
    tell([lane](LaneView& v) { v.moveIntervalList(lane); });
}

void LaneRunEngine::recolour(int lane)
{
    tell([lane](LaneView& v) { v.recolourStatus(lane); });
}

void LaneRunEngine::restartClockFromRow(int lane, const LaneRow& row)
{
    LaneState::Clock& clock = lane_state.LN_TIME[lane];
    clock.value = row.countsUp ? 0 : row.time;
    clock.end = row.countsUp ? row.time : 0;
}

void LaneRunEngine::UPD_INT(int n)
{
    if (!valid(n) || !lane_state.LN_CNT[n])
        return;
    LaneState::Clock& clock = lane_state.LN_TIME[n];
    clock.value += clock.countsUp ? 1 : -1;
    clock.text = core::CONVERT(clock.value);
    tell([n](LaneView& v) { v.laneCounted(n); });
    refresh(n);
    m_board.send(m_board.protocol().tick(m_settings, n, clock.value));
    if (clock.value != clock.end && clock.value >= 0)
        return;
    tell([n](LaneView& v) { v.repetitionEnded(n); });

    LaneFile& file = m_files[size_t(n)];
    const LaneRow row = file.row();
    LaneState::Count& reps = lane_state.INT_REP[n];
    if (reps.left != 1) {
        // A row of 0 repetitions stays at 0 and repeats until the operator steps in.
        if (reps.left > 1)
            --reps.left;
        reps.text = LaneState::countText(reps.left, reps.total);
        refresh(n);
        m_board.send(
            m_board.protocol().repCount(m_settings, n, int(std::clamp<long long>(reps.left, -99, 999))));
        restartClockFromRow(n, row);
        return;
    }

    if (m_rules.adHocLaneEndsWithItsRepetitions && row.name.trimmed().isEmpty()) {
        finishLane(n);
        return;
    }
    const qint64 lastRow = file.recno();
    file.next();
    if (file.atRow() && file.row().name == row.name) {
        NEW_SET(false, n);
        return;
    }
    LaneState::Count& passes = lane_state.SET_REP[n];
    if (passes.left != 1) {
        // A set of 0 passes repeats without end; its count runs on below zero.
        --passes.left;
        passes.text = LaneState::countText(passes.left, passes.total);
        refresh(n);
        file.go(file.firstRowOfSet(lastRow));
        NEW_SET(false, n);
        return;
    }
    if (!file.atRow()) {
        SETU_INT(n);
        return;
    }
    if (lane_state.set_stop) {
        lane_state.LN_CNT[n] = false;
        lane_state.LN_STATUS[n] = LaneStatus::NEXT;
        recolour(n);
    }
    NEW_SET(true, n);
}

void LaneRunEngine::sendIntervalLine(int lane, const LaneRow& row)
{
    board::IntervalLine line;
    line.lane = lane;
    line.interval = int(std::clamp<long long>(lane_state.INT[lane], -99, 999));
    line.reps = int(std::clamp<long long>(row.intRep, -99, 999));
    line.distance = int(std::clamp<long long>(row.dist, -9999, 99999));
    line.stroke = row.stroke;
    line.sendOff = row.time;
    m_board.send(m_board.protocol().newInterval(m_settings, line));
}

void LaneRunEngine::NEW_SET(bool newSet, int n)
{
    if (!valid(n))
        return;
    LaneFile& file = m_files[size_t(n)];
    if (newSet && m_rules.newSetStartsAtFirstRecord)
        file.goFirst();
    if (!file.atRow()) {
        // Nothing left to load (a lane released from hold after it was done): it is done again,
        // rather than showing a blank interval line.
        SETU_INT(n);
        return;
    }
    const LaneRow row = file.row();
    if (newSet) {
        lane_state.SET_REP[n] = {row.setRep, row.setRep, LaneState::countText(row.setRep, row.setRep)};
        lane_state.SET[n] = row.name;
        refresh(n);
    }
    lane_state.ACTIVE[n] = true;
    lane_state.TIME[n] = core::CONVERT(row.time);
    lane_state.INT_REP[n] = {row.intRep, row.intRep, LaneState::countText(row.intRep, row.intRep)};
    SETU_INT(n);
    sendIntervalLine(n, row);
    if (row.stroke.trimmed() == QLatin1String("PAUSE")) {
        lane_state.LN_CNT[n] = false;
        lane_state.LN_STATUS[n] = LaneStatus::PAUSE;
        recolour(n);
    } else {
        refresh(n);
    }
}

void LaneRunEngine::SETU_INT(int n)
{
    if (!valid(n))
        return;
    LaneFile& file = m_files[size_t(n)];
    if (!file.atRow()) {
        finishLane(n);
        return;
    }
    const LaneRow row = file.row();
    LaneState::Clock& clock = lane_state.LN_TIME[n];
    restartClockFromRow(n, row);
    clock.countsUp = row.countsUp;
    clock.text = QStringLiteral("  :00");
    lane_state.INT_REP[n] = {row.intRep, row.intRep, LaneState::countText(row.intRep, row.intRep)};
    lane_state.INT[n] = row.intNum;
    m_loadedRow[size_t(n)] = row.recno;
    refresh(n);
    moveIntervalList(n);
}

void LaneRunEngine::finishLane(int n)
{
    lane_state.LN_CNT[n] = false;
    lane_state.ACTIVE[n] = false;
    lane_state.LN_STATUS[n] = LaneStatus::DONE;
    recolour(n);
    m_board.send(m_board.protocol().workoutDone(m_settings, n));
}

void LaneRunEngine::openLane(int n)
{
    if (!valid(n))
        return;
    LaneFile& file = m_files[size_t(n)];
    lane_state.LN_STATUS[n] = LaneStatus::STOP;
    lane_state.LN_CNT[n] = false;
    lane_state.HOLD[n] = false;
    if (!file.hasRows()) {
        lane_state.ACTIVE[n] = false;
        lane_state.SET_REP[n] = {};
        lane_state.INT_REP[n] = {};
        lane_state.LN_TIME[n] = {};
        lane_state.TIME[n].clear();
        refresh(n);
        return;
    }
    file.goFirst();
    lane_state.SET[n] = file.row().name;
    lane_state.INT[n] = file.row().intNum;
    NEW_SET(true, n);
    recolour(n);
}

void LaneRunEngine::laneButton(int n)
{
    if (!valid(n) || !lane_state.ACTIVE[n] || lane_state.HOLD[n])
        return;
    LaneStatus& status = lane_state.LN_STATUS[n];
    if (status == LaneStatus::HOLD || status == LaneStatus::DONE)
        return;
    if (status == LaneStatus::PAUSE) {
        // The next counted second ends the PAUSE row and loads the next one.
        lane_state.LN_TIME[n].value = -2;
        lane_state.INT_REP[n].left = 1;
    }
    if (status == LaneStatus::RUN) {
        status = LaneStatus::STOP;
        lane_state.LN_CNT[n] = false;
    } else {
        status = LaneStatus::RUN;
        lane_state.LN_CNT[n] = true;
    }
    recolour(n);
}

bool LaneRunEngine::startedByStartAll(int n) const
{
    const LaneStatus s = lane_state.LN_STATUS[n];
    return (lane_state.ACTIVE[n] && !lane_state.HOLD[n] && s == LaneStatus::STOP) || s == LaneStatus::NEXT;
}

bool LaneRunEngine::stoppedByStopAll(int n) const
{
    return lane_state.ACTIVE[n] && !lane_state.HOLD[n] && lane_state.LN_STATUS[n] == LaneStatus::RUN;
}

bool LaneRunEngine::startsAll() const
{
    bool running = false;
    for (int n = 1; n <= lanesShown(); ++n) {
        if (startedByStartAll(n))
            return true;
        running = running || stoppedByStopAll(n);
    }
    return !running;
}

void LaneRunEngine::startStopAll()
{
    // Decided once, before the first lane changes.
    const bool start = startsAll();
    for (int n = 1; n <= lanesShown(); ++n)
        if (start ? startedByStartAll(n) : stoppedByStopAll(n))
            laneButton(n);
}

void LaneRunEngine::setHold(int n, bool hold)
{
    if (!valid(n) || !m_files[size_t(n)].hasRows() || lane_state.HOLD[n] == hold)
        return;
    lane_state.HOLD[n] = hold;
    if (hold) {
        lane_state.LN_STATUS[n] = LaneStatus::HOLD;
        lane_state.ACTIVE[n] = false;
        lane_state.LN_CNT[n] = false;
        m_board.SBCLR(m_board.protocol().laneLine(m_settings, n));
    } else {
        restartAtSet(n);
    }
    recolour(n);
}

void LaneRunEngine::restartAtSet(int n)
{
    lane_state.LN_CNT[n] = false;
    lane_state.LN_STATUS[n] = LaneStatus::STOP;
    NEW_SET(true, n);
}

void LaneRunEngine::reloadRow(int n)
{
    if (lane_state.HOLD[n]) {
        // A lane on hold stays off the board; releasing the hold loads the row.
        refresh(n);
        return;
    }
    loadAnotherRow(n, false);
}

void LaneRunEngine::loadAnotherRow(int n, bool newSet)
{
    if (!valid(n))
        return;
    const LaneStatus s = lane_state.LN_STATUS[n];
    if (s == LaneStatus::PAUSE || s == LaneStatus::DONE) {
        // The lane button would end a PAUSE row at once: the row loaded waits for it instead.
        lane_state.LN_STATUS[n] = LaneStatus::STOP;
        lane_state.LN_CNT[n] = false;
    }
    NEW_SET(newSet, n);
    recolour(n);
}

void LaneRunEngine::pickSet(int n, qint64 recno)
{
    if (!valid(n))
        return;
    LaneFile& file = m_files[size_t(n)];
    if (!file.go(recno))
        return;
    const bool wasHeld = lane_state.HOLD[n];
    lane_state.HOLD[n] = false;
    lane_state.INT[n] = file.row().intNum;
    restartAtSet(n);
    if (wasHeld)
        refresh(n);
    recolour(n);
}

void LaneRunEngine::pickInterval(int n, qint64 recno)
{
    if (!valid(n))
        return;
    LaneFile& file = m_files[size_t(n)];
    if (!file.go(recno))
        return;
    if (lane_state.HOLD[n])
        lane_state.INT[n] = file.row().intNum;
    reloadRow(n);
}

bool LaneRunEngine::setSendOff(int n, long long seconds)
{
    if (!valid(n))
        return false;
    LaneFile& file = m_files[size_t(n)];
    // A finished lane has run past its last row: the new time goes to the row it showed last, and
    // the lane comes back to it in STOP.
    if (!file.atRow() && lane_state.LN_STATUS[n] == LaneStatus::DONE && m_loadedRow[size_t(n)] != 0)
        file.go(m_loadedRow[size_t(n)]);
    if (!file.atRow() || !file.rewriteTime(seconds))
        return false;
    lane_state.TIME[n] = core::CONVERT(seconds);
    reloadRow(n);
    return true;
}

std::optional<long long> LaneRunEngine::readSendOff(const QString& text)
{
    // What the ON box holds: digits (130, 45, 5), or minutes, a colon and two digits of seconds
    // (1:30, :45, 12:00), within the box's eight characters; blanks only around them, as the box
    // shows a time. "1 3 0", "1:3 0" or "12:" would each be read as some other time than the one
    // meant.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,8}|[0-9]{0,5}:[0-9]{2})$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    const long long seconds = sendOffFromText(t);
    if (seconds < 0 || seconds > 999999)
        return std::nullopt;
    return seconds;
}

long long LaneRunEngine::sendOffFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return core::Secon(trimmed.contains(QLatin1Char(':')) ? trimmed : core::GETTIME(trimmed));
}

} // namespace vornella::run
