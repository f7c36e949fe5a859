/*
 * Turns one workout into the rows of a printed sheet, adds clock times to it, and can write it out
 * as a table. prntwork gathers the workout's sets and then the interval rows of each, numbers the
 * sets, and ends by calling startTimes, which adds up set lengths and gaps and has con_time turn
 * the sums into clock text. startTimes and laneColumns work on a finished cursor and first clear
 * what an earlier run left there, so they can be run again with other input. laneColumns has a
 * LanePlan calculate the send-offs of each lane, and writeTable copies the rows to disk without
 * the lane columns.
 */
#include "WorkoutPrint.h"

#include "core/TimeFormat.h"
#include "LanePlan.h"
#include "SetRows.h"
#include "store/Table.h"
#include "store/UnitOfWork.h"
#include "TableFields.h"

#include <QFile>

namespace vornella::library {

namespace {

constexpr long long kDay = 24 * 3600;

// A typed start taken apart at its colon. ok says only that both parts were numbers; the ranges
// are left to startTimeValid, so 99:99 comes out with ok set.
struct StartParts
{
    bool ok = false;
    int hours = 0;
    int minutes = 0;
};

StartParts split(const QString& displayStart)
{
    StartParts p;
    const QString t = displayStart.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // Without a colon there is nothing to split, so a bare "6" is not read as an hour; ok stays
    // false.
    if (t.isEmpty() || colon < 0)
        return p;
    // hoursOk starts true because blank hours skip the conversion and count as 0: ":30" gives 0
    // and 30. Blank minutes do go through toInt, which fails on them, so "7:" is not ok.
    bool hoursOk = true;
    bool minutesOk = false;
    const QString h = t.left(colon).trimmed();
    p.hours = h.isEmpty() ? 0 : h.toInt(&hoursOk);
    p.minutes = t.mid(colon + 1).trimmed().toInt(&minutesOk);
    p.ok = hoursOk && minutesOk;
    return p;
}

} // namespace

WorkoutPrint::Clock WorkoutPrint::con_time(long long seconds)
{
    // % keeps the sign of its left operand in C++, so a day is added and the remainder taken again
    // to bring a negative time into 0 to 86399: -60 becomes 86340, which is 11:59 PM.
    const long long ofDay = ((seconds % kDay) + kDay) % kDay;
    long long minutes = ofDay / 60;
    long long hours = 0;
    if (minutes > 59) {
        hours = minutes / 60;
        minutes -= hours * 60;
    }
    Clock c;
    // From 24-hour to 12-hour clock: 47100 seconds are 785 minutes, so 13 hours and 5 minutes,
    // printed as " 1:05" with PM. Noon keeps its 12 with PM, and hour 0 becomes 12 with AM.
    if (hours >= 13) {
        hours -= 12;
        c.mark = QStringLiteral("PM");
    } else if (hours == 12) {
        c.mark = QStringLiteral("PM");
    } else if (hours == 0) {
        hours = 12;
        c.mark = QStringLiteral("AM");
    } else {
        c.mark = QStringLiteral("AM");
    }
    c.text = QString::number(hours).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(':') +
             QString::number(minutes).rightJustified(2, QLatin1Char('0'));
    return c;
}

bool WorkoutPrint::startTimeValid(const QString& displayStart)
{
    // An empty box passes here, while startSeconds gives no value for it; callers thus can tell
    // "no start wanted" from a text that cannot be used.
    if (displayStart.trimmed().isEmpty())
        return true;
    const StartParts p = split(displayStart);
    return p.ok && p.hours >= 0 && p.hours <= 12 && p.minutes >= 0 && p.minutes <= 59;
}

std::optional<long long> WorkoutPrint::startSeconds(const QString& displayStart, const QString& mark)
{
    if (displayStart.trimmed().isEmpty() || !startTimeValid(displayStart))
        return std::nullopt;
    const StartParts p = split(displayStart);
    // On a 12-hour clock 12 is the hour before 1, so it counts as 0 before PM adds half a day:
    // 12:30 AM is 1800 and 12:30 PM is 1800 + 43200 = 45000. A mark other than PM is taken as
    // morning.
    const long long hours = p.hours == 12 ? 0 : p.hours;
    long long s = hours * 3600 + p.minutes * 60;
    if (mark.trimmed() == QLatin1String("PM"))
        s += 12 * 3600;
    return s;
}

WorkoutPrint::Cursor WorkoutPrint::prntwork(store::Table& workout, store::Table& set,
                                            const QString& workoutName, const QString& displayStart,
                                            const QString& mark, int minutesBetween)
{
    Cursor cursor;
    const QString wanted = trimmedRight(workoutName);
    // The exact setting belongs to the table and may be shared with other code, so it is kept here
    // and put back once the sets are read.
    const bool workoutExact = workout.exact();
    workout.setExact(true);
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const int nameField = workout.field(QStringLiteral("NAME"));
    const int setField = workout.field(QStringLiteral("SET"));
    const int workDistField = workout.field(QStringLiteral("WORK_DIST"));
    const int workLengthField = workout.field(QStringLiteral("WORK_LNGTH"));
    struct Member
    {
        QString set;
        long long distance;
        long long length;
    };
    // The workout's rows are collected before any set is read, so WORKOUT is finished with, its
    // order and exact setting reset, by the time SET is walked.
    QList<Member> members;
    // In workout-name order the rows of one workout stand together, so the first other name ends
    // the loop. A blank name is never sought and leaves the cursor without rows.
    for (bool found = !wanted.isEmpty() && workout.seek(wanted); found && !workout.eof(); workout.skip()) {
        if (trimmedRight(workout.value(nameField).toString()) != wanted)
            break;
        const QString s = trimmedRight(workout.value(setField).toString());
        // A row that names no set ends the list; a workout holding nothing but such a row prints
        // no rows.
        if (s.isEmpty())
            break;
        members.append({s, qRound64(workout.value(workDistField).toDouble()),
                        qRound64(workout.value(workLengthField).toDouble())});
    }
    workout.setOrder(QString());
    workout.setExact(workoutExact);

    const int setRep = set.field(QStringLiteral("SET_REP"));
    const int dist = set.field(QStringLiteral("DIST"));
    const int stroke = set.field(QStringLiteral("STROKE"));
    const int intRep = set.field(QStringLiteral("INT_REP"));
    const int setDist = set.field(QStringLiteral("SET_DIST"));
    const int dispTime = set.field(QStringLiteral("DISP_TIME"));
    const int setLength = set.field(QStringLiteral("SET_LENGTH"));
    const int dSetlen = set.field(QStringLiteral("D_SETLEN"));
    const int time = set.field(QStringLiteral("TIME"));
    int setno = 0;
    for (const Member& m : members) {
        // Counted per workout row, not per set name: a set listed twice gets two numbers, which
        // lets startTimes time each occurrence. A set without rows in SET still uses up its
        // number.
        ++setno;
        for (qint64 recno : SetRows::named(set, m.set)) {
            Row r;
            r.Name = wanted;
            r.Set = m.set;
            r.work_dist = m.distance;
            r.work_lngth = m.length;
            r.setno = setno;
            r.set_rep = qRound64(set.value(recno, setRep).toDouble());
            r.dist = qRound64(set.value(recno, dist).toDouble());
            r.stroke = trimmedRight(set.value(recno, stroke).toString());
            r.int_rep = qRound64(set.value(recno, intRep).toDouble());
            r.set_dist = qRound64(set.value(recno, setDist).toDouble());
            r.disp_time = set.value(recno, dispTime).toString().trimmed();
            r.set_length = qRound64(set.value(recno, setLength).toDouble());
            r.d_setlen = set.value(recno, dSetlen).toString().trimmed();
            r.time = qRound64(set.value(recno, time).toDouble());
            cursor.rows.append(r);
        }
    }
    set.setOrder(QString());
    startTimes(cursor, displayStart, mark, minutesBetween);
    return cursor;
}

void WorkoutPrint::startTimes(Cursor& cursor, const QString& displayStart, const QString& mark,
                              int minutesBetween)
{
    cursor.SEC_BETWN = static_cast<long long>(minutesBetween) * 60;
    cursor.ENDTIME.clear();
    cursor.IAP.clear();
    // Cleared before the check of the start time, so that a cursor timed earlier keeps no old
    // times when the new start is empty or invalid.
    for (Row& r : cursor.rows)
        r.Start.clear(), r.AMPM.clear();
    const std::optional<long long> start = startSeconds(displayStart, mark);
    if (!start || cursor.rows.isEmpty())
        return;
    long long running = *start;
    // The first set shows the start as it was typed, while later ones get the padded text of
    // con_time.
    cursor.rows.first().Start = displayStart;
    cursor.rows.first().AMPM = mark.trimmed();
    for (qsizetype i = 0; i < cursor.rows.size();) {
        const Row& first = cursor.rows.at(i);
        // set_length is the length of the whole set, repeated on each of its rows, so it is added
        // once per group, from the group's first row. From 6:00 AM (21600) with a set of 1200
        // seconds and 5 minutes between, the next start is 21600 + 1200 + 300 = 23100, or 6:25 AM.
        running += first.set_length + cursor.SEC_BETWN;
        const Clock c = con_time(running);
        qsizetype next = i;
        while (next < cursor.rows.size() && cursor.rows.at(next).setno == first.setno &&
               cursor.rows.at(next).Set == first.Set)
            ++next;
        // The time reached belongs to the first row of the next group; after the last group there
        // is no such row, and it becomes the end time.
        if (next < cursor.rows.size()) {
            cursor.rows[next].Start = c.text;
            cursor.rows[next].AMPM = c.mark;
        } else {
            cursor.ENDTIME = c.text;
            cursor.IAP = c.mark;
        }
        i = next;
    }
}

void WorkoutPrint::laneColumns(Cursor& cursor, const QList<Lane>& lanes)
{
    // The plan works on its own copy of the rows. Its result is read back by index below, so the
    // plan's rows must stay in step with the cursor's, one for one.
    QList<LanePlan::Row> rows;
    rows.reserve(cursor.rows.size());
    for (const Row& r : cursor.rows)
        rows.append({r.setno, r.Set, r.set_rep, r.int_rep, r.dist, r.stroke, r.time});
    cursor.laneHeadings.clear();
    cursor.laneNotes.clear();
    for (Row& r : cursor.rows)
        r.lanes.clear();
    for (const Lane& lane : lanes) {
        const LanePlan plan = LanePlan::forLane(rows, lane.pace, lane.fit, lane.start, lane.end);
        cursor.laneHeadings.append(QStringLiteral("LANE %1").arg(lane.lane));
        for (qsizetype i = 0; i < cursor.rows.size(); ++i) {
            const LanePlan::Row& p = plan.rows().at(i);
            QString cell;
            // A send-off the pace would take to 0 or below: the setup refuses such a lane.
            if (p.stroke.trimmed() != QLatin1String("PAUSE"))
                cell = p.sendOff < 1 && p.sendOff != cursor.rows.at(i).time
                           ? QStringLiteral("--")
                           : PaceAdjustment::displayTime(p.sendOff);
            // The count is put in front only where the plan changed it: a row of 4 of which 1 is
            // left at 1:50 reads "1 x 1:50", an untouched row just "1:50".
            if (p.repeats != cursor.rows.at(i).int_rep)
                cell = QStringLiteral("%1 x %2").arg(p.repeats).arg(cell);
            cursor.rows[i].lanes.append(cell);
        }
        QString note = QStringLiteral("LANE %1").arg(lane.lane);
        note += plan.pace().isNone() ? QStringLiteral(" AT THE WORKOUT'S OWN SEND-OFFS")
                                     : QStringLiteral(" AT ") + plan.pace().text();
        // Reading lane.end without a test relies on the plan cutting only lanes that have an end.
        if (!plan.cut().isEmpty()) {
            const Clock end = con_time(*lane.end);
            note += QStringLiteral(", CUT TO END BY %1 %2").arg(end.text.trimmed(), end.mark);
        }
        cursor.laneNotes.append({note, core::HCONVERT(plan.length()).trimmed()});
        // Each dropped piece gets a line of its own under the lane's note, with no length beside
        // it.
        for (const QString& drop : plan.cutTexts())
            cursor.laneNotes.append({QStringLiteral("   DROPS ") + drop, QString()});
    }
}

// writeTable fills these columns by name, so a name changed here must change there too. The rows'
// time and lanes have no column.
store::Structure WorkoutPrint::structure()
{
    // The numbers are as wide as the columns they are copied from, so that no stored value fails to
    // fit the cursor.
    return {{QStringLiteral("NAME"), 'C', 30, 0},      {QStringLiteral("SET"), 'C', 30, 0},
            {QStringLiteral("WORK_DIST"), 'N', 10, 0}, {QStringLiteral("WORK_LNGTH"), 'N', 10, 0},
            {QStringLiteral("SETNO"), 'N', 5, 0},      {QStringLiteral("SET_REP"), 'N', 3, 0},
            {QStringLiteral("DIST"), 'N', 5, 0},       {QStringLiteral("STROKE"), 'C', 15, 0},
            {QStringLiteral("INT_REP"), 'N', 3, 0},    {QStringLiteral("SET_DIST"), 'N', 10, 0},
            {QStringLiteral("DISP_TIME"), 'C', 7, 0},  {QStringLiteral("SET_LENGTH"), 'N', 10, 0},
            {QStringLiteral("D_SETLEN"), 'C', 10, 0},  {QStringLiteral("START"), 'C', 5, 0},
            {QStringLiteral("AMPM"), 'C', 2, 0}};
}

void WorkoutPrint::writeTable(const Cursor& cursor, const QString& path)
{
    // The old file goes first, then the table is created empty and opened for exclusive use; the
    // rows are appended after it is enlisted, so that they belong to the unit committed at the
    // end.
    QFile::remove(path);
    store::Table::create(path, structure());
    std::unique_ptr<store::Table> table = store::Table::open(path, store::Table::Access::Exclusive);
    store::UnitOfWork unit;
    unit.enlist(*table);
    for (const Row& r : cursor.rows)
        table->appendRecord({{QStringLiteral("NAME"), r.Name},
                             {QStringLiteral("SET"), r.Set},
                             {QStringLiteral("WORK_DIST"), r.work_dist},
                             {QStringLiteral("WORK_LNGTH"), r.work_lngth},
                             {QStringLiteral("SETNO"), r.setno},
                             {QStringLiteral("SET_REP"), r.set_rep},
                             {QStringLiteral("DIST"), r.dist},
                             {QStringLiteral("STROKE"), r.stroke},
                             {QStringLiteral("INT_REP"), r.int_rep},
                             {QStringLiteral("SET_DIST"), r.set_dist},
                             {QStringLiteral("DISP_TIME"), r.disp_time},
                             {QStringLiteral("SET_LENGTH"), r.set_length},
                             {QStringLiteral("D_SETLEN"), r.d_setlen},
                             {QStringLiteral("START"), r.Start},
                             {QStringLiteral("AMPM"), r.AMPM}});
    unit.commit();
}

} // namespace vornella::library
