/*
 * Holds the choices of the scoreboard setup, a workout, pace and fit for each lane, and turns them
 * into lane files. open() comes first, since it opens the tables and loads what was kept last
 * time. Choices then stay in memory until build() or clearAll() writes them. Rows run from WORKOUT
 * and SET through libraryRows() into a LanePlan, which applies pace and cut, and then through TEMP
 * into the lane file. keepSettings() records the choices only after the files they describe are
 * written.
 */
#include "ScoreboardSetup.h"

#include "core/Dialogs.h"
#include "core/TimeFormat.h"
#include "LaneFile.h"
#include "LaneFiles.h"
#include "LaneSettings.h"
#include "library/DistanceUnit.h"
#include "library/LanePlan.h"
#include "library/WorkoutPrint.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/Table.h"
#include "WorkLines.h"

#include <QFile>
#include <QHash>
#include <QVariant>
#include <utility>

namespace vornella::run {

namespace {

const QString kTemp = QStringLiteral("TEMP");

// The guard in front of the lane arrays: methods called with another number return a neutral
// answer instead of indexing.
bool validLane(int n)
{
    return n >= 1 && n <= 10;
}

QString minutes(long long n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" MINUTE") : QStringLiteral(" MINUTES"));
}

} // namespace

// A row of a set as the lane file copies it, and as the lane's plan counts it.
struct ScoreboardSetup::LibraryRow
{
    // Field names with their values. The names matter: takePlan() finds the values to change by
    // name, and buildLane() drops those the lane file has no field for.
    QList<QPair<QString, QVariant>> values;
    // The same row as numbers for the pace and cut arithmetic, still as the library holds it.
    library::LanePlan::Row plan;
};

ScoreboardSetup::ScoreboardSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs)
    : m_session(session), m_settings(settings), m_dialogs(dialogs)
{}

ScoreboardSetup::~ScoreboardSetup() = default;

void ScoreboardSetup::open()
{
    // All ten lane files are opened, whatever number of lanes is in use; the lane's workout name
    // is taken from its file, not from the kept settings.
    for (int n = 1; n <= 10; ++n) {
        LaneFiles::ensure(m_session, n);
        store::Table& t = LaneFiles::openOrRenew(m_session, n, true, m_dialogs);
        LaneFile file(&t);
        m_lanes.at(size_t(n)) = file.workoutName();
    }
    m_session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
    m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
    m_workLines = workLines(m_settings);
    LANEX = 1;

    m_unit = library::distanceUnit(m_session);

    // The pace belongs to the lane (its group of swimmers) whatever it swims; a fit belongs to the
    // workout it was made for.
    const LaneSettings kept = LaneSettings::read(m_session, m_dialogs);
    for (int n = 1; n <= 10; ++n) {
        const LaneSetting& s = kept.lanes.at(size_t(n));
        // A kept pace that cannot be read leaves the lane without one. A readable one is held in
        // the form text() gives it, as setPace() does.
        const std::optional<library::PaceAdjustment> pace = library::PaceAdjustment::read(s.pace);
        m_paces.at(size_t(n)) = pace ? pace->text() : QString();
        m_fit.at(size_t(n)) = s.fit;
        // The workout is remembered with the fit because fitted() compares it with what the lane
        // swims now.
        m_fitWorkout.at(size_t(n)) = s.workout;
    }
    m_start = kept.start;
    m_end = kept.end;
    // Upholds the rule setPractice() enforces, that the end lies after the start. When the stored
    // times break it, only the start is kept.
    if (m_start && m_end && *m_end <= *m_start)
        m_end.reset();
}

QString ScoreboardSetup::lane(int n) const
{
    return validLane(n) ? m_lanes.at(size_t(n)) : QString();
}

void ScoreboardSetup::setLane(int n, const QString& workout)
{
    // Only the name changes here. The pace stays with the lane, and an old fit stops counting
    // through the comparison in fitted(). The text is held as typed, so users of it trim it first.
    if (validLane(n))
        m_lanes.at(size_t(n)) = workout;
}

// WORKOUT is opened through the table opener each time: a library screen closed beside this one
// closes the tables it used, and no screen counts on a table staying open.
store::Table& ScoreboardSetup::workouts() const
{
    return m_session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
}

