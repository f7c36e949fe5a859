#pragma once

#include "DeckSound.h"
#include "run/LaneState.h"
#include "run/LaneView.h"

#include <array>
#include <functional>
#include <optional>
#include <QList>
#include <QString>

namespace vornella::run {
class LaneRunEngine;
}

namespace vornella::deck {

// What the clock of a lane row shows on the deck display.
enum class Cue
{
    Empty,  // no interval loaded: the row shows its lane number only
    Normal, // counting, the send-off more than the amber seconds away
    Amber,  // counting, the last seconds before the send-off
    Go,     // the counted second of the send-off: the clock flashes green
    Stop,   // stopped, in the run screen's red
    Wait,   // a PAUSE row waits for the coach: "WAIT"
    Next,   // a set ended with STOP AFTER SET: "NEXT"
    Hold,   // on hold: "HOLD"
    Done,   // the workout is finished: "DONE"
};

// The texts of one lane row of the deck display and the cue of its clock.
struct DeckRow
{
    int lane = 0;
    Cue cue = Cue::Empty;
    QString clock;  // the running clock, or WAIT, NEXT, HOLD, DONE
    QString set;    // the set's name
    QString rep;    // "REP 3/8": 3 left of 8, as the lane screen counts
    QString passes; // "SET 2/2": the passes left of the total
    QString swim;   // distance and stroke: "100 FREE"
    QString next;   // "NEXT 4 x 100 FREE @ 1:30"
    bool muted = false;
};

// The cue rules of the deck display, a watcher of the lane engine: it reads the lane state as the
// engine leaves it and never drives the engine. Every cue follows the engine's counted seconds, so
// the display, the board and the sound change on the same counted second; nothing here keeps a
// clock of its own. With sound on, three short beeps lead into a send-off (at 3, 2 and 1 seconds
// before it) and a long one sounds at it; one beep a counted second however many lanes ask for it,
// the long one first, and none for a muted lane.
class DeckCues : public run::LaneView
{
public:
    // Watches the engine from now until it is destroyed; the engine must outlive it.
    DeckCues(const run::LaneRunEngine& engine, int amberSeconds, DeckSound* sound = nullptr);
    ~DeckCues() override;
    DeckCues(const DeckCues&) = delete;
    DeckCues& operator=(const DeckCues&) = delete;

    // Told whenever what the display shows may have changed (many times within one counted second).
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // The lane screen's lanes: its lane count, at least one.
    int lanes() const;
    // The lanes the display gives a row: those with something loaded, in lane order; every lane
    // while none has (so that the display shows the lane numbers it waits for).
    QList<int> shownLanes() const;
    DeckRow row(int lane) const;
    Cue cue(int lane) const;
    // Counted seconds to the lane's next send-off while it runs toward one, else -1.
    long long secondsToSendOff(int lane) const;

    // What lane n's cue sounds at this counted second, muted or not: the long beep at its send-off,
    // a short one in each of the three seconds before it.
    std::optional<DeckSound::Beep> asks(int lane) const;
    // The one beep of a counted second from what the lanes that are not muted ask: the long one
    // before the short.
    static std::optional<DeckSound::Beep> oneBeep(const QList<std::optional<DeckSound::Beep>>& asked);

    bool soundOn() const { return m_sound != nullptr; }
    void setMuted(int lane, bool muted);
    bool muted(int lane) const { return run::LaneState::valid(lane) && m_muted.at(size_t(lane)); }

    int amberSeconds() const { return m_amber; }

    // The colour of a cue, as red, green, blue: the run screen's status colours for STOP, HOLD,
    // DONE (red) and WAIT, NEXT (yellow); green for the send-off; amber; light grey otherwise.
    static unsigned rgb(Cue cue);

private:
    void refreshLane(int lane) override;
    void moveIntervalList(int lane) override;
    void recolourStatus(int lane) override;
    void repetitionEnded(int lane) override;
    void secondCounted() override;
    void changed();

    const run::LaneRunEngine& m_engine;
    int m_amber;
    DeckSound* m_sound;
    std::function<void()> m_onChange;
    // The counted second of each lane's last send-off, -1 before any.
    std::array<long long, run::LaneState::lanes + 1> m_sendOffAt{};
    std::array<bool, run::LaneState::lanes + 1> m_muted{};
};

} // namespace vornella::deck
