/*
 * Lays a finished LogSummary out as a printable report: header lines, the chart, a block per row
 * and the closing totals. It computes no figures of its own; amount() and shares() word a period's
 * row and the totals row alike. The chart is made by the caller and not checked against the
 * summary, so both must come from the same pieces and period.
 */
#include "LogReport.h"

#include "core/TimeFormat.h"

namespace vornella::traininglog {

using Kind = library::Report::Line::Kind;

QString LogReport::shares(const LogSummary& summary, const LogSummary::Row& row)
{
    QStringList parts;
    // Tests the distance and not the percentage, so a group with 20 of 12300 still shows, as 0%.
    // The order is that of groups(), the same in every row.
    for (const LogSummary::Group& g : summary.groups())
        if (row.strokes.value(g.key) > 0)
            parts << g.name + QLatin1Char(' ') + QString::number(row.share(g.key)) + QLatin1Char('%');
    return parts.join(QStringLiteral("  "));
}

QString LogReport::amount(const LogSummary::Row& row, const QString& unit)
{
    // Each arg() fills the lowest markers still open, so the calls must stay in the order of the
    // text. A blank unit prints as YARDS.
    return QStringLiteral("%1 %2 IN %3, %4 %5")
        .arg(row.distance)
        .arg(unit.trimmed().isEmpty() ? QStringLiteral("YARDS") : unit.trimmed().toUpper(),
             core::HCONVERT(row.seconds).trimmed())
        .arg(row.sessions)
        .arg(row.sessions == 1 ? QStringLiteral("SESSION") : QStringLiteral("SESSIONS"));
}

library::Report LogReport::build(const LogSummary& summary, const LogPeriod& period, const QString& lanes,
                                 const library::StackedBars& chart, const QString& unit)
{
    library::Report report;
    report.title = QStringLiteral("TRAINING LOG");
    // ISO dates here, because the slashes of period.text() cannot stand in a file name.
    report.fileName = QStringLiteral("TRAINING LOG ") + period.from.toString(Qt::ISODate) +
                      QStringLiteral(" TO ") + period.to.toString(Qt::ISODate);
    report.header << QStringLiteral("PERIOD: ") + period.text() + QStringLiteral("   ") + lanes
                  << QStringLiteral("TOTAL: ") + amount(summary.totals(), unit);
    if (!summary.rows().isEmpty())
        report.addPicture(chart.title +
                              (chart.line ? QStringLiteral(", THE LINE THE ") + chart.lineName : QString()),
                          chart, 22);
    for (const LogSummary::Row& r : summary.rows()) {
        library::Report::Block block;
        // The heading names the period but not the lane, so blocks of a summary made perLane would
        // read alike for two lanes of one week.
        block.append({Kind::Heading, LogPeriod::text(r.first, summary.by()), amount(r, unit)});
        const QString s = shares(summary, r);
        if (!s.isEmpty())
            block.append({Kind::Note, s, QString()});
        report.blocks.append(block);
    }
    report.totals.append({Kind::Heading, QStringLiteral("TOTALS"), amount(summary.totals(), unit)});
    if (const QString s = shares(summary, summary.totals()); !s.isEmpty())
        report.totals.append({Kind::Total, s, QString()});
    // An empty period still prints its header and zero totals, and this note says why there is
    // nothing else.
    if (summary.rows().isEmpty())
        report.totals.append({Kind::Note, QStringLiteral("NOTHING WAS RECORDED IN THIS PERIOD"), QString()});
    return report;
}

} // namespace vornella::traininglog
