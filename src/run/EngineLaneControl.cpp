/*
 * Turns lane commands given by number into calls on a LaneRunEngine, and builds the set and
 * interval lists that a client picks from. Apart from start-all, the commands pass laneLoaded()
 * first, so a wrong lane number or a lane without rows changes nothing. The pick calls take a
 * position in those lists and turn it into a record number for the engine.
 */
#include "EngineLaneControl.h"

#include "LaneRunEngine.h"

#include <algorithm>

namespace vornella::run {

EngineLaneControl::EngineLaneControl(LaneRunEngine& engine, QString caption)
    : m_engine(engine), m_caption(std::move(caption))
{}

EngineLaneControl::~EngineLaneControl()
{
    // Done in the destructor's body, while m_engine and m_caption can still be read; the engine
    // must outlive this object.
    close();
}

int EngineLaneControl::shownLanes() const
{
    // A work_lines of 0 or less gives 0, and laneLoaded() then refuses every lane.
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

qint64 EngineLaneControl::shownRow(int lane) const
{
    // Checks no range itself: callers test laneLoaded() first.
    const LaneFile& file = m_engine.laneFile(lane);
    return file.atRow() ? file.recno() : m_engine.loadedRow(lane);
}

LaneControl::Choices EngineLaneControl::setChoices(int lane) const
{
    Choices c;
    if (!laneLoaded(lane))
        return c;
    const LaneFile& file = m_engine.laneFile(lane);
    const qint64 row = shownRow(lane);
    const long long setNum = row ? file.row(row).setNum : -1;
    for (const LaneFile::SetEntry& e : file.sets()) {
        // The size before the append is the index this entry is about to get: 2 for the third one.
        if (e.setNum == setNum)
            c.current = int(c.entries.size());
        c.entries.append(e.name.trimmed());
    }
    return c;
}

LaneControl::Choices EngineLaneControl::intervalChoices(int lane) const
{
    Choices c;
    if (!laneLoaded(lane))
        return c;
    const qint64 row = shownRow(lane);
    for (const LaneFile::IntervalEntry& e : m_engine.laneFile(lane).intervalsOfSet(row)) {
        if (e.recno == row)
            c.current = int(c.entries.size());
        c.entries.append(QString::number(e.intNum));
    }
    return c;
}

bool EngineLaneControl::pickSetEntry(int lane, int index)
{
    if (!laneLoaded(lane))
        return false;
    const QList<LaneFile::SetEntry> sets = m_engine.laneFile(lane).sets();
    if (index < 0 || index >= sets.size())
        return false;
    m_engine.pickSet(lane, sets.at(index).firstRecno);
    return true;
}

bool EngineLaneControl::pickIntervalEntry(int lane, int index)
{
    if (!laneLoaded(lane))
        return false;
    // The index counts within the set of the row shown now.
    const QList<LaneFile::IntervalEntry> rows = m_engine.laneFile(lane).intervalsOfSet(shownRow(lane));
    if (index < 0 || index >= rows.size())
        return false;
    m_engine.pickInterval(lane, rows.at(index).recno);
    return true;
}

} // namespace vornella::run
