/*
 * Turns a lane's status and counts into the fixed words and fixed-width text the screen shows.
 */
#include "LaneState.h"

namespace vornella::run {

QString statusText(LaneStatus status)
{
    switch (status) {
    case LaneStatus::RUN:
        return QStringLiteral("RUN");
    case LaneStatus::STOP:
        return QStringLiteral("STOP");
    case LaneStatus::PAUSE:
        return QStringLiteral("PAUSE");
    case LaneStatus::NEXT:
        return QStringLiteral("NEXT");
    case LaneStatus::HOLD:
        return QStringLiteral("HOLD");
    case LaneStatus::DONE:
        return QStringLiteral("DONE");
    }
    return {};
}

static QString twoCharacters(long long n)
{
    const QString digits = QString::number(n);
    return digits.size() > 2 ? QStringLiteral("**") : digits.rightJustified(2, QLatin1Char(' '));
}

QString LaneState::countText(long long left, long long total)
{
    return twoCharacters(left) + QLatin1Char('/') + twoCharacters(total);
}

} // namespace vornella::run
