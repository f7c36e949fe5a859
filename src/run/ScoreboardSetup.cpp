/*
 * Turns the workout named for each lane into the lane file that a run reads. The names live in
 * m_lanes: open() takes them from the files, setLane() and checkLane() change them in memory, and
 * build() writes the files from them. open() comes first because it also sets m_workLines, the
 * bound of build() and clearAll(); while that is 0 both loops do nothing. Each file is built by
 * collecting rows from WORKOUT and SET, writing them to TEMP and copying TEMP over the lane file.
 */
#include "ScoreboardSetup.h"

#include "core/Dialogs.h"
#include "LaneFile.h"
#include "LaneFiles.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/Table.h"
#include "WorkLines.h"

#include <QFile>
#include <QVariant>

namespace vornella::run {

namespace {

const QString kTemp = QStringLiteral("TEMP");

bool validLane(int n)
{
    return n >= 1 && n <= 10;
}

} // namespace

ScoreboardSetup::ScoreboardSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs)
    : m_session(session), m_settings(settings), m_dialogs(dialogs)
{}

void ScoreboardSetup::open()
{
    // All ten lanes are opened, even those beyond m_workLines, and close() closes the same ten.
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
}

QString ScoreboardSetup::lane(int n) const
{
    return validLane(n) ? m_lanes.at(size_t(n)) : QString();
}

void ScoreboardSetup::setLane(int n, const QString& workout)
{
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
    work->clearFilter();
    work->setOrder(QStringLiteral("uniqwork"));
    // The loop drops no repeats itself: a workout has a record for each of its sets, so listing a
    // name once rests on the uniqwork order.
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
    // The exact setting belongs to the table and outlasts this call, so it is put back for whoever
    // uses WORKOUT next. The comparison after the seek accepts only a record whose name equals the
    // wanted one in full.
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
    const QString name = m_lanes.at(size_t(n)).trimmed();
    // An empty lane is a valid choice, and a lane number outside 1-10 has nothing to refuse, so
    // both count as passed.
    if (name.isEmpty() || workoutExists(name))
        return true;
    m_dialogs.refuse(
        QStringLiteral("THE WORKOUT IN LANE %1 DOES NOT EXIST, PLEASE CHOOSE A WORKOUT FROM THE LIST.")
            .arg(n),
        QStringLiteral("WORKOUT DOES NOT EXIST"));
    m_lanes.at(size_t(n)).clear();
    return false;
}

bool ScoreboardSetup::clearAll()
{
    const auto answer = m_dialogs.ask(
        {QStringLiteral("THIS WILL CLEAR ALL DATA FROM THE SCOREBOARD, ARE YOU SURE YOU WANT TO DO THIS?"),
         QStringLiteral("CLEAR ALL"), core::Dialogs::Icon::Stop, core::Dialogs::Buttons::YesNo,
         core::Dialogs::Answer::No});
    if (answer != core::Dialogs::Answer::Yes)
        return false;
    // Emptying needs no build(): the files are zapped here, and clearing the names keeps a later
    // build() from filling them again.
    for (int n = 1; n <= m_workLines; ++n) {
        LaneFiles::open(m_session, n, true).zap();
        m_lanes.at(size_t(n)).clear();
    }
    LANEX = 1;
    return true;
}

void ScoreboardSetup::build()
{
    for (int n = 1; n <= m_workLines; ++n)
        buildLane(n);
}

void ScoreboardSetup::buildLane(int n)
{
    if (!validLane(n))
        return;
    const QString workout = m_lanes.at(size_t(n)).trimmed();
    // The trimmed name is kept, so the lane shows the same text that is looked up and written to
    // its rows.
    m_lanes.at(size_t(n)) = workout;

    // The rows of every set of the workout, in the workout's order; a set's rows in their own order,
    // whatever category holds them.
    QList<QList<QPair<QString, QVariant>>> rows;
    if (!workout.isEmpty()) {
        store::Table& work = m_session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
        store::Table& set = m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        work.clearFilter();
        set.clearFilter();
        work.setOrder(QStringLiteral("workout"));
        set.setOrder(QStringLiteral("setname"));
        // The set names are gathered before SET is read, in WORKOUT order; a set listed twice
        // appears twice here and gives its rows twice.
        QStringList sets;
        if (work.seek(workout))
            for (; !work.eof() && work.text(QStringLiteral("NAME")) == workout; work.skip())
                sets.append(work.text(QStringLiteral("SET")));
        const QList<store::Field> setFields = set.fields();
        QString previous;
        long long setNum = 0, intNum = 0;
        for (const QString& setName : sets) {
            // A blank or unknown set name adds no rows and uses up no set number, so the numbering
            // has no gaps.
            if (setName.isEmpty() || !set.seek(setName))
                continue;
            for (; !set.eof() && set.text(QStringLiteral("NAME")) == setName; set.skip()) {
                QList<QPair<QString, QVariant>> values;
                for (int i = 0; i < setFields.size(); ++i)
                    if (!setFields.at(i).hidden())
                        values.append({setFields.at(i).name, set.value(i)});
                // A new set number starts when the name differs from that of the row before. Sets
                // A (two rows) and B (one row) are numbered 1/1, 1/2, 2/1. A listed twice running
                // stays one set, 1/1 to 1/4, while A, B, A gives sets 1, 2 and 3.
                if (rows.isEmpty() || setName != previous) {
                    ++setNum;
                    intNum = 0;
                }
                previous = setName;
                ++intNum;
                values.append({QStringLiteral("WORKOUT"), workout});
                values.append({QStringLiteral("SET_NUM"), double(setNum)});
                values.append({QStringLiteral("INT_NUM"), double(intNum)});
                rows.append(values);
            }
        }
    }

    // The rows go through TEMP, written anew; the lane file is then replaced by it whole, so that
    // it never holds half a workout.
    m_session.close(kTemp);
    const QString tempPath = m_session.tablePath(kTemp);
    store::Table& lane = LaneFiles::open(m_session, n, true);
    // The path is copied out now because the lane table is closed before the path is needed.
    const QString lanePath = lane.path();
    // TEMP takes its columns from the lane file, not from SET. The fieldIndex test below therefore
    // drops any SET column the lane file lacks.
    lane.copyStructureTo(tempPath);
    store::Table& temp = m_session.GF(QStringLiteral("0"), kTemp, true);
    if (!rows.isEmpty()) {
        // The rows go in as one unit of work. If one fails, all are rolled back and the error goes
        // on to the caller, with the lane file not yet touched.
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
    // The lane file must be closed before TEMP is copied over its path. With no rows TEMP is
    // empty, and the copy empties the lane too.
    m_session.close(LaneFiles::area(n));
    try {
        temp.copyTo(lanePath);
    } catch (...) {
        m_session.close(kTemp);
        // Even after a failed copy the lane is opened again, so its work area is in use as open()
        // left it when the error reaches the caller.
        LaneFiles::open(m_session, n, true);
        throw;
    }
    m_session.close(kTemp);
    LaneFiles::open(m_session, n, true);
}

void ScoreboardSetup::close(bool runScreenFollows)
{
    for (int n = 1; n <= 10; ++n)
        m_session.close(LaneFiles::area(n));
    m_session.close(kTemp);
    // SET and WORKOUT stay open: the library screens that may be open beside this one read them.
    (void)runScreenFollows;
}

} // namespace vornella::run
