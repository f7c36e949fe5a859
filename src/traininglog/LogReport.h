#pragma once

#include "library/Report.h"
#include "LogSummary.h"

namespace vornella::traininglog {

// The printed log: the period, the lanes and the totals at the top of every page, the chart of the
// periods, then each period with its distance, swimming time, sessions and stroke shares.
struct LogReport
{
    static library::Report build(const LogSummary& summary, const LogPeriod& period, const QString& lanes,
                                 const library::StackedBars& chart, const QString& unit);

    // "FREE 55%  BACK 20%  KICK 25%": the groups of a row that swam any of its distance.
    static QString shares(const LogSummary& summary, const LogSummary::Row& row);
    // "12300 YARDS IN 3:10:00, 4 SESSIONS".
    static QString amount(const LogSummary::Row& row, const QString& unit);
};

} // namespace vornella::traininglog