QStringList ScoreboardSetup::workoutNames() const
{
    store::Table* work = &workouts();
    QStringList names;
    // The work area is shared with other screens, so a filter left on it would shorten the list.
    work->clearFilter();
    work->setOrder(QStringLiteral("uniqwork"));
    for (work->goTop(); !work->eof(); work->skip())
        names.append(work->text(QStringLiteral("NAME")));
    return names;
}

bool ScoreboardSetup::workoutExists(const QString& name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    store::Table* work = &workouts();
    work->clearFilter();
    work->setOrder(QStringLiteral("workout"));
    // The exact setting belongs to the shared table, so it is saved and put back. With it on, and
    // with the name compared again after the seek, a name that merely begins with the wanted text
    // does not pass.
    const bool exact = work->exact();
    work->setExact(true);
    const bool found = work->seek(wanted) && work->text(QStringLiteral("NAME")) == wanted;
    work->setExact(exact);
    return found;
}

bool ScoreboardSetup::checkLane(int n)
{
    if (!validLane(n))
        return true;
    // An empty lane is a valid choice and passes without a look at the library.
    const QString name = m_lanes.at(size_t(n)).trimmed();
    if (name.isEmpty() || workoutExists(name))
        return true;
    m_dialogs.refuse(
        QStringLiteral("THE WORKOUT IN LANE %1 DOES NOT EXIST, PLEASE CHOOSE A WORKOUT FROM THE LIST.")
            .arg(n),
        QStringLiteral("WORKOUT DOES NOT EXIST"));
    // The unknown name is removed after the message, so that a later build treats the lane as
    // empty.
    m_lanes.at(size_t(n)).clear();
    return false;
}

bool ScoreboardSetup::clearAll()
{
    const auto answer = m_dialogs.ask(
        {QStringLiteral("THIS WILL CLEAR ALL DATA FROM THE SCOREBOARD, ARE YOU SURE YOU WANT TO DO THIS?"),
         QStringLiteral("CLEAR ALL"), core::Dialogs::Icon::Stop, core::Dialogs::Buttons::YesNo,
         core::Dialogs::Answer::No});
    // Only a clear Yes goes on; the question is asked with No as its default.
    if (answer != core::Dialogs::Answer::Yes)
        return false;
    // Lanes beyond the ones in use keep their files and their choices, and keepSettings() below
    // leaves their records' own fields alone as well.
    for (int n = 1; n <= m_workLines; ++n) {
        LaneFiles::open(m_session, n, true).zap();
        m_lanes.at(size_t(n)).clear();
        m_paces.at(size_t(n)).clear();
        m_fit.at(size_t(n)) = false;
    }
    keepSettings(m_workLines);
    LANEX = 1;
    return true;
}

QString ScoreboardSetup::pace(int n) const
{
    return validLane(n) ? m_paces.at(size_t(n)) : QString();
}

bool ScoreboardSetup::setPace(int n, const QString& typed)
{
    if (!validLane(n))
        return true;
    const std::optional<library::PaceAdjustment> pace = library::PaceAdjustment::read(typed);
    // Text that is not a pace changes nothing: the lane keeps the pace it had.
    if (!pace) {
        m_dialogs.refuse(library::PaceAdjustment::formHint(m_unit), QStringLiteral("PACE"));
        return false;
    }
    // plan() reads the pace from m_paces, so the new one has to be stored before it can be tried.
    // If the plan refuses it, the earlier pace is put back.
    const QString before = m_paces.at(size_t(n));
    m_paces.at(size_t(n)) = pace->text();
    const QString refusal = plan(n).refusal(n);
    if (!refusal.isEmpty()) {
        m_paces.at(size_t(n)) = before;
        m_dialogs.refuse(refusal, QStringLiteral("PACE"));
        return false;
    }
    return true;
}

bool ScoreboardSetup::checkPace(int n)
{
    // Checks a pace the lane already has against the workout it has now. Unlike setPace() there is
    // no earlier pace to return to, so a refused one is cleared and the lane runs at the workout's
    // own pace.
    if (!validLane(n) || m_paces.at(size_t(n)).isEmpty())
        return true;
    const QString refusal = plan(n).refusal(n);
    if (refusal.isEmpty())
        return true;
    m_dialogs.refuse(refusal + QStringLiteral(" LANE %1 RUNS THE WORKOUT AS IT IS.").arg(n),
                     QStringLiteral("PACE"));
    m_paces.at(size_t(n)).clear();
    return false;
}

