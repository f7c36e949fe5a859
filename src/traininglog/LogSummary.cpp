/*
 * Totals log pieces into rows by period, and by lane if asked, and derives the chart, the CSV and
 * the season average. of() makes one pass over the pieces, filling rows, stroke groups and grand
 * totals together. The groups it finds set the order of both the chart's stack and the CSV's
 * columns. Rows are keyed by LogPeriod::start(), and chart() finds its bars by the same dates, so
 * the two must keep using the same grouping.
 */
#include "LogSummary.h"

#include "library/StrokeGroups.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <QSet>

namespace vornella::traininglog {

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break, quotes doubled.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Doubled before the outer quotes go on, or those would be doubled too.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Each share is rounded by itself, so a row need not add up to 100: 250 of 600 is 41.67 and gives
// 42. Distance that of() put in no group counts in the divisor too. A row without distance gives 0
// and avoids the division.
int LogSummary::Row::share(const QString& key) const
{
    if (distance <= 0)
        return 0;
    return int(std::lround(100.0 * double(strokes.value(key)) / double(distance)));
}

LogSummary LogSummary::of(const QList<run::LogPiece>& pieces, Grouping by, bool perLane)
{
    LogSummary s;
    s.m_by = by;
    // The ordered map gives the rows by date and then by lane, with no sort afterwards.
    std::map<std::pair<QDate, int>, Row> rows;
    std::map<std::pair<QDate, int>, QSet<long long>> sessions;
    QSet<long long> allSessions;
    QHash<QString, Group> groups;
    for (const run::LogPiece& p : pieces) {
        const QDate first = LogPeriod::start(p.date, by);
        const int lane = perLane ? p.lane : 0;
        Row& row = rows[{first, lane}];
        row.first = first;
        row.lane = lane;
        row.distance += p.distance;
        row.seconds += p.seconds;
        // Sets count a session once however many pieces it has. One with pieces in two periods
        // counts in both rows but once in the totals, so the rows' sessions can add up to more
        // than the total.
        sessions[{first, lane}].insert(p.session);
        allSessions.insert(p.session);
        s.m_totals.distance += p.distance;
        s.m_totals.seconds += p.seconds;
        // Distance and time are already added by now; such a piece is only left out of the stroke
        // groups.
        if (p.distance <= 0 || !library::StrokeGroups::swum(p.stroke))
            continue;
        const QString key = library::StrokeGroups::key(p.stroke);
        row.strokes[key] += p.distance;
        s.m_totals.strokes[key] += p.distance;
        Group& g = groups[key];
        const QString name = library::StrokeGroups::name(p.stroke);
        // Pieces with one key may bring different names; the alphabetically first wins, so the
        // name does not depend on the order of the pieces. An empty key marks a group just
        // created.
        if (g.key.isEmpty() || name < g.name)
            g.name = name;
        g.key = key;
        g.distance += p.distance;
    }
    for (auto& [where, row] : rows) {
        row.sessions = sessions[where].size();
        s.m_rows.append(row);
    }
    s.m_totals.sessions = allSessions.size();
    s.m_groups = groups.values();
    // QHash hands its values over in no fixed order, so the name order has to be made here.
    std::sort(s.m_groups.begin(), s.m_groups.end(),
              [](const Group& a, const Group& b) { return a.name < b.name; });
    return s;
}

library::StackedBars LogSummary::chart(const LogPeriod& period, const QString& unit,
                                       std::optional<double> weeklyAverage) const
{
    library::StackedBars bars;
    bars.title = QStringLiteral("DISTANCE BY ") + LogPeriod::word(m_by).toUpper();
    bars.valueTitle = library::StackedBars::distanceTitle(unit);
    // Without both dates there is nothing to walk, and the chart comes back with its titles but no
    // bars.
    if (!period.from.isValid() || !period.to.isValid())
        return bars;
    // Every group from the start, so that each keeps its place in the stack however its bars fall.
    for (const Group& g : m_groups)
        bars.groups.append({g.key, g.name, library::StrokeGroups::colour(g.key), {}});
    // Only day and week labels need the year added, as a month's short text already has it.
    const bool years = period.from.year() != period.to.year();
    QHash<QDate, qsizetype> bar;
    // Begins at the start of the period that holds from: a range from a Wednesday by weeks has its
    // first bar on the Monday before, the date its row carries.
    for (QDate d = LogPeriod::start(period.from, m_by); d <= period.to; d = LogPeriod::next(d, m_by)) {
        QString text = LogPeriod::shortText(d, m_by);
        if (years && m_by != Grouping::Month)
            text = d.toString(QStringLiteral("MM/dd/yy"));
        bar.insert(d, bars.addCategory(text));
    }
    for (const Row& r : m_rows) {
        // Rows for periods outside the range asked for have no bar and are passed over.
        const auto at = bar.constFind(r.first);
        if (at == bar.constEnd())
            continue;
        // Values are added, not set, because in a summary made perLane several rows share one date
        // and so one bar.
        for (auto it = r.strokes.constBegin(); it != r.strokes.constEnd(); ++it)
            for (library::StackedBars::Group& g : bars.groups)
                if (g.key == it.key())
                    g.values[*at] += double(it.value());
    }
    if (weeklyAverage) {
        switch (m_by) {
        case Grouping::Day:
            bars.line = *weeklyAverage / 7.0;
            bars.lineName = QStringLiteral("SEASON AVERAGE A DAY");
            break;
        case Grouping::Week:
            bars.line = *weeklyAverage;
            bars.lineName = QStringLiteral("SEASON AVERAGE A WEEK");
            break;
        case Grouping::Month:
            // An average month is 365.25 / 12 / 7, about 4.348 weeks, so 10000 a week puts the
            // line near 43482.
            bars.line = *weeklyAverage * 365.25 / 12.0 / 7.0;
            bars.lineName = QStringLiteral("SEASON AVERAGE A MONTH");
            break;
        }
    }
    return bars;
}

// Header and rows both walk m_groups, which keeps the columns aligned; a group absent from a row
// is written as 0. The totals get no line.
QString LogSummary::csv() const
{
    QString out = QStringLiteral("date,lane,distance,seconds");
    for (const Group& g : m_groups)
        out += QLatin1Char(',') + csvField(g.name);
    out += QLatin1Char('\n');
    for (const Row& r : m_rows) {
        out += r.first.toString(Qt::ISODate) + QLatin1Char(',') + QString::number(r.lane) + QLatin1Char(',') +
               QString::number(r.distance) + QLatin1Char(',') + QString::number(r.seconds);
        for (const Group& g : m_groups)
            out += QLatin1Char(',') + QString::number(r.strokes.value(g.key));
        out += QLatin1Char('\n');
    }
    return out;
}

double LogSummary::weeklyAverage(const QList<run::LogPiece>& seasonPieces, const QDate& seasonStart,
                                 const QDate& today)
{
    if (!seasonStart.isValid() || !today.isValid() || today < seasonStart)
        return 0;
    long long distance = 0;
    // Pieces outside the season so far are ignored, so the caller may pass more than the season's
    // own.
    for (const run::LogPiece& p : seasonPieces)
        if (p.date >= seasonStart && p.date <= today)
            distance += p.distance;
    // Rounds up with both end days counted: the season's first day and the sixth after it give 1
    // week, the seventh after it gives 2.
    const qint64 weeks = (seasonStart.daysTo(today) + 7) / 7;
    return double(distance) / double(std::max<qint64>(1, weeks));
}

} // namespace vornella::traininglog
