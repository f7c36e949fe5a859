#pragma once

#include "BoardProtocol.h"

namespace vornella::board {

// KYROTEC: a frame for line m is byte 18, then m - 1 line feeds, then a 20-character text; the board
// takes the text by its length, there is no closing byte. A lane's text is kept in `line_data`.
class KyrBoardProtocol : public BoardProtocol
{
public:
    QList<QByteArray> newInterval(core::SysSettings& settings, const IntervalLine& line) const override;
    QList<QByteArray> tick(core::SysSettings& settings, int lane, long long clock) const override;
    QList<QByteArray> repCount(core::SysSettings& settings, int lane, int reps) const override;
    QList<QByteArray> workoutDone(core::SysSettings& settings, int lane) const override;
    QList<QByteArray> clearLine(const core::SysSettings& settings, int line) const override;
    QList<QByteArray> timeOfDay(const core::SysSettings& settings, int row, int column,
                                const QTime& time) const override;
    QList<QByteArray> testCharacterStep(const core::SysSettings& settings, int x) const override;

    static constexpr int textLength = 20;

private:
    static QList<QByteArray> storeAndFrame(core::SysSettings& settings, int lane, const QByteArray& text);
};

} // namespace vornella::board
