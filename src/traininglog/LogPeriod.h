#pragma once

#include <QDate>
#include <QString>

namespace vornella::traininglog {

// How the log is totalled: by day, by week (Monday to Sunday) or by calendar month.
enum class Grouping
{
    Day,
    Week,
    Month
};

// The periods of the log: the days a period covers, the period a day falls in, and the periods the
// log screen offers.
struct LogPeriod
{
    QDate from;
    QDate to;

    enum class Choice
    {
        ThisWeek,
        LastWeek,
        ThisMonth,
        ThisSeason,
        Between
    };

    // The days of a choice as of today (Between: the two dates given, in either order).
    static LogPeriod of(Choice choice, const QDate& today, const QDate& seasonStart, const QDate& first = {},
                        const QDate& second = {});

    // The first day of the period that holds day.
    static QDate start(const QDate& day, Grouping by);
    // The first day of the next period.
    static QDate next(const QDate& periodStart, Grouping by);
    // A period as the table and the chart name it: "MON 03/03/2025", "WEEK OF 03/03/2025", "MARCH 2025".
    static QString text(const QDate& periodStart, Grouping by);
    // The same, short enough for a bar of a chart: "03/03", "03/03", "MAR 25".
    static QString shortText(const QDate& periodStart, Grouping by);
    // "day", "week" or "month", and back (nothing for another word).
    static QString word(Grouping by);
    static bool fromWord(const QString& word, Grouping& by);

    qsizetype days() const { return from.isValid() && to.isValid() ? from.daysTo(to) + 1 : 0; }
    QString text() const; // "03/03/2025 TO 03/09/2025"
};

} // namespace vornella::traininglog
