/*
 * Turns board events such as a new interval, a clock tick or a finished workout into the byte
 * frames a ZOR board takes, in an alphanumeric or a numeric form chosen by m_numeric. Except for
 * the test's start frame, each is composed as text plus a position and passed through frame(),
 * which returns nothing for a position it cannot encode; such frames are left out of the returned
 * list. newInterval lays out a lane's line, and tick and repCount later overwrite only the time or
 * the repetitions in it, so their column numbers must change together. The settings are only read,
 * and no state is kept between calls.
 */
#include "ZorBoardProtocol.h"

#include "BoardFields.h"
#include "PlainText.h"

namespace vornella::board {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;

// The line of a lane's alphanumeric frames and of both done frames: lane 1 of a run with a single
// lane line uses the scroll line (line 0), when the board has one; a board without one has no line
// 0, and its single lane line is line 1, where the board test and the clock find it too.
int singleLaneLine(const core::SysSettings& settings, int lane)
{
    return settings.sb == 1 && lane == 1 && settings.sys_scroll > 0 ? 0 : lane;
}

bool addressable(int position)
{
    // A position travels as the single byte 48 + position, so 207 is the highest that fits: 48 +
    // 207 = 255.
    return position >= 0 && position <= 255 - 48;
}

QByteArray strokeField(const QString& stroke)
{
    return BoardFields::fitted(PlainText::plain(stroke), 4);
}

} // namespace

QByteArray ZorBoardProtocol::frame(char command, int line, int column, const QByteArray& text)
{
    if (!addressable(line) || !addressable(column))
        return {};
    QByteArray out;
    // The five extra bytes are STX, the command, the line, the column and ETX.
    out.reserve(text.size() + 5);
    out += STX;
    out += command;
    out += char(48 + line);
    // Column 11, for example, goes out as character 59, a semicolon.
    out += char(48 + column);
    // Whatever a builder composed, no control byte ends the frame early or starts another.
    out += PlainText::printable(text);
    out += ETX;
    return out;
}

int ZorBoardProtocol::lineWidth(const core::SysSettings& settings, int line)
{
    return line == 0 ? settings.no_ch_scroll : settings.no_ch_lane;
}

QList<int> ZorBoardProtocol::testedLines(const core::SysSettings& settings)
{
    QList<int> lines;
    // With a scroll line and sys_fixed 8 this gives 0 to 8; without one, 1 to 8.
    for (int k = settings.sys_scroll > 0 ? 0 : 1; k <= settings.sys_fixed; ++k)
        lines.append(k);
    return lines;
}

static QList<QByteArray> nonEmpty(std::initializer_list<QByteArray> frames)
{
    QList<QByteArray> out;
    for (const QByteArray& f : frames)
        if (!f.isEmpty())
            out.append(f);
    return out;
}

QList<QByteArray> ZorBoardProtocol::newInterval(core::SysSettings& settings, const IntervalLine& line) const
{
    const QByteArray time = BoardFields::time5(line.sendOff);
    if (m_numeric) {
        // The text starts at column 2, which puts the minutes and seconds at column 8 and the
        // repetitions at column 14, where tick and repCount rewrite them.
        const QByteArray text = "L" + BoardFields::number(line.lane, 1) + "  " +
                                BoardFields::number(line.interval, 2) + BoardFields::mmss(time) + "  " +
                                BoardFields::number(line.reps, 2);
        if (frame('2', line.lane, 2, text).isEmpty())
            return {};
        return nonEmpty({frame('C', line.lane, 8, {}), frame('2', line.lane, 2, text)});
    }
    // Repetitions take columns 0-1, the X column 2, the distance 3-6 and the stroke 7-10, so the
    // time begins at column 11, the one tick writes to.
    const QByteArray text = BoardFields::number(line.reps, 2) + "X" + BoardFields::number(line.distance, 4) +
                            strokeField(line.stroke) + time;
    return nonEmpty({frame('2', singleLaneLine(settings, line.lane), 0, text)});
}

QList<QByteArray> ZorBoardProtocol::tick(core::SysSettings& settings, int lane, long long clock) const
{
    const QByteArray time = BoardFields::time5(clock);
    if (m_numeric)
        return nonEmpty({frame('2', lane, 8, BoardFields::mmss(time))});
    return nonEmpty({frame('2', singleLaneLine(settings, lane), 11, time)});
}

