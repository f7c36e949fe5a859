/*
 * Composes fixed-width lines, each behind the lead byte and the line feeds that select its line. A
 * new interval fixes the places of lane, interval, time and repetitions and stores the text; ticks
 * and rep counts overwrite their own field in the stored text and send the line again in full.
 * Frames for a finished workout, a cleared line, the time of day and the character test bypass the
 * store.
 */
#include "KyrBoardProtocol.h"

#include "BoardFields.h"
#include "LineStore.h"
#include "PlainText.h"

namespace vornella::board {

namespace {

constexpr char LEAD = 18;

QByteArray leadIn(int line)
{
    return QByteArray(1, LEAD) + QByteArray(line - 1, '\n');
}

} // namespace

QList<QByteArray> KyrBoardProtocol::storeAndFrame(core::SysSettings& settings, int lane,
                                                  const QByteArray& text)
{
    // Fitting comes first and printable swaps byte for byte, so the cleaning cannot change the
    // length the board relies on.
    const QByteArray fitted = PlainText::printable(BoardFields::fitted(text, textLength));
    LineStore::store(settings, lane, fitted);
    return {leadIn(lane) + fitted};
}

QList<QByteArray> KyrBoardProtocol::newInterval(core::SysSettings& settings, const IntervalLine& line) const
{
    if (!LineStore::valid(line.lane))
        return {};
    // Counted from one, the lane stands at 4, the interval at 10, the time at 13 and the
    // repetitions at 19. The positions in tick and repCount repeat the last two, so a change to
    // this layout has to be made there as well.
    const QByteArray text = "   " + BoardFields::number(line.lane, 2) + "    " +
                            BoardFields::number(line.interval, 2) + ' ' + BoardFields::time5(line.sendOff) +
                            ' ' + BoardFields::number(line.reps, 2);
    return storeAndFrame(settings, line.lane, text);
}

QList<QByteArray> KyrBoardProtocol::tick(core::SysSettings& settings, int lane, long long clock) const
{
    if (!LineStore::valid(lane))
        return {};
    return storeAndFrame(settings, lane,
                         BoardFields::replacedAt(LineStore::content(settings, lane), 13,
                                                 BoardFields::time5(clock), textLength));
}

QList<QByteArray> KyrBoardProtocol::repCount(core::SysSettings& settings, int lane, int reps) const
{
    if (!LineStore::valid(lane))
        return {};
    return storeAndFrame(settings, lane,
                         BoardFields::replacedAt(LineStore::content(settings, lane), 19,
                                                 BoardFields::number(reps, 2), textLength));
}

QList<QByteArray> KyrBoardProtocol::workoutDone(core::SysSettings&, int lane) const
{
    if (!LineStore::valid(lane))
        return {};
    // The pieces add up to 3 + 2 + 4 + 11 = 20 characters. The stored text is not touched, so a
    // later tick for this lane would bring its former interval back.
    return {leadIn(lane) + "   " + BoardFields::number(lane, 2) + "    " + "00 00:00 00"};
}

QList<QByteArray> KyrBoardProtocol::clearLine(const core::SysSettings&, int line) const
{
    if (!LineStore::valid(line))
        return {};
    return {leadIn(line) + QByteArray(textLength, ' ')};
}

QList<QByteArray> KyrBoardProtocol::timeOfDay(const core::SysSettings&, int row, int, const QTime& time) const
{
    if (row < 0 || row > LineStore::lines)
        return {};
    const QByteArray lines = row == 0 ? QByteArray("  ") : QByteArray(row - 1, '\n');
    // Twelve spaces bring the clock to the place where a lane's time field starts.
    return {QByteArray(1, LEAD) + lines + QByteArray(12, ' ') + BoardFields::clockOfDay(time)};
}

QList<QByteArray> KyrBoardProtocol::testCharacterStep(const core::SysSettings& settings, int x) const
{
    const QByteArray two(2, BoardFields::testCharacter(x));
    QList<QByteArray> out;
    // The test text keeps the lane layout with a point before the last pair, and again fills
    // exactly 20 places.
    for (int k = 1; k <= qMin(settings.sb, LineStore::lines); ++k)
        out.append(leadIn(k) + "   " + two + "    " + two + ' ' + two + ':' + two + '.' + two);
    return out;
}

} // namespace vornella::board
