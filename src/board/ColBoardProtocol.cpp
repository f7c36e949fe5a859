/*
 * Lays out the 11 characters of a COL board line and packs them into panel bytes. The builders
 * pass their content through write, which puts a two-character line number in front. tick,
 * repCount and workoutDone patch the content stored for the line, so newInterval's content must be
 * stored first for the lane digit to survive. encode reads that same store.
 */
#include "ColBoardProtocol.h"

#include "BoardFields.h"
#include "LineStore.h"
#include "PlainText.h"

namespace vornella::board {

QList<QByteArray> ColBoardProtocol::write(int line, const QByteArray& content)
{
    if (!LineStore::valid(line))
        return {};
    return {BoardFields::number(line, 2) + PlainText::printable(BoardFields::fitted(content, contentLength))};
}

QList<QByteArray> ColBoardProtocol::newInterval(core::SysSettings&, const IntervalLine& line) const
{
    // Lane 3, interval 2, a 90-second send-off and 8 reps give "3.2 1:30  8". Lane 10 shows as 0,
    // and an interval above 9 as an asterisk.
    const QByteArray content = QByteArray::number(qAbs(line.lane) % 10) + '.' +
                               BoardFields::number(line.interval, 1) + BoardFields::time5(line.sendOff) +
                               ' ' + BoardFields::number(line.reps, 2);
    return write(line.lane, content);
}

QList<QByteArray> ColBoardProtocol::tick(core::SysSettings& settings, int lane, long long clock) const
{
    return write(lane, BoardFields::replacedAt(LineStore::content(settings, lane), 4,
                                               BoardFields::time5(clock), contentLength));
}

QList<QByteArray> ColBoardProtocol::repCount(core::SysSettings& settings, int lane, int reps) const
{
    return write(lane, BoardFields::replacedAt(LineStore::content(settings, lane), 10,
                                               BoardFields::number(reps, 2), contentLength));
}

QList<QByteArray> ColBoardProtocol::workoutDone(core::SysSettings& settings, int lane) const
{
    return write(lane,
                 BoardFields::replacedAt(LineStore::content(settings, lane), 3, "000:00.00", contentLength));
}

QList<QByteArray> ColBoardProtocol::clearLine(const core::SysSettings&, int line) const
{
    return write(line, QByteArray(contentLength, ' '));
}

QList<QByteArray> ColBoardProtocol::timeOfDay(const core::SysSettings&, int row, int, const QTime& time) const
{
    // The three spaces put the colons at positions 6 and 9, which encode treats as punctuation.
    return write(row, "   " + BoardFields::clockOfDay(time));
}

QList<QByteArray> ColBoardProtocol::testCharacterStep(const core::SysSettings& settings, int x) const
{
    const QByteArray one(1, BoardFields::testCharacter(x));
    const QByteArray two = one + one;
    QList<QByteArray> out;
    for (int k = 1; k <= qMin(settings.sb, LineStore::lines); ++k)
        out += write(k, one + '.' + two + one + ':' + two + '.' + two);
    if (settings.sb > settings.imaxlane)
        out += write(extraPanelLine, one + ' ' + two + "   " + one + ' ' + two);
    return out;
}

QByteArray ColBoardProtocol::encode(const core::SysSettings& settings, int line)
{
    if (!LineStore::valid(line) || !settings.lad[size_t(line)].set)
        return {};
    const QByteArray content = BoardFields::fitted(LineStore::content(settings, line), contentLength);
    // Marks are set in a copy, so the settings stay unchanged; a blank at a mark's position keeps
    // the configured byte.
    std::array<unsigned char, 8> punctuation = settings.punc_i;
    QByteArray out;
    out.reserve(18);
    out += char(settings.lad[size_t(line)].first);
    int digit = 0;
    for (int i = 1; i <= contentLength; ++i) {
        const char c = content.at(i - 1);
        const int mark = i == 2 ? 0 : i == 6 ? 4 : i == 9 ? 5 : -1;
        if (mark >= 0) {
            if (c != ' ')
                punctuation[size_t(mark)] = static_cast<unsigned char>(16 * mark + 9);
            continue;
        }
        // The high four bits carry the digit's index and the low four its value taken from 15: '3'
        // at position 4 is index 2, giving 16 * 2 + 12 = 44. A blank has low bits 0, and other
        // non-digits are sent like '0', as 15.
        const int value = c == ' ' ? 0 : 15 - (c >= '0' && c <= '9' ? c - '0' : 0);
        out += char(16 * digit + value);
        ++digit;
    }
    out += char(settings.lad[size_t(line)].second);
    for (unsigned char p : punctuation)
        out += char(p);
    return out;
}

} // namespace vornella::board
