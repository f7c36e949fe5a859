#pragma once

#include <QString>
#include <QStringList>

namespace vornella::run {

class LaneRunEngine;

// What a lane screen lets another client of its lanes do (the remote on the pool's network, a meet
// script): read the lanes as the screen shows them, and act on them as the screen's own controls
// do, through the same engine events, the screen showing the change at once. The screen tells its
// listener of every counted second. No widget here: the terminal program has one too.
class LaneControl
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A second was counted and the screen shows it.
        virtual void secondCounted() = 0;
        // The screen closes: the control is gone once this returns.
        virtual void controlClosing() = 0;
    };

    virtual ~LaneControl() = default;

    // The screen's caption ("RUN WORKOUTS ON SCOREBOARD", "EZ WORKOUT").
    virtual QString screenCaption() const = 0;
    virtual const LaneRunEngine& engine() const = 0;
    // Lanes 1 ... shownLanes() are shown.
    virtual int shownLanes() const = 0;
    // Lane n has a set or workout loaded: its lane button, hold box and clock work.
    virtual bool laneLoaded(int lane) const = 0;

    // The lane button clicked.
    virtual void pressLaneButton(int lane) = 0;
    // START ALL / STOP ALL clicked, whichever its caption reads.
    virtual void pressStartAll() = 0;
    // The hold box ticked or unticked.
    virtual void setHold(int lane, bool hold) = 0;
    // A new send-off time typed into the ON box and the box left. False, changing nothing, when the
    // lane cannot take it.
    virtual bool setSendOff(int lane, long long seconds) = 0;

    // Lane n's set list and interval list as the screen offers them (empty when it offers none),
    // and the entry shown as chosen (-1 for none).
    struct Choices
    {
        QStringList entries;
        int current = -1;
    };
    virtual Choices setChoices(int lane) const = 0;
    virtual Choices intervalChoices(int lane) const = 0;
    // Entry `index` of the list picked, as the coach picks it from the open list. False, changing
    // nothing, when the list does not offer it.
    virtual bool pickSetEntry(int lane, int index) = 0;
    virtual bool pickIntervalEntry(int lane, int index) = 0;

    void setListener(Listener* listener) { m_listener = listener; }
    Listener* listener() const { return m_listener; }

protected:
    void tellSecondCounted()
    {
        if (m_listener)
            m_listener->secondCounted();
    }
    void tellClosing()
    {
        if (Listener* l = m_listener) {
            m_listener = nullptr;
            l->controlClosing();
        }
    }

private:
    Listener* m_listener = nullptr;
};

} // namespace vornella::run
