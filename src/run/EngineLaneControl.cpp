#include "EngineLaneControl.h"

#include "LaneRunEngine.h"

#include <algorithm>

namespace vornella::run {

EngineLaneControl::EngineLaneControl(LaneRunEngine& engine, QString caption)
    : m_engine(engine), m_caption(std::move(caption))
{}

EngineLaneControl::~EngineLaneControl()
{
    close();
}

int EngineLaneControl::shownLanes() const
{
    return std::clamp(m_engine.lane_state.work_lines, 0, LaneState::lanes);
}

bool EngineLaneControl::laneLoaded(int lane) const
{
    return lane >= 1 && lane <= shownLanes() && m_engine.laneFile(lane).hasRows();
}

void EngineLaneControl::pressLaneButton(int lane)
{
    if (laneLoaded(lane))
        m_engine.laneButton(lane);
}

void EngineLaneControl::pressStartAll()
{
    m_engine.startStopAll();
}

void EngineLaneControl::setHold(int lane, bool hold)
{
    if (laneLoaded(lane))
        m_engine.setHold(lane, hold);
}

bool EngineLaneControl::setSendOff(int lane, long long seconds)
{
    return laneLoaded(lane) && m_engine.setSendOff(lane, seconds);
}

} // namespace vornella::run
