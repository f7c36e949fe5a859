/*
 * Turns the state of the lane run engine into what the deck shows and sounds: a cue, a row of
 * texts and a colour for a lane, and at most one beep a counted second. The object registers
 * itself as a watcher of the engine; the notifications lead to the change callback, and rows and
 * cues are computed afresh from the engine whenever they are asked for. The one thing remembered
 * from the run is the counted second of each lane's last send-off, which makes the Go cue last
 * exactly as long as that count stands.
 */
#include "DeckCues.h"

#include "core/DeckOptions.h"
#include "core/TimeFormat.h"
#include "DeckSound.h"
#include "library/Report.h"
#include "run/LaneRunEngine.h"

#include <algorithm>

namespace vornella::deck {

namespace {

using run::LaneStatus;

// "REP 3/8": as the lane screen counts, what is left (the one in progress included) of the total,
// so that the deck and the screen beside it never disagree. A count without end (a total of 0) has
// no total to show.
QString progress(const char* word, const run::LaneState::Count& count)
{
    QString text = QLatin1String(word) + QLatin1Char(' ') + QString::number(count.left);
    if (count.total > 0)
        text += QLatin1Char('/') + QString::number(count.total);
    return text;
}

QString swimText(const run::LaneRow& row)
{
    const QString stroke = row.stroke.trimmed();
    // A row without a distance shows its stroke text alone; otherwise 100 and FREE become "100
    // FREE".
    if (row.dist == 0)
        return stroke;
    return stroke.isEmpty() ? QString::number(row.dist)
                            : QString::number(row.dist) + QLatin1Char(' ') + stroke;
}

} // namespace

DeckCues::DeckCues(const run::LaneRunEngine& engine, int amberSeconds, DeckSound* sound)
    : m_engine(engine), m_amber(std::clamp(amberSeconds, 0, core::DeckOptions::largestAmberSeconds)),
      m_sound(sound)
{
    // -1 marks a lane that has had no send-off yet, so that it does not start out showing Go.
    m_sendOffAt.fill(-1);
    m_engine.addWatcher(this);
}

DeckCues::~DeckCues()
{
    // The engine must still exist here, so it has to outlive this object.
    m_engine.removeWatcher(this);
}

int DeckCues::lanes() const
{
    return std::clamp(m_engine.lane_state.work_lines, 1, run::LaneState::lanes);
}

// Lanes with nothing loaded are left out, unless that would leave no lane at all; then all of them
// are listed.
QList<int> DeckCues::shownLanes() const
{
    QList<int> loaded;
    QList<int> all;
    for (int n = 1; n <= lanes(); ++n) {
        all.append(n);
        if (cue(n) != Cue::Empty)
            loaded.append(n);
    }
    return loaded.isEmpty() ? all : loaded;
}

long long DeckCues::secondsToSendOff(int lane) const
{
    if (!run::LaneState::valid(lane))
        return -1;
    const run::LaneState& st = m_engine.lane_state;
    if (st.LN_STATUS[lane] != LaneStatus::RUN || !st.ACTIVE[lane] || !st.LN_CNT[lane])
        return -1;
    const run::LaneState::Clock& c = st.LN_TIME[lane];
    // The distance to the end in either direction: counting up from 85 to 90 and down from 5 to 0
    // both leave 5. Zero or less is reported as -1, like a lane that is not running.
    const long long left = c.countsUp ? c.end - c.value : c.value - c.end;
    return left > 0 ? left : -1;
}

Cue DeckCues::cue(int lane) const
{
    if (!run::LaneState::valid(lane))
        return Cue::Empty;
    const run::LaneState& st = m_engine.lane_state;
    // Every status but RUN settles the cue here; the send-off and amber tests below concern
    // running lanes alone.
    switch (st.LN_STATUS[lane]) {
    case LaneStatus::HOLD:
        return Cue::Hold;
    case LaneStatus::DONE:
        return Cue::Done;
    case LaneStatus::PAUSE:
        return Cue::Wait;
    case LaneStatus::NEXT:
        return Cue::Next;
    case LaneStatus::STOP:
        return st.ACTIVE[lane] ? Cue::Stop : Cue::Empty;
    case LaneStatus::RUN:
        break;
    }
    // Tested before amber, because a new repetition no longer than the amber time would otherwise
    // hide its own send-off.
    if (m_sendOffAt.at(size_t(lane)) == m_engine.countedSeconds())
        return Cue::Go;
    const long long left = secondsToSendOff(lane);
    // An amber time of 0 switches this cue off, as left must be above 0 as well.
    if (left > 0 && left <= m_amber)
        return Cue::Amber;
    return Cue::Normal;
}

DeckRow DeckCues::row(int lane) const
{
    DeckRow r;
    r.lane = lane;
    r.cue = cue(lane);
    r.muted = muted(lane);
    if (r.cue == Cue::Empty || !run::LaneState::valid(lane))
        return r;
    const run::LaneState& st = m_engine.lane_state;
    switch (r.cue) {
    case Cue::Wait:
        r.clock = QStringLiteral("WAIT");
        break;
    case Cue::Next:
        r.clock = QStringLiteral("NEXT");
        break;
    case Cue::Hold:
        r.clock = QStringLiteral("HOLD");
        break;
    case Cue::Done:
        r.clock = QStringLiteral("DONE");
        break;
    default:
        r.clock = st.LN_TIME[lane].text;
        break;
    }
    r.set = st.SET[lane].trimmed();
    // A finished lane keeps its clock word and set name, with no counts, swim or next interval.
    if (r.cue == Cue::Done)
        return r;
    // A waiting PAUSE row has no repetitions to count.
    if (r.cue != Cue::Wait)
        r.rep = progress("REP", st.INT_REP[lane]);
    r.passes = progress("SET", st.SET_REP[lane]);

    const run::LaneFile& file = m_engine.laneFile(lane);
    // The file's own position comes first, the row the engine has loaded second; 0 from both means
    // there is no row to describe.
    const qint64 current = file.atRow() ? file.recno() : m_engine.loadedRow(lane);
    if (current == 0)
        return r;
    const run::LaneRow now = file.row(current);
    r.swim = swimText(now);
    // What the lane loads when this row is done: the next row of the set, else the set's first row
    // for another pass, else the first row of the next set.
    qint64 next = file.rowAfter(current);
    const run::LaneRow after = next ? file.row(next) : run::LaneRow{};
    // With a set in rows 4 to 6 and the lane on row 6, two passes left lead back to row 4, while
    // the last pass goes on to row 7. The same test sends a set at the very end of the file back
    // to its first row while passes remain.
    if (!(next && after.name == now.name && after.setNum == now.setNum) && st.SET_REP[lane].left != 1)
        next = file.firstRowOfSet(current);
    if (next == 0) {
        r.next = QStringLiteral("LAST INTERVAL");
        return r;
    }
    const run::LaneRow n = file.row(next);
    r.next = QStringLiteral("NEXT ") +
             library::Report::notation(n.intRep, n.dist, n.stroke, core::CONVERT(n.time));
    return r;
}

// Muting silences the lane's beeps and sets the flag in its row; its cue stays as it is.
void DeckCues::setMuted(int lane, bool muted)
{
    if (!run::LaneState::valid(lane))
        return;
    m_muted.at(size_t(lane)) = muted;
    changed();
}

unsigned DeckCues::rgb(Cue cue)
{
    switch (cue) {
    case Cue::Go:
        return 0x00ff00;
    case Cue::Amber:
        return 0xffa500;
    case Cue::Wait:
    case Cue::Next:
        return 0xffff00;
    case Cue::Stop:
    case Cue::Hold:
    case Cue::Done:
        return 0xff0000;
    case Cue::Empty:
    case Cue::Normal:
        break;
    }
    return 0xf2f2f2;
}

// The lane number is ignored in these three notifications: the callback takes no lane, so the
// receiver has to refresh everything it shows.
void DeckCues::refreshLane(int)
{
    changed();
}

void DeckCues::moveIntervalList(int)
{
    changed();
}

void DeckCues::recolourStatus(int)
{
    changed();
}

// Stamps the send-off without calling the change callback; the Go cue is seen when the rows are
// next asked for.
void DeckCues::repetitionEnded(int lane)
{
    if (run::LaneState::valid(lane))
        m_sendOffAt.at(size_t(lane)) = m_engine.countedSeconds();
}

// The long beep marks the send-off, the short ones the last three seconds before it, whatever the
// amber time is.
std::optional<DeckSound::Beep> DeckCues::asks(int lane) const
{
    if (cue(lane) == Cue::Go)
        return DeckSound::Beep::Long;
    const long long left = secondsToSendOff(lane);
    if (left >= 1 && left <= 3)
        return DeckSound::Beep::Short;
    return std::nullopt;
}

namespace {

// The beep of a counted second so far, with what one more lane asks: the long one before the short.
std::optional<DeckSound::Beep> louder(std::optional<DeckSound::Beep> beep,
                                      std::optional<DeckSound::Beep> asked)
{
    // A long request replaces anything, a short one fills silence only, and no request leaves the
    // beep as it was.
    return asked == DeckSound::Beep::Long || (asked && !beep) ? asked : beep;
}

} // namespace

// Applies the rule of secondCounted to a ready list; an empty list, or one without requests, gives
// no beep.
std::optional<DeckSound::Beep> DeckCues::oneBeep(const QList<std::optional<DeckSound::Beep>>& asked)
{
    std::optional<DeckSound::Beep> beep;
    for (const std::optional<DeckSound::Beep>& a : asked)
        beep = louder(beep, a);
    return beep;
}

// A send-off sounds here only if repetitionEnded has stamped the lane at the same count before
// this call.
void DeckCues::secondCounted()
{
    if (m_sound != nullptr) {
        // Weighed lane by lane: the counted second makes no list.
        std::optional<DeckSound::Beep> beep;
        for (int n = 1; n <= lanes(); ++n)
            if (!muted(n))
                beep = louder(beep, asks(n));
        if (beep)
            m_sound->play(*beep);
    }
    // Runs with or without sound, since clocks and cues move on with each counted second.
    changed();
}

void DeckCues::changed()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_onChange)
        m_onChange();
}

} // namespace vornella::deck
