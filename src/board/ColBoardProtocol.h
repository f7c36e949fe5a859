#pragma once

#include "BoardProtocol.h"

namespace vornella::board {

// COLORADO: a write names a line and its 11-character content, handed to SENDSTR as one text: the
// line in 2 characters followed by the content. SENDSTR keeps the content in `line_data` and BCOLI
// turns it into the 18-byte frame of digit and punctuation bytes between the line's two address
// bytes.
class ColBoardProtocol : public BoardProtocol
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

    static constexpr int contentLength = 11;
    static constexpr int extraPanelLine = 12;

    // The 18-byte frame of line's stored content; empty when the line has no address pair.
    static QByteArray encode(const core::SysSettings& settings, int line);

private:
    static QList<QByteArray> write(int line, const QByteArray& content);
};

} // namespace vornella::board
