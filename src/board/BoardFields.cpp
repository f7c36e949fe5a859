/*
 * Turns numbers, times and text into byte fields of a set width, so that a frame joined from them
 * keeps its characters in their places. Nothing is stored between calls. Both clock builders take
 * the hour through the dial and pad it with a space, but pad minutes and seconds with a zero;
 * replacedAt patches a field into text already built.
 */
#include "BoardFields.h"

#include "core/TimeFormat.h"

namespace vornella::board::BoardFields {

QByteArray number(long long n, int width)
{
    if (width <= 0)
        return {};
    const QByteArray digits = QByteArray::number(n);
    if (digits.size() > width)
        return QByteArray(width, '*');
    return digits.rightJustified(width, ' ');
}

QByteArray time5(long long seconds)
{
    const QByteArray text = core::CONVERT(seconds).toLatin1();
    return text.size() >= 5 ? text.right(5) : text.rightJustified(5, ' ');
}

QByteArray mmss(const QByteArray& time5Text)
{
    // Fitting first keeps the two halves from overlapping when the text is short; " 1:30" gives "
    // 130".
    const QByteArray text = fitted(time5Text, 5);
    return text.left(2) + text.right(2);
}

static int twelveHourDial(int hour)
{
    return hour > 12 ? hour - 12 : hour;
}

static QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray clockOfDay(const QTime& time)
{
    return number(twelveHourDial(time.hour()), 2) + ':' + twoDigits(time.minute()) + ':' +
           twoDigits(time.second());
}

QByteArray numericClockOfDay(const QTime& time)
{
    return number(twelveHourDial(time.hour()), 2) + twoDigits(time.minute()) + "  " +
           twoDigits(time.second());
}

char testCharacter(int x)
{
    return x >= 32 && x < 127 ? char(x) : ' ';
}

QByteArray fitted(const QByteArray& text, int width)
{
    if (width <= 0)
        return {};
    return text.size() >= width ? text.left(width) : text.leftJustified(width, ' ');
}

QByteArray replacedAt(QByteArray text, int first, const QByteArray& replacement, int length)
{
    if (text.size() < length)
        text = text.leftJustified(length, ' ');
    const int at = first - 1;
    // Even at the asked length the text can end before the replacement does, so the result may be
    // longer than length.
    if (text.size() < at + replacement.size())
        text = text.leftJustified(at + replacement.size(), ' ');
    text.replace(at, replacement.size(), replacement);
    return text;
}

} // namespace vornella::board::BoardFields
