#pragma once

#include "library/StackedBars.h"
#include "LogPeriod.h"
#include "run/TrainingLog.h"

#include <QHash>
#include <QList>
#include <QString>

namespace vornella::traininglog {

// The log totalled: distance, swimming time and sessions per period (and per lane when asked),
// with the distance of each stroke group, the totals of them all, and the chart of the periods.
// The log screen, its printout and vornella-cli log all total through here, so they agree.
class LogSummary
{
public:
    struct Row
    {
        QDate first;  // the period's first day
        int lane = 0; // 0: every lane together
        long long distance = 0;
        long long seconds = 0;
        qsizetype sessions = 0;
        QHash<QString, long long> strokes; // group key -> distance

        // The group's share of the distance in whole percent.
        int share(const QString& key) const;
    };
    struct Group
    {
        QString key;
        QString name;
        long long distance = 0;
    };

    // Totals the pieces by period; perLane keeps the lanes apart (a row per period and lane).
    static LogSummary of(const QList<run::LogPiece>& pieces, Grouping by, bool perLane = false);

    Grouping by() const { return m_by; }
    const QList<Row>& rows() const { return m_rows; }
    // Every stroke group met, in name order.
    const QList<Group>& groups() const { return m_groups; }
    const Row& totals() const { return m_totals; }

    // One bar per period from..to (days without a session as empty bars), stacked by group; with a
    // weekly average, its level in the chart's periods (a week's, a seventh of it a day, a month's
    // share) as the line.
    library::StackedBars chart(const LogPeriod& period, const QString& unit,
                               std::optional<double> weeklyAverage = {}) const;

    // The CSV that scripts read: the header date,lane,distance,seconds and one column per group (its
    // name), then a row per period and lane, the period's first day as YYYY-MM-DD. A summary made
    // without perLane has lane 0.
    QString csv() const;

    // The season's weekly average: the distance of the pieces over the weeks from seasonStart to
    // today (a week begun counts whole).
    static double weeklyAverage(const QList<run::LogPiece>& seasonPieces, const QDate& seasonStart,
                                const QDate& today);

private:
    Grouping m_by = Grouping::Day;
    QList<Row> m_rows;
    QList<Group> m_groups;
    Row m_totals;
};

} // namespace vornella::traininglog
