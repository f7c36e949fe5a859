/*
 * Works out the calendar periods of the log and their names. start() takes a day to the first day
 * of its period and next() goes from there to the following one, so a range is walked by one
 * start() and repeated next() calls. of() builds the ranges on offer from the same two steps.
 * Month and weekday names come from the C locale, so they are English whatever the machine's
 * settings.
 */
#include "LogPeriod.h"

#include <QLocale>

namespace vornella::traininglog {

namespace {

const QString kDate = QStringLiteral("MM/dd/yyyy");

QString monthName(const QDate& day, QLocale::FormatType type)
{
    return QLocale::c().monthName(day.month(), type).toUpper();
}

} // namespace

// For Wednesday 03/05/2025 monday is 03/03: this week is 03/03 to 03/09 and last week 02/24 to
// 03/02. This week and this month run to their last day even if it is still to come, while the
// season stops at today.
LogPeriod LogPeriod::of(Choice choice, const QDate& today, const QDate& seasonStart, const QDate& first,
                        const QDate& second)
{
    const QDate monday = start(today, Grouping::Week);
    switch (choice) {
    case Choice::ThisWeek:
        return {monday, monday.addDays(6)};
    case Choice::LastWeek:
        return {monday.addDays(-7), monday.addDays(-1)};
    case Choice::ThisMonth:
        // The day before the next month's first is the month's last, whatever its length or a leap
        // year.
        return {start(today, Grouping::Month),
                next(start(today, Grouping::Month), Grouping::Month).addDays(-1)};
    case Choice::ThisSeason:
        return {seasonStart, today};
    case Choice::Between:
        break;
    }
    return first <= second ? LogPeriod{first, second} : LogPeriod{second, first};
}

QDate LogPeriod::start(const QDate& day, Grouping by)
{
    switch (by) {
    case Grouping::Day:
        return day;
    case Grouping::Week:
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Monday moves by 0 and Sunday back
        // by 6.
        return day.addDays(1 - day.dayOfWeek());
    case Grouping::Month:
        return QDate(day.year(), day.month(), 1);
    }
    return day;
}

// Expects a period's first day, as start() gives it: addMonths() shortens a 31st to fit, and a
// walk from there would drift off the month starts.
QDate LogPeriod::next(const QDate& periodStart, Grouping by)
{
    switch (by) {
    case Grouping::Day:
        return periodStart.addDays(1);
    case Grouping::Week:
        return periodStart.addDays(7);
    case Grouping::Month:
        return periodStart.addMonths(1);
    }
    return periodStart.addDays(1);
}

QString LogPeriod::text(const QDate& periodStart, Grouping by)
{
    switch (by) {
    case Grouping::Day:
        return QLocale::c().dayName(periodStart.dayOfWeek(), QLocale::ShortFormat).toUpper() +
               QLatin1Char(' ') + periodStart.toString(kDate);
    case Grouping::Week:
        return QStringLiteral("WEEK OF ") + periodStart.toString(kDate);
    case Grouping::Month:
        return monthName(periodStart, QLocale::LongFormat) + QLatin1Char(' ') +
               QString::number(periodStart.year());
    }
    return periodStart.toString(kDate);
}

// Days and weeks carry no year here; LogSummary::chart() puts its own text in when a range crosses
// a year.
QString LogPeriod::shortText(const QDate& periodStart, Grouping by)
{
    if (by == Grouping::Month)
        return monthName(periodStart, QLocale::ShortFormat) + QLatin1Char(' ') +
               periodStart.toString(QStringLiteral("yy"));
    return periodStart.toString(QStringLiteral("MM/dd"));
}

QString LogPeriod::word(Grouping by)
{
    switch (by) {
    case Grouping::Day:
        return QStringLiteral("day");
    case Grouping::Week:
        return QStringLiteral("week");
    case Grouping::Month:
        return QStringLiteral("month");
    }
    return QStringLiteral("day");
}

// Compares with what word() returns, so both directions share one spelling. Case matters, and by
// keeps its value when nothing matches.
bool LogPeriod::fromWord(const QString& word, Grouping& by)
{
    for (const Grouping g : {Grouping::Day, Grouping::Week, Grouping::Month})
        if (word == LogPeriod::word(g)) {
            by = g;
            return true;
        }
    return false;
}

QString LogPeriod::text() const
{
    return from.toString(kDate) + QStringLiteral(" TO ") + to.toString(kDate);
}

} // namespace vornella::traininglog
