#pragma once

#include <QByteArray>
#include <QTime>

namespace vornella::board {

// The field conventions that every board frame shares: numbers right-aligned in fixed widths with
// asterisks for overflow, the 5-character lane clock, the numeric board's mmss and the 12-hour dial
// of the time-of-day frames. Frames are bytes, so every helper returns a QByteArray.
namespace BoardFields {

// n right-aligned in width characters, padded with spaces; a number too wide fills the field with
// asterisks.
QByteArray number(long long n, int width);

// The rightmost 5 characters of the lane clock text of these seconds (" 1:30", "  :45", "00:00").
QByteArray time5(long long seconds);

// The numeric board's form of a 5-character time: its first two and last two characters.
QByteArray mmss(const QByteArray& time5Text);

// hh:mm:ss on a 12-hour dial without AM/PM (" 9:05:07"); hour 0 stays 0.
QByteArray clockOfDay(const QTime& time);

// The numeric board's time of day: hour (2), minutes (2), two spaces, seconds (2) (" 905  07").
QByteArray numericClockOfDay(const QTime& time);

// The board test's character x as a frame may carry it: a space for anything the board cannot show.
char testCharacter(int x);

// text padded with spaces or cut to exactly width bytes.
QByteArray fitted(const QByteArray& text, int width);

// A copy of text, padded with spaces to at least length, with the bytes from position first
// (counted from 1) replaced by replacement.
QByteArray replacedAt(QByteArray text, int first, const QByteArray& replacement, int length);

} // namespace BoardFields

} // namespace vornella::board
