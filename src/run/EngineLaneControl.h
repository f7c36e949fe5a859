#pragma once

#include "LaneControl.h"

namespace vornella::run {

class LaneRunEngine;

// The lanes of an engine that no screen shows (the terminal program's run): the control's actions
// are the engine's lane events themselves. The owner calls secondCounted() after every counted
// second and close() before the engine goes.
class EngineLaneControl : public LaneControl
{
public:
    EngineLaneControl(LaneRunEngine& engine, QString caption);
    ~EngineLaneControl() override;

    QString screenCaption() const override { return m_caption; }
    const LaneRunEngine& engine() const override { return m_engine; }
    int shownLanes() const override;
    bool laneLoaded(int lane) const override;
    void pressLaneButton(int lane) override;
    void pressStartAll() override;
    void setHold(int lane, bool hold) override;
    bool setSendOff(int lane, long long seconds) override;
    Choices setChoices(int lane) const override;
    Choices intervalChoices(int lane) const override;
    bool pickSetEntry(int lane, int index) override;
    bool pickIntervalEntry(int lane, int index) override;

    void secondCounted() { tellSecondCounted(); }
    void close() { tellClosing(); }

private:
    // The row the lane shows: its current one, or the last it set up once it has run past its end.
    qint64 shownRow(int lane) const;

    LaneRunEngine& m_engine;
    QString m_caption;
};

} // namespace vornella::run