bool ScoreboardSetup::setPractice(std::optional<long long> start, std::optional<long long> end)
{
    // Equal times are refused too. The check applies only when both are given, as either may be
    // missing, and a refusal leaves the earlier times in place.
    if (start && end && *end <= *start) {
        m_dialogs.refuse(
            QStringLiteral("THE PRACTICE MUST END AFTER IT STARTS: IT STARTS AT %1 AND WOULD END "
                           "AT %2.")
                .arg(clockText(*start).trimmed(), clockText(*end).trimmed()),
            QStringLiteral("END OF PRACTICE"));
        return false;
    }
    m_start = start;
    m_end = end;
    return true;
}

QString ScoreboardSetup::clockText(long long secondsSinceMidnight)
{
    // The text may carry padding, so callers that put it into a sentence trim it.
    const library::WorkoutPrint::Clock c = library::WorkoutPrint::con_time(secondsSinceMidnight);
    return c.text + QLatin1Char(' ') + c.mark;
}

bool ScoreboardSetup::fitted(int n) const
{
    // A fit counts only for the workout it was made for. Fit a lane on workout A and choose B, and
    // this turns false; choose A again and the fit is back, since the flag itself was never
    // cleared.
    return validLane(n) && m_fit.at(size_t(n)) && !m_lanes.at(size_t(n)).trimmed().isEmpty() &&
           m_fitWorkout.at(size_t(n)) == m_lanes.at(size_t(n)).trimmed();
}

void ScoreboardSetup::unfit(int n)
{
    if (validLane(n))
        m_fit.at(size_t(n)) = false;
}

library::LanePlan ScoreboardSetup::plan(int n) const
{
    // Reads the library anew on each call, so the plan follows changes made there, at the cost of
    // walking the workout's rows again.
    return plan(n, libraryRows(m_lanes.at(size_t(n)).trimmed()));
}

library::LanePlan ScoreboardSetup::plan(int n, const QList<LibraryRow>& rows) const
{
    // Keeps the order of the rows, because buildLane() matches plan rows to library rows by
    // position.
    QList<library::LanePlan::Row> planRows;
    planRows.reserve(rows.size());
    for (const LibraryRow& r : rows)
        planRows.append(r.plan);
    return library::LanePlan::forLane(std::move(planRows), m_paces.at(size_t(n)), fitted(n), m_start, m_end);
}

ScoreboardSetup::Timing ScoreboardSetup::timing(int n) const
{
    Timing t;
    if (!validLane(n))
        return t;
    const library::LanePlan p = plan(n);
    // A lane with no rows, whether empty or with a name the library lacks, returns the defaults
    // with loaded false.
    t.loaded = !p.rows().isEmpty();
    if (!t.loaded)
        return t;
    t.length = p.length();
    // A fit has no meaning without both times, so it is shown only when both are set. This also
    // makes it valid to read m_start in the next statement.
    t.fitted = fitted(n) && m_start && m_end;
    // True for a lane marked as fitted whose plan cut nothing and still ends after the practice.
    t.cannotFit = t.fitted && p.cut().isEmpty() && m_end &&
                  library::LanePlan::minutesOver(p.endFrom(*m_start), *m_end) > 0;
    t.dropped = p.cutTexts();
    // The end needs a start to count from, and the minutes over need an end of practice as well.
    if (m_start) {
        t.end = p.endFrom(*m_start);
        if (m_end)
            t.minutesOver = library::LanePlan::minutesOver(*t.end, *m_end);
    }
    return t;
}

