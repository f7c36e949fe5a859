#pragma once

#include "BoardProtocol.h"

namespace vornella::board {

// The maker's own board, alphanumeric or numeric. Every frame is STX, a command character, the line
// character 48 + line, the column character 48 + column, the text and ETX; command "2" writes the
// text from that column on. When a run drives a single lane line, the alphanumeric lane frames and
// both done frames address lane 1 as line 0.
class ZorBoardProtocol : public BoardProtocol
{
public:
    explicit ZorBoardProtocol(bool numeric) : m_numeric(numeric) {}

    QList<QByteArray> newInterval(core::SysSettings& settings, const IntervalLine& line) const override;
    QList<QByteArray> tick(core::SysSettings& settings, int lane, long long clock) const override;
    QList<QByteArray> repCount(core::SysSettings& settings, int lane, int reps) const override;
    QList<QByteArray> workoutDone(core::SysSettings& settings, int lane) const override;
    int laneLine(const core::SysSettings& settings, int lane) const override;
    QList<QByteArray> clearLine(const core::SysSettings& settings, int line) const override;
    QList<QByteArray> runTimeOfDay(const core::SysSettings& settings, const QTime& time) const override;
    QList<QByteArray> timeOfDay(const core::SysSettings& settings, int row, int column,
                                const QTime& time) const override;
    QList<QByteArray> testStart(const core::SysSettings& settings) const override;
    QList<QByteArray> testPanelLabels(const core::SysSettings& settings) const override;
    QList<QByteArray> testCharacterStep(const core::SysSettings& settings, int x) const override;

    // One ZOR frame; empty when the line or the column has no character of its own (beyond 255).
    static QByteArray frame(char command, int line, int column, const QByteArray& text);

private:
    // The lines the board test walks: the scroll line when configured, then the fixed lines.
    static QList<int> testedLines(const core::SysSettings& settings);
    static int lineWidth(const core::SysSettings& settings, int line);

    bool m_numeric;
};

} // namespace vornella::board
