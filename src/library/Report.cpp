/*
 * Lays out sets, workouts and library listings as blocks of typed lines, with a title, a file name
 * and closing totals. Workout and library rows arrive flat, and each run of neighbouring rows with
 * the same set number or name becomes one block, so the order of the rows decides the grouping.
 * Sets come either already read, with their blocks built at once, or as names, with blocks made on
 * demand from the library. Row text goes through Notation, so a set reads the same here as in
 * other text views.
 */
#include "Report.h"

#include "core/TimeFormat.h"
#include "Notation.h"
#include "WorkoutProfile.h"

namespace vornella::library {

namespace {

using Line = Report::Line;
using Kind = Report::Line::Kind;

QString distance(long long value, const QString& unit)
{
    return QString::number(value) + QLatin1Char(' ') + unit;
}

// Trimming the time keeps the gap at three blanks, whatever padding the converted time carries.
QString distanceAndTime(long long value, const QString& unit, const QString& time)
{
    return distance(value, unit) + QStringLiteral("   ") + time.trimmed();
}

QString plural(qsizetype n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

// The chart is stored before the block is built, because its lines refer to it by its index in
// pictures. Each of the picture lines carries that same index, so the chart occupies as many lines
// as asked for, plus one for the heading.
void Report::addPicture(const QString& heading, const StackedBars& chart, int lines)
{
    pictures.append(chart);
    Block block{{Kind::Heading, heading, QString()}};
    for (int i = 0; i < lines; ++i)
        block.append({Kind::Picture, QString(), QString(), int(pictures.size() - 1)});
    blocks.append(block);
}

QString Report::notation(long long repeats, long long distance, const QString& stroke,
                         const QString& displayTime)
{
    // No count direction is passed in, so countDown is fixed at false. setBlock hands over the
    // whole row instead, which carries its own count.
    return Notation::row(repeats, distance, stroke, displayTime, false);
}

namespace {

// Puts exactly three lines around the rows: heading, repeats note and total. The sizes worked out
// for blocks made on demand depend on that number, so a line added here must be counted there too.
Report::Block setBlock(const SetLibrary::StoredSet& s, const QString& unit)
{
    Report::Block block;
    block.append(
        {Kind::Heading, QStringLiteral("SET: ") + s.name, QStringLiteral("CATEGORY: ") + s.category});
    block.append({Kind::Note, QStringLiteral("SET REPEATS: ") + QString::number(s.setRepeats), QString()});
    for (const IntervalRow& r : s.rows)
        block.append({Kind::Row, Notation::row(r), QString()});
    block.append({Kind::Total, QStringLiteral("SET TOTAL"),
                  distanceAndTime(s.setDistance, unit, core::HCONVERT(s.setLength))});
    return block;
}

Report::Block setTotals(qsizetype sets, long long distance, long long length, const QString& unit)
{
    return {
        {Kind::Heading, QStringLiteral("TOTALS"), plural(sets, "SET", "SETS")},
        {Kind::Total, QStringLiteral("ALL SETS"), distanceAndTime(distance, unit, core::HCONVERT(length))}};
}

} // namespace

Report Report::sets(const QList<SetLibrary::StoredSet>& sets, const QString& unit)
{
    Report report;
    report.title = QStringLiteral("SET REPORT");
    // A report on a single set takes the set's name as its file name; none or several fall back to
    // the title.
    report.fileName = sets.size() == 1 ? sets.first().name : report.title;
    long long distance = 0;
    long long length = 0;
    for (const SetLibrary::StoredSet& s : sets) {
        report.blocks.append(setBlock(s, unit));
        distance += s.setDistance;
        length += s.setLength;
    }
    report.totals = setTotals(sets.size(), distance, length, unit);
    return report;
}

// Reads each set once up front for its size and for the totals, keeping only those figures, and
// reads it again when its block is wanted. A long selection therefore never has all its rows in
// memory at once.
Report Report::sets(SetLibrary& library, const QList<QPair<QString, QString>>& names, const QString& unit)
{
    Report report;
    report.title = QStringLiteral("SET REPORT");
    report.fileName = names.size() == 1 ? names.first().second : report.title;
    long long distance = 0;
    long long length = 0;
    report.madeSizes.reserve(names.size());
    for (const auto& name : names) {
        const SetLibrary::StoredSet s = library.read(name.first, name.second);
        // The 3 stands for the lines setBlock adds, so a set of 6 rows is announced as 9 lines.
        report.madeSizes.append(int(s.rows.size()) + 3);
        distance += s.setDistance;
        length += s.setLength;
    }
    // The library is captured by reference and must outlive the report and its copies. The names
    // and the unit are copied, so the caller's own may go away. The index follows the order of
    // names, as madeSizes does.
    report.makeBlock = [&library, names, unit](qsizetype index) {
        return setBlock(library.read(names.at(index).first, names.at(index).second), unit);
    };
    report.totals = setTotals(names.size(), distance, length, unit);
    return report;
}

Report Report::workout(const WorkoutPrint::Cursor& cursor, const QString& unit)
{
    Report report;
    report.title = cursor.RPT_TITLE;
    // An empty cursor is allowed throughout: the name stays blank, the title serves as file name,
    // there is no picture, and the totals show zero.
    const QString name = cursor.rows.isEmpty() ? QString() : cursor.rows.first().Name;
    report.fileName = name.trimmed().isEmpty() ? report.title : name.trimmed();
    report.header.append(QStringLiteral("WORKOUT: ") + name);
    // The first row alone decides whether the workout is timed; without a start there, the header
    // has no start time or gap between sets.
    const bool timed = !cursor.rows.isEmpty() && !cursor.rows.first().Start.isEmpty();
    if (timed)
        report.header.append(QStringLiteral("START TIME: ") + cursor.rows.first().Start.trimmed() +
                             QLatin1Char(' ') + cursor.rows.first().AMPM + QStringLiteral("   ") +
                             plural(cursor.SEC_BETWN / 60, "MINUTE", "MINUTES") +
                             QStringLiteral(" BETWEEN SETS"));
    // The profile first: where the main set sits, before the sets one by one.
    if (!cursor.rows.isEmpty())
        report.addPicture(QStringLiteral("PROFILE: ONE BAR PER SET, ITS DISTANCE BY STROKE"),
                          WorkoutProfile::of(cursor, unit), 14);
    int sets = 0;
    // There is no step in the loop header: i jumps to the end of the run just printed. The inner
    // loop starts at i itself and accepts at least that row, so every pass moves forward.
    for (qsizetype i = 0; i < cursor.rows.size();) {
        const WorkoutPrint::Row& first = cursor.rows.at(i);
        Block block;
        const QString start = first.Start.isEmpty() ? QString()
                                                    : QStringLiteral("START ") + first.Start.trimmed() +
                                                          QLatin1Char(' ') + first.AMPM;
        block.append(
            {Kind::Heading,
             QStringLiteral("SET ") + QString::number(first.setno) + QStringLiteral(": ") + first.Set,
             start});
        block.append(
            {Kind::Note, QStringLiteral("SET REPEATS: ") + QString::number(first.set_rep), QString()});
        qsizetype next = i;
        for (; next < cursor.rows.size() && cursor.rows.at(next).setno == first.setno; ++next) {
            const WorkoutPrint::Row& r = cursor.rows.at(next);
            // The -1 marks a line without a picture; it has to be spelled out to reach the lanes
            // field behind it.
            block.append(
                {Kind::Row, notation(r.int_rep, r.dist, r.stroke, r.disp_time), QString(), -1, r.lanes});
        }
        // The set's distance and time are taken from its first row, not summed over the run.
        block.append({Kind::Total, QStringLiteral("SET TOTAL"),
                      distanceAndTime(first.set_dist, unit, core::HCONVERT(first.set_length))});
        report.blocks.append(block);
        ++sets;
        i = next;
    }
    // These are whole-workout figures too, read from the first row; adding them up over the rows
    // would count them many times.
    const long long workDistance = cursor.rows.isEmpty() ? 0 : cursor.rows.first().work_dist;
    const long long length = cursor.rows.isEmpty() ? 0 : cursor.rows.first().work_lngth;
    report.totals.append({Kind::Heading, QStringLiteral("WORKOUT TOTAL"), plural(sets, "SET", "SETS")});
    report.totals.append({Kind::Total, QStringLiteral("DISTANCE AND TIME"),
                          distanceAndTime(workDistance, unit, core::HCONVERT(length))});
    if (!cursor.ENDTIME.isEmpty())
        report.totals.append({Kind::Total, QStringLiteral("END TIME"),
                              cursor.ENDTIME.trimmed() + QLatin1Char(' ') + cursor.IAP});
    report.columnHeadings = cursor.laneHeadings;
    for (const auto& [note, length] : cursor.laneNotes)
        report.totals.append({Kind::Note, note, length});
    return report;
}

// Name holds the category when sets are listed and the workout's name otherwise. Rows sharing a
// name must be neighbours, since a name that comes back later would open a second block and be
// counted again.
Report Report::library(const LibraryListing& listing, const QString& unit)
{
    Report report;
    const bool sets = listing.which == LibraryListing::Which::Sets;
    report.title = sets ? QStringLiteral("SET LIBRARY") : QStringLiteral("WORKOUT LIBRARY");
    report.fileName = report.title;
    qsizetype groups = 0;
    for (qsizetype i = 0; i < listing.rows.size();) {
        const LibraryListing::Row& first = listing.rows.at(i);
        Block block;
        if (sets)
            block.append({Kind::Heading, QStringLiteral("CATEGORY: ") + first.Name, QString()});
        else
            block.append(
                {Kind::Heading, QStringLiteral("WORKOUT: ") + first.Name, distance(first.work_dist, unit)});
        qsizetype next = i;
        qsizetype members = 0;
        for (; next < listing.rows.size() && listing.rows.at(next).Name == first.Name; ++next) {
            const LibraryListing::Row& r = listing.rows.at(next);
            // A row without a set still opens its block but adds no line, so a workout with just
            // such a row prints its heading and "0 SETS".
            if (r.Set.isEmpty())
                continue;
            block.append({Kind::Row, r.Set, distance(r.set_dist, unit)});
            ++members;
        }
        block.append({Kind::Total, plural(members, "SET", "SETS"), QString()});
        report.blocks.append(block);
        ++groups;
        i = next;
    }
    report.totals.append({Kind::Heading, QStringLiteral("TOTALS"), QString()});
    // Sets are counted by listing rows and categories by blocks; for workouts the number of blocks
    // is itself the count.
    if (sets)
        report.totals.append({Kind::Total,
                              plural(listing.rows.size(), "SET", "SETS") + QStringLiteral(" IN ") +
                                  plural(groups, "CATEGORY", "CATEGORIES"),
                              QString()});
    else
        report.totals.append({Kind::Total, plural(groups, "WORKOUT", "WORKOUTS"), QString()});
    return report;
}

} // namespace vornella::library
