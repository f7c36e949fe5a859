/*
 * Builds the frames for one board line at a time: the lead-in, line feeds that step down to the
 * line, the text and a closing "S". A new interval lays out the lane's full content and stores it;
 * ticks and rep counts read that content back, replace one field and send the whole line again.
 * The other builders compose their text directly and leave the store as it was. A lane, line or
 * row out of range gives an empty list.
 */
#include "DakBoardProtocol.h"

#include "BoardFields.h"
#include "LineStore.h"
#include "PlainText.h"

namespace vornella::board {

namespace {

constexpr char FIELD = 0x02;

QByteArray leadIn(const core::SysSettings& settings, int line)
{
    return settings.d168 + QByteArray(line - 1, '\n');
}

} // namespace

QList<QByteArray> DakBoardProtocol::storeAndFrame(core::SysSettings& settings, int lane,
                                                  const QByteArray& content)
{
    // The content carries no control byte but the make's own field mark after the lane.
    QByteArray fitted = PlainText::printable(BoardFields::fitted(content, contentLength));
    // The mark is itself a control byte, so printable has just turned it into a space. It goes
    // back at index 2, after the two lane characters, and must do so before the store, since later
    // ticks start from the stored bytes.
    fitted[2] = FIELD;
    LineStore::store(settings, lane, fitted);
    return {leadIn(settings, lane) + fitted + " S"};
}

QList<QByteArray> DakBoardProtocol::newInterval(core::SysSettings& settings, const IntervalLine& line) const
{
    if (!LineStore::valid(line.lane))
        return {};
    const QByteArray content = BoardFields::number(line.lane, 2) + FIELD +
                               BoardFields::number(line.interval, 2) + ' ' +
                               BoardFields::time5(line.sendOff) + ' ' + BoardFields::number(line.reps, 2);
    return storeAndFrame(settings, line.lane, content);
}

QList<QByteArray> DakBoardProtocol::tick(core::SysSettings& settings, int lane, long long clock) const
{
    if (!LineStore::valid(lane))
        return {};
    // Position 7 counts from one: two lane characters, the mark, two interval characters and a
    // space stand before the time.
    return storeAndFrame(settings, lane,
                         BoardFields::replacedAt(LineStore::content(settings, lane), 7,
                                                 BoardFields::time5(clock), contentLength));
}

QList<QByteArray> DakBoardProtocol::repCount(core::SysSettings& settings, int lane, int reps) const
{
    if (!LineStore::valid(lane))
        return {};
    return storeAndFrame(settings, lane,
                         BoardFields::replacedAt(LineStore::content(settings, lane), 13,
                                                 BoardFields::number(reps, 2), contentLength));
}

QList<QByteArray> DakBoardProtocol::workoutDone(core::SysSettings& settings, int lane) const
{
    if (!LineStore::valid(lane))
        return {};
    return {leadIn(settings, lane) + BoardFields::number(lane, 2) + FIELD + "00 00:00 " + "00 S"};
}

QList<QByteArray> DakBoardProtocol::clearLine(const core::SysSettings& settings, int line) const
{
    if (!LineStore::valid(line))
        return {};
    return {leadIn(settings, line) + "  " + FIELD + QByteArray(12, ' ') + "S"};
}

QList<QByteArray> DakBoardProtocol::timeOfDay(const core::SysSettings& settings, int row, int,
                                              const QTime& time) const
{
    if (row < 0 || row > LineStore::lines)
        return {};
    // Row 0 passes the check although no stored line has that number; it sends two spaces in place
    // of line feeds, while row 3 sends two line feeds.
    const QByteArray lines = row == 0 ? QByteArray("  ") : QByteArray(row - 1, '\n');
    return {settings.d168 + lines + "  " + FIELD + "   " + BoardFields::clockOfDay(time) + " S"};
}

QList<QByteArray> DakBoardProtocol::testCharacterStep(const core::SysSettings& settings, int x) const
{
    const QByteArray one(1, BoardFields::testCharacter(x));
    const QByteArray two = one + one;
    QList<QByteArray> out;
    // A board set to more than 12 lines still gets 12 frames, and a count of zero or less gives
    // none.
    for (int k = 1; k <= qMin(settings.sb, LineStore::lines); ++k)
        out.append(leadIn(settings, k) + two + FIELD + two + ' ' + two + ':' + two + '.' + two + one + "S");
    return out;
}

} // namespace vornella::board
