#pragma once

#include <optional>
#include <QString>

namespace vornella::library {

// A lane's pace: seconds per 100 of the pool's unit added to or taken from every swim row's
// send-off ("+10" turns 4 x 100 @ 1:30 into 4 x 100 @ 1:40 and 8 x 50 @ :45 into 8 x 50 @ :50), or
// a percentage of every swim row's send-off ("110%"). REST and PAUSE rows keep their times. No
// adjustment is the lane as the library holds it.
class PaceAdjustment
{
public:
    static constexpr int kMostSeconds = 599;
    static constexpr int kFewestPercent = 1;
    static constexpr int kMostPercent = 999;

    PaceAdjustment() = default;

    // A typed pace: "+10", "-5", "110%" (blanks anywhere ignored); empty, "+0" and "100%" are no
    // adjustment. None when the text is no pace or beyond the ranges.
    static std::optional<PaceAdjustment> read(const QString& typed);
    static PaceAdjustment seconds(int secondsPer100);
    static PaceAdjustment percent(int percent);
    // What the coach is told when a typed pace cannot be read, with the pool's unit ("YARDS").
    static QString formHint(const QString& unit);

    bool isNone() const { return m_kind == Kind::None; }
    // "+10", "-5", "110%", or empty for none.
    QString text() const;

    // A row the pace applies to: every row but REST and PAUSE.
    static bool isSwim(const QString& stroke);
    // The row's send-off under the pace: seconds per 100 scaled to the row's distance and rounded
    // to the nearest second (halves away from zero), or the percentage rounded the same way. The
    // result may be 0 or less; the caller refuses such a pace.
    long long sendOff(long long seconds, long long distance, const QString& stroke) const;

    // A send-off as the set editor stores it: minutes and seconds without leading blanks ("1:40",
    // ":50", "61:05").
    static QString displayTime(long long seconds);

    bool operator==(const PaceAdjustment&) const = default;

private:
    enum class Kind
    {
        None,
        Seconds,
        Percent
    };
    PaceAdjustment(Kind kind, int value) : m_kind(kind), m_value(value) {}

    Kind m_kind = Kind::None;
    int m_value = 0;
};

} // namespace vornella::library
