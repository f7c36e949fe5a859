#pragma once

#include "store/Field.h"

#include <optional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// The printed workout: prntwork builds the print cursor PWORK (one row per interval row of every
// set of the workout, the set number growing per workout row) and, when a start time was typed,
// the start of every set by con_time and the end time. The cursor is held in memory and can be
// written as a temporary table for the report writer.
class WorkoutPrint
{
public:
    struct Row
    {
        QString Name;
        QString Set;
        long long work_dist = 0;
        long long work_lngth = 0;
        int setno = 0;
        long long set_rep = 0;
        long long dist = 0;
        QString stroke;
        long long int_rep = 0;
        long long set_dist = 0;
        QString disp_time;
        long long set_length = 0;
        QString d_setlen;
        QString Start; // on the first row of a set only; empty without a start time
        QString AMPM;
        long long time = 0; // the send-off in seconds, as the set row holds it
        QStringList lanes;  // the row's send-off on each lane that runs the workout, when asked for
    };

    // A lane of the scoreboard that runs the workout, as the setup keeps it.
    struct Lane
    {
        int lane = 0;
        QString pace; // "+10", "110%"; empty for the workout's own send-offs
        bool fit = false;
        std::optional<long long> start; // the practice, seconds since midnight
        std::optional<long long> end;
    };

    struct Clock
    {
        QString text; // hours right-aligned in 2, a colon, minutes in 2 digits
        QString mark; // "AM" or "PM"
    };

    // The cursor and the values the report reads beside it.
    struct Cursor
    {
        QList<Row> rows;
        QString ENDTIME; // empty without a start time
        QString IAP;     // the mark of ENDTIME
        long long SEC_BETWN = 0;
        QString RPT_TITLE = QStringLiteral("PRINT WORKOUT");
        // With a column per lane: the columns' headings ("LANE 1"), and a line per lane saying
        // its pace, its length and what a cut to end on time drops.
        QStringList laneHeadings;
        QList<QPair<QString, QString>> laneNotes;
    };

    // The clock text of a time of day in seconds since midnight. A time on a later day wraps to
    // that day's clock; hours 0 to 11 are morning, 12 to 23 afternoon.
    static Clock con_time(long long seconds);

    // True for a start box text the print can use: empty, or hours 0 to 12 and minutes 0 to 59.
    static bool startTimeValid(const QString& displayStart);
    // Seconds from midnight of a typed start with its mark; none when the box is empty.
    static std::optional<long long> startSeconds(const QString& displayStart, const QString& mark);

    // Builds PWORK for the workout from WORKOUT and SET; with a start time, every set's start and the
    // end time. Both tables are left without filter, in record order.
    static Cursor prntwork(store::Table& workout, store::Table& set, const QString& workoutName,
                           const QString& displayStart, const QString& mark, int minutesBetween);
    // The start-time pass on a cursor already built.
    static void startTimes(Cursor& cursor, const QString& displayStart, const QString& mark,
                           int minutesBetween);

    // A column of send-offs for each lane: the lane's pace on every swim row, and where the lane is
    // cut to end on time, the repetitions it swims ("1 x 1:50").
    static void laneColumns(Cursor& cursor, const QList<Lane>& lanes);

    static store::Structure structure();
    // Writes the cursor as a new table at path (replacing a file there) in one unit of work.
    static void writeTable(const Cursor& cursor, const QString& path);
};

} // namespace vornella::library
