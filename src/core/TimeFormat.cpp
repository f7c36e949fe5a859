#include "TimeFormat.h"

namespace vornella::core {

namespace {

QString rightAligned(long long n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

QString twoDigits(long long n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

struct Clock
{
    long long hours = 0;
    long long minutes = 0;
    long long seconds = 0;
};

// Exactly 60 minutes stays minutes; an hour is only counted from 61 minutes on. A negative time
// above one minute keeps m = 0 and shows the remainder counted back from the next minute.
Clock split(long long s)
{
    Clock c;
    c.minutes = s / 60;
    c.seconds = s - 60 * c.minutes;
    if (c.seconds < 0) {
        c.minutes -= 1;
        c.seconds += 60;
    }
    if (c.minutes < 0 && s > -60)
        c.minutes = 0;
    if (c.minutes > 60) {
        c.hours = c.minutes / 60;
        c.minutes -= 60 * c.hours;
    }
    return c;
}

// The numeric value of the start of a text, as xBase VAL reads it: blanks skipped, an optional sign,
// then digits; anything else ends the number.
long long leadingNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < n && text.at(i).isDigit() && value < 100000000000LL) {
        value = value * 10 + text.at(i).digitValue();
        ++i;
    }
    return negative ? -value : value;
}

} // namespace

QString CONVERT(long long s)
{
    if (s == 0)
        return QStringLiteral("00:00");
    const Clock c = split(s);
    QString head;
    if (c.hours != 0)
        head = rightAligned(c.hours, 2) + QLatin1Char(':') + rightAligned(c.minutes, 2) + QLatin1Char('.');
    else if (c.minutes != 0)
        head = rightAligned(c.minutes, 2) + QLatin1Char(':');
    else
        head = QStringLiteral("  :");
    return head + twoDigits(c.seconds);
}

QString HCONVERT(long long s)
{
    if (s == 0)
        return QStringLiteral("00:00:00");
    const Clock c = split(s);
    const QString hoursPart =
        c.hours != 0 ? rightAligned(c.hours, 2) + QLatin1Char(':') : QStringLiteral("   ");
    QString minutesPart;
    if (c.minutes == 0)
        minutesPart = QStringLiteral("00:");
    else if (c.minutes >= 1 && c.minutes <= 9 && c.hours != 0)
        minutesPart = QLatin1Char('0') + QString::number(c.minutes) + QLatin1Char(':');
    else
        minutesPart = rightAligned(c.minutes, 2) + QLatin1Char(':');
    return hoursPart + minutesPart + twoDigits(c.seconds);
}

QString GETTIME(const QString& typed)
{
    QString t = typed.trimmed();
    const int n = t.size();
    if (n >= 3)
        t.insert(n - 2, QLatin1Char(':'));
    else if (n == 2)
        t.prepend(QLatin1Char(':'));
    else if (n == 1)
        t.prepend(QStringLiteral(":0"));
    return t.rightJustified(5, QLatin1Char(' '));
}

long long Secon(const QString& display)
{
    const qsizetype colon = display.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return leadingNumber(display);
    return leadingNumber(display.left(colon)) * 60 + leadingNumber(display.mid(colon + 1));
}

} // namespace vornella::core