bool ScoreboardSetup::fit(int n, bool ask)
{
    if (!validLane(n) || !m_start || !m_end)
        return false;
    library::LanePlan p = plan(n);
    // Nothing to cut, or a row the pace cannot serve: returns false without a message of its own.
    if (p.rows().isEmpty() || p.refusedRow())
        return false;
    // Taken before fitTo(), which changes the plan, so that the question can name both the end
    // before the cut and the end after it.
    const long long whole = p.endFrom(*m_start);
    if (!p.fitTo(*m_start, *m_end)) {
        m_dialogs.refuse(
            QStringLiteral("NO CUT MAKES LANE %1 END BY %2: EVEN WITH EVERY REPETITION DROPPED THAT "
                           "MAY BE DROPPED (NONE FROM A SET'S FIRST ROW, NO ROW BELOW ONE "
                           "REPETITION) IT ENDS AFTER IT.")
                .arg(n)
                .arg(clockText(*m_end).trimmed()),
            QStringLiteral("FIT"));
        return false;
    }
    // A lane that needs no cut is marked without a question.
    if (ask && !p.cut().isEmpty()) {
        const QString question =
            QStringLiteral(
                "LANE %1 ENDS AT %2, %3 AFTER THE END OF PRACTICE. TO END AT %4 IT WILL DROP:\n\n%5\n\n"
                "ONLY THE LANE'S FILE CHANGES; THE WORKOUT IN THE LIBRARY STAYS AS IT IS. FIT LANE %1?")
                .arg(n)
                .arg(clockText(whole).trimmed())
                .arg(minutes(library::LanePlan::minutesOver(whole, *m_end)))
                .arg(clockText(p.endFrom(*m_start)).trimmed())
                .arg(p.cutTexts().join(QLatin1Char('\n')));
        if (m_dialogs.ask({question, QStringLiteral("FIT"), core::Dialogs::Icon::Question,
                           core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No}) !=
            core::Dialogs::Answer::Yes)
            return false;
    }
    // Only the mark and the workout name are kept; the trial plan is dropped. plan() works the cut
    // out again from the current rows, pace and times whenever it is needed.
    m_fit.at(size_t(n)) = true;
    m_fitWorkout.at(size_t(n)) = m_lanes.at(size_t(n)).trimmed();
    return true;
}

void ScoreboardSetup::keepSettings(int lastLane) const
{
    LaneSettings kept;
    // All ten entries are filled, but write() stores workout, pace and fit only up to lastLane.
    for (int n = 1; n <= 10; ++n) {
        LaneSetting& s = kept.lanes.at(size_t(n));
        // Trimmed, because the run screen compares it with the trimmed name in the lane file
        // before it shows the pace.
        s.workout = m_lanes.at(size_t(n)).trimmed();
        s.pace = m_paces.at(size_t(n));
        // A fit is kept while it cuts the lane; one the lane no longer needs goes.
        s.fit = fitted(n) && !plan(n).cut().isEmpty();
    }
    kept.start = m_start;
    kept.end = m_end;
    kept.write(m_session, lastLane, m_dialogs);
}

bool ScoreboardSetup::build()
{
    // Every lane is checked before any is built: a refused pace builds nothing. The rows read for
    // the check are the ones built.
    QList<QList<LibraryRow>> rows(m_workLines + 1);
    // The list has one entry more than there are lanes, so that the lane number is the index. The
    // first refusal ends the build with every lane file still untouched.
    for (int n = 1; n <= m_workLines; ++n) {
        rows[n] = libraryRows(m_lanes.at(size_t(n)).trimmed());
        const QString refusal = plan(n, rows.at(n)).refusal(n);
        if (!refusal.isEmpty()) {
            m_dialogs.refuse(refusal, QStringLiteral("PACE"));
            return false;
        }
    }
    for (int n = 1; n <= m_workLines; ++n)
        m_lanes.at(size_t(n)) = m_lanes.at(size_t(n)).trimmed();
    // The rows are moved out and must not be used afterwards. The result needs no look, since the
    // same rows, pace and fit passed the refusal check above.
    for (int n = 1; n <= m_workLines; ++n)
        buildLane(n, std::move(rows[n]));
    // The lanes' settings follow the lane files they describe, so that a build that fails on the
    // way (TEMP cannot be written) leaves them as they were.
    keepSettings(m_workLines);
    return true;
}