QList<QByteArray> ZorBoardProtocol::repCount(core::SysSettings& settings, int lane, int reps) const
{
    if (m_numeric)
        return nonEmpty({frame('2', lane, 14, BoardFields::number(reps, 2))});
    return nonEmpty({frame('2', singleLaneLine(settings, lane), 0, BoardFields::number(reps, 2))});
}

QList<QByteArray> ZorBoardProtocol::workoutDone(core::SysSettings& settings, int lane) const
{
    // Both texts are 16 characters long, so they replace columns 0 to 15 of what the interval left
    // there.
    const QByteArray text = m_numeric ? QByteArray(16, '0') : QByteArray(" WORK OUT DONE  ");
    return nonEmpty({frame('2', singleLaneLine(settings, lane), 0, text)});
}

int ZorBoardProtocol::laneLine(const core::SysSettings& settings, int lane) const
{
    // The numeric board's interval frames keep to the lane's own line.
    return m_numeric ? lane : singleLaneLine(settings, lane);
}

QList<QByteArray> ZorBoardProtocol::clearLine(const core::SysSettings& settings, int line) const
{
    const QByteArray blank(qMax(0, lineWidth(settings, line)), ' ');
    if (m_numeric)
        return nonEmpty({frame('D', line, 8, {}), frame('2', line, 0, blank)});
    return nonEmpty({frame('2', line, 0, blank)});
}

QList<QByteArray> ZorBoardProtocol::runTimeOfDay(const core::SysSettings& settings, const QTime& time) const
{
    if (settings.sys_scroll <= 0)
        return {};
    return nonEmpty({frame('2', 0, 0, BoardFields::clockOfDay(time))});
}

QList<QByteArray> ZorBoardProtocol::timeOfDay(const core::SysSettings& settings, int row, int column,
                                              const QTime& time) const
{
    if (m_numeric) {
        // Both frames form one list entry. Their sizes are 5 bytes without text and 6 with the
        // "8", hence the check for 11; a row that cannot be addressed makes both empty.
        const QByteArray marks = frame('C', row, 8, {}) + frame('F', row, 1, "8");
        if (marks.size() != 11)
            return {};
        return nonEmpty({marks, frame('2', row, 8, BoardFields::numericClockOfDay(time))});
    }
    // Without a scroll line the board has one place for the clock, whatever the coach chose.
    if (settings.sys_scroll <= 0)
        return nonEmpty({frame('2', 1, 8, BoardFields::clockOfDay(time))});
    // The column counts from 1 here and from 0 in the frame; column 0 would become -1 and yield an
    // empty list.
    return nonEmpty({frame('2', row, column - 1, BoardFields::clockOfDay(time))});
}

QList<QByteArray> ZorBoardProtocol::testStart(const core::SysSettings&) const
{
    // This frame has no line or column, so frame() cannot build it. The literal is split because
    // the hex escape would otherwise take the following 0 as another of its digits.
    return {QByteArray("\x02"
                       "0\x03")};
}

QList<QByteArray> ZorBoardProtocol::testPanelLabels(const core::SysSettings& settings) const
{
    QList<QByteArray> out;
    for (int k : testedLines(settings)) {
        // A panel is four characters wide: a 32-character line gets 8 labels, at columns 0, 4 and
        // so on to 28. Characters beyond the last full panel get none.
        const int panels = qMax(0, lineWidth(settings, k)) / 4;
        for (int j = 0; j < panels; ++j) {
            QByteArray label;
            if (m_numeric) {
                if (!addressable(j) || !addressable(k))
                    break;
                label = QByteArray("  ") + char(48 + k) + char(48 + j);
            } else {
                label = BoardFields::number(k, 2) + BoardFields::number(j, 2);
            }
            const QByteArray f = frame('2', k, 4 * j, label);
            // Columns only grow along a line, so once one is out of range (panel 52 would need
            // column 208) the rest are too; the next line still gets its labels.
            if (f.isEmpty())
                break;
            out.append(f);
        }
    }
    return out;
}

QList<QByteArray> ZorBoardProtocol::testCharacterStep(const core::SysSettings& settings, int x) const
{
    QList<QByteArray> out;
    for (int k : testedLines(settings)) {
        const QByteArray f =
            frame('2', k, 0, QByteArray(qMax(0, lineWidth(settings, k)), BoardFields::testCharacter(x)));
        if (!f.isEmpty())
            out.append(f);
    }
    return out;
}

} // namespace vornella::board
