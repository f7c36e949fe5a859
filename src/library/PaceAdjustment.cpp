/*
 * Turns a typed pace into an adjustment and applies it to a row's send-off. Text enters through
 * read, which checks it and hands the number to one of two factories; sendOff then works in whole
 * seconds, and displayTime formats a count of seconds. The factories fold neutral values into the
 * default object, so "no adjustment" has a single form and equality can compare members.
 */
#include "PaceAdjustment.h"

#include <cstdlib>

namespace vornella::library {

namespace {

// n / 100 rounded to the nearest whole number, halves away from zero.
long long hundredths(long long n)
{
    // Adding 50 before the division rounds halves up, and working on the magnitude mirrors that
    // for negatives: 150 gives 2, -150 gives -2.
    const long long whole = (std::llabs(n) + 50) / 100;
    return n < 0 ? -whole : whole;
}

} // namespace

PaceAdjustment PaceAdjustment::seconds(int secondsPer100)
{
    return secondsPer100 == 0 ? PaceAdjustment() : PaceAdjustment(Kind::Seconds, secondsPer100);
}

PaceAdjustment PaceAdjustment::percent(int percent)
{
    return percent == 100 ? PaceAdjustment() : PaceAdjustment(Kind::Percent, percent);
}

std::optional<PaceAdjustment> PaceAdjustment::read(const QString& typed)
{
    QString t = typed;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return PaceAdjustment();
    const bool isPercent = t.endsWith(QLatin1Char('%'));
    const bool signedSeconds = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'));
    // Exactly one mark must be present: a bare "10" has neither and "+110%" has both, so both are
    // refused.
    if (isPercent == signedSeconds)
        return std::nullopt;
    // At most three digits are let through, so toInt cannot overflow.
    const QString digits = isPercent ? t.chopped(1) : t.mid(1);
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int value = digits.toInt();
    if (isPercent) {
        if (value < kFewestPercent || value > kMostPercent)
            return std::nullopt;
        return percent(value);
    }
    if (value > kMostSeconds)
        return std::nullopt;
    return seconds(t.startsWith(QLatin1Char('-')) ? -value : value);
}

QString PaceAdjustment::formHint(const QString& unit)
{
    return QStringLiteral(
               "PLEASE TYPE THE PACE AS SECONDS PER 100 %1 TO ADD OR TAKE AWAY, FOR EXAMPLE +10 OR "
               "-5 (UP TO %2), OR AS A PERCENTAGE OF EVERY SEND-OFF, FOR EXAMPLE 110% (%3% TO "
               "%4%); LEAVE IT EMPTY FOR THE WORKOUT AS IT IS.")
        .arg(unit)
        .arg(kMostSeconds)
        .arg(kFewestPercent)
        .arg(kMostPercent);
}

QString PaceAdjustment::text() const
{
    switch (m_kind) {
    case Kind::Seconds:
        // A negative number brings its own minus; only the plus must be added for read to accept
        // the text again.
        return (m_value > 0 ? QStringLiteral("+") : QString()) + QString::number(m_value);
    case Kind::Percent:
        return QString::number(m_value) + QLatin1Char('%');
    case Kind::None:
        break;
    }
    return {};
}

bool PaceAdjustment::isSwim(const QString& stroke)
{
    const QString s = stroke.trimmed();
    return s != QLatin1String("REST") && s != QLatin1String("PAUSE");
}

long long PaceAdjustment::sendOff(long long seconds, long long distance, const QString& stroke) const
{
    if (m_kind == Kind::None || !isSwim(stroke))
        return seconds;
    // With +10, a 50 gains 500 / 100 = 5 seconds; at 110%, 45 seconds becomes 4950 / 100, rounded
    // to 50.
    if (m_kind == Kind::Seconds)
        return seconds + hundredths(static_cast<long long>(m_value) * distance);
    return hundredths(seconds * m_value);
}

QString PaceAdjustment::displayTime(long long seconds)
{
    // Negative input shows as ":00".
    const long long s = std::max(0LL, seconds);
    const QString secondsPart = QString::number(s % 60).rightJustified(2, QLatin1Char('0'));
    return (s >= 60 ? QString::number(s / 60) : QString()) + QLatin1Char(':') + secondsPart;
}

} // namespace vornella::library
