#pragma once

#include "BoardProtocol.h"

namespace vornella::board {

// DAKTRONICS: a frame for line m is the lead-in 1, 6, 8, then m - 1 line feeds, then a 15-character
// text that the closing "S" shows. A lane's 14-character content is kept in `line_data` so that
// tick and rep frames rewrite single fields of it.
class DakBoardProtocol : public BoardProtocol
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

    static constexpr int contentLength = 14;

private:
    static QList<QByteArray> storeAndFrame(core::SysSettings& settings, int lane, const QByteArray& content);
};

} // namespace vornella::board