QList<ScoreboardSetup::LibraryRow> ScoreboardSetup::libraryRows(const QString& workout) const
{
    // The rows of every set of the workout, in the workout's order; a set's rows in their own order,
    // whatever category holds them.
    QList<LibraryRow> rows;
    if (!workout.isEmpty()) {
        store::Table& work = m_session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
        store::Table& set = m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        // Both tables are shared with other screens, so filter and order are set here and not
        // taken as found. The loops below rely on the records of one name standing together.
        work.clearFilter();
        set.clearFilter();
        work.setOrder(QStringLiteral("workout"));
        set.setOrder(QStringLiteral("setname"));
        QStringList sets;
        // WORKOUT holds one record per set, so the names are gathered first and the sets walked
        // after.
        if (work.seek(workout))
            for (; !work.eof() && work.text(QStringLiteral("NAME")) == workout; work.skip())
                sets.append(work.text(QStringLiteral("SET")));
        const QList<store::Field> setFields = set.fields();
        const int setRep = set.field(QStringLiteral("SET_REP"));
        const int intRep = set.field(QStringLiteral("INT_REP"));
        const int dist = set.field(QStringLiteral("DIST"));
        const int stroke = set.field(QStringLiteral("STROKE"));
        const int time = set.field(QStringLiteral("TIME"));
        QString previous;
        long long setNum = 0, intNum = 0;
        int place = 0;
        for (const QString& setName : sets) {
            if (setName.isEmpty())
                continue;
            // The place counts each named set of the workout, even one SET does not hold, while
            // SET_NUM counts only runs of rows found. With A, a missing B and C, the places are 1,
            // 2 and 3, but C gets SET_NUM 2.
            ++place;
            if (!set.seek(setName))
                continue;
            for (; !set.eof() && set.text(QStringLiteral("NAME")) == setName; set.skip()) {
                LibraryRow row;
                QList<QPair<QString, QVariant>>& values = row.values;
                // Hidden fields are left out of the copy.
                for (int i = 0; i < setFields.size(); ++i)
                    if (!setFields.at(i).hidden())
                        values.append({setFields.at(i).name, set.value(i)});
                // Numbering starts anew only when the set name changes. A set of two rows listed
                // twice in a row gets SET_NUM 1 throughout and INT_NUM 1 to 4, but places 1 and 2;
                // listed as A, B, A, the second A becomes SET_NUM 3.
                if (rows.isEmpty() || setName != previous) {
                    ++setNum;
                    intNum = 0;
                }
                previous = setName;
                ++intNum;
                values.append({QStringLiteral("WORKOUT"), workout});
                values.append({QStringLiteral("SET_NUM"), double(setNum)});
                values.append({QStringLiteral("INT_NUM"), double(intNum)});
                // The place identifies the set within the plan, so buildLane() can total a
                // repeated set separately for each time it appears.
                row.plan = {place,
                            setName,
                            qRound64(set.value(setRep).toDouble()),
                            qRound64(set.value(intRep).toDouble()),
                            qRound64(set.value(dist).toDouble()),
                            set.value(stroke).toString(),
                            qRound64(set.value(time).toDouble())};
                rows.append(row);
            }
        }
    }
    return rows;
}

namespace {

// The row's values with the lane's send-off and repetitions, and its set's totals to agree with them.
void takePlan(QList<QPair<QString, QVariant>>& values, const library::LanePlan::Row& row,
              const library::LanePlan::Row& library, long long setDistance, long long setLength)
{
    // The display text is replaced only when the send-off changed, so an unchanged row keeps the
    // library's own wording. The set totals are written on every row, because a change in one row
    // alters the totals its neighbours carry.
    for (auto& v : values) {
        if (v.first == QLatin1String("TIME"))
            v.second = double(row.sendOff);
        else if (v.first == QLatin1String("DISP_TIME") && row.sendOff != library.sendOff)
            v.second = library::PaceAdjustment::displayTime(row.sendOff);
        else if (v.first == QLatin1String("INT_REP"))
            v.second = double(row.repeats);
        else if (v.first == QLatin1String("SET_DIST"))
            v.second = double(setDistance);
        else if (v.first == QLatin1String("SET_LENGTH"))
            v.second = double(setLength);
        else if (v.first == QLatin1String("D_SETLEN"))
            v.second = core::HCONVERT(setLength).trimmed();
    }
}

} // namespace

bool ScoreboardSetup::buildLane(int n)
{
    if (!validLane(n))
        return true;
    const QString workout = m_lanes.at(size_t(n)).trimmed();
    // The trimmed name is stored back, so that the lane shows what its file is built from.
    m_lanes.at(size_t(n)) = workout;
    return buildLane(n, libraryRows(workout));
}

bool ScoreboardSetup::buildLane(int n, QList<LibraryRow> libraryRows)
{
    if (!validLane(n))
        return true;
    const library::LanePlan lanePlan = plan(n, libraryRows);
    // Checked here again because a single lane can be built without the pass build() makes over
    // all lanes. A refusal comes before any table is touched.
    const QString refusal = lanePlan.refusal(n);
    if (!refusal.isEmpty()) {
        m_dialogs.refuse(refusal, QStringLiteral("PACE"));
        return false;
    }
    // A lane at the workout's own pace and uncut takes the library's rows as they are; any other
    // takes its send-offs and repetitions, and its sets' totals are made to agree with them.
    QList<QList<QPair<QString, QVariant>>> rows;
    rows.reserve(libraryRows.size());
    // Either a pace or a cut is enough to rewrite all rows of the lane, not just the changed ones.
    const bool asStored = lanePlan.pace().isNone() && lanePlan.cut().isEmpty();
    // Each set's distance and length as the lane runs it, by the set's place in the workout.
    QHash<int, std::pair<long long, long long>> setTotals;
    if (!asStored)
        for (const library::LanePlan::Row& r : lanePlan.rows()) {
            // A set not seen yet starts at zero for both totals. Two set passes of 4 x 100 on a
            // send-off of 90 add 800 and 720; a further row of 2 x 50 on 60 adds 200 and 240,
            // giving 1000 and 960.
            std::pair<long long, long long>& totals = setTotals[r.set];
            totals.first += r.setRepeats * r.repeats * r.distance;
            totals.second += r.setRepeats * r.repeats * r.sendOff;
        }
    for (qsizetype i = 0; i < libraryRows.size(); ++i) {
        if (!asStored) {
            // Plan row i belongs to library row i, as plan() keeps their order. The library's own
            // plan row is passed along so that a changed send-off can be told.
            const library::LanePlan::Row& row = lanePlan.rows().at(i);
            const auto [setDistance, setLength] = setTotals.value(row.set);
            takePlan(libraryRows[i].values, row, libraryRows.at(i).plan, setDistance, setLength);
        }
        rows.append(libraryRows.at(i).values);
    }

    // The rows go through TEMP, written anew; the lane file is then replaced by it whole, so that
    // it never holds half a workout.
    m_session.close(kTemp);
    const QString tempPath = m_session.tablePath(kTemp);
    store::Table& lane = LaneFiles::open(m_session, n, true);
    // Copied now, because the lane table is closed before the path is used.
    const QString lanePath = lane.path();
    // TEMP takes the lane file's own structure, so the file keeps its fields when TEMP replaces
    // it.
    lane.copyStructureTo(tempPath);
    store::Table& temp = m_session.GF(QStringLiteral("0"), kTemp, true);
    // With no rows TEMP stays empty, and copying it over the lane file below is what empties the
    // lane.
    if (!rows.isEmpty()) {
        // The rows are added as one unit of work. If one fails, they are rolled back, TEMP is
        // closed and the error goes on, with the lane file not yet changed.
        m_session.beginWork();
        try {
            for (const auto& values : rows) {
                QList<QPair<QString, QVariant>> present;
                for (const auto& v : values)
                    if (temp.fieldIndex(v.first) >= 0)
                        present.append(v);
                temp.appendRecord(present);
            }
            m_session.commitWork();
        } catch (...) {
            m_session.rollbackWork();
            m_session.close(kTemp);
            throw;
        }
    }
    // The lane's table is closed so that its file can be replaced; the lane reference must not be
    // used from here on. TEMP stays open, as it is the source of the copy.
    m_session.close(LaneFiles::area(n));
    try {
        temp.copyTo(lanePath);
    } catch (...) {
        m_session.close(kTemp);
        // The lane is opened again on failure as on success, so that its work area is not left
        // closed for the rest of the setup.
        LaneFiles::open(m_session, n, true);
        throw;
    }
    m_session.close(kTemp);
    LaneFiles::open(m_session, n, true);
    return true;
}

void ScoreboardSetup::close(bool runScreenFollows)
{
    // Closes all ten lane areas, matching what open() opened, whatever number of lanes is in use.
    for (int n = 1; n <= 10; ++n)
        m_session.close(LaneFiles::area(n));
    m_session.close(kTemp);
    // SET and WORKOUT stay open: the library screens that may be open beside this one read them.
    (void)runScreenFollows;
}

} // namespace vornella::run
