/*
 * Runs a workout's lanes, each from its own scratch table, and turns the coach's choices into
 * table rows and engine state. open() readies the tables, gives them to the engine, claims them in
 * the session, opens the board and starts the clock; close() takes this down again and also ends
 * an open() whose board failed. A lane is loaded either by chooseCategory() followed by
 * chooseSet(), which copies library rows, or by loadInterval(), which writes a single row. The box
 * setters edit the row found by currentRecord(), and a new ON time also reloads the lane. The lane
 * table, m_lnSet and the engine's lane_state describe the same lane, so a change to one usually
 * needs the others.
 */
#include "EzWorkout.h"

#include "board/Scoreboard.h"
#include "core/Dialogs.h"
#include "core/SysSettings.h"
#include "core/TimeFormat.h"
#include "core/TrainingLogOptions.h"
#include "library/Notation.h"
#include "library/StoredText.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "WorkLines.h"

#include <QFile>
#include <QFileInfo>

namespace vornella::run {

namespace {

// The widest values the lane table's fields hold.
constexpr long long largestReps = 999;       // INT_REP N(3)
constexpr long long largestDistance = 99999; // DIST N(5)
constexpr int strokeWidth = 15;              // STROKE C(15)

const QString notLoadedTitle = QStringLiteral("INTERVAL NOT LOADED");

// A whole number of at most `largest` typed in a box; blank reads as 0.
std::optional<long long> wholeNumber(const QString& text, long long largest)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Nine digits at most keep toLongLong() below from overflowing. The length counts leading
    // zeros too, so "0000000012" is refused although its value is 12.
    if (t.size() > 9)
        return std::nullopt;
    // QChar::isDigit() also accepts the digits of other scripts, so the code check narrows it to 0
    // to 9. A sign or a decimal point fails here as well, which is why the result is never
    // negative.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() >= 128)
            return std::nullopt;
    const long long value = t.toLongLong();
    if (value > largest)
        return std::nullopt;
    return value;
}

QString repsRefusal()
{
    // The limit comes from the constant that the check uses, so message and check cannot drift
    // apart.
    return QStringLiteral("THE REPETITIONS MUST BE A WHOLE NUMBER FROM 0 TO %1").arg(largestReps);
}
QString distanceRefusal()
{
    return QStringLiteral("THE DISTANCE MUST BE A WHOLE NUMBER FROM 0 TO %1").arg(largestDistance);
}
QString timeRefusal()
{
    return QStringLiteral(
        "THE TIME MUST BE GIVEN AS MINUTES AND SECONDS (130 OR 1:30), AT MOST 999999 SECONDS");
}

} // namespace

EzWorkout::EzWorkout(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                     core::Dialogs& dialogs, const RunClock& clock)
    : m_session(session), m_settings(settings), m_board(board), m_dialogs(dialogs),
      m_engine(settings, board, clock, RunRules::ezWorkout())
{}

QString EzWorkout::laneTableName(int lane)
{
    return QStringLiteral("LNSET%1").arg(lane);
}

int EzWorkout::laneArea(int lane)
{
    // Lane 3 gets area 13, for example, which keeps the lane tables apart from area 0, where SET
    // is opened.
    return 10 + lane;
}

store::Table* EzWorkout::laneTable(int lane) const
{
    // Null for a lane number out of range, and also for a good one before open() or after close(),
    // so callers test the pointer and not just the number.
    return valid(lane) ? m_tables.at(size_t(lane)) : nullptr;
}

QString EzWorkout::LN_SET(int lane, int column) const
{
    return valid(lane) && (column == 0 || column == 1) ? m_lnSet.at(size_t(lane)).at(size_t(column))
                                                       : QString();
}

EzWorkout::Opened EzWorkout::open()
{
    LaneState& st = m_engine.lane_state;
    // Starts from a fresh state so that nothing of an earlier opening stays. The number of lines
    // has to be set after this, or the reset would wipe it.
    st = LaneState();
    st.work_lines = workLines(m_settings);
    m_settings.sb = st.work_lines;
    st.set_stop = false;

    const QString templatePath = m_session.tablePath(QStringLiteral("LNSETXX"));
    for (int n = 1; n <= LaneState::lanes; ++n) {
        const QString path = m_session.tablePath(laneTableName(n));
        store::Table* table = nullptr;
        if (QFileInfo::exists(path)) {
            try {
                table = &m_session.GF(QString::number(laneArea(n)), laneTableName(n), true);
            } catch (const store::StoreError& e) {
                // A scratch table holds nothing worth keeping: one that cannot be read is made anew.
                if (e.code() != store::StoreError::NotATable && e.code() != store::StoreError::CorruptTable &&
                    e.code() != store::StoreError::DamagedValue && e.code() != store::StoreError::CorruptMemo)
                    throw;
                // The table pointer is still null here because GF() threw before the assignment,
                // so the block below makes the file again.
                QFile::remove(path);
            }
        }
        if (table == nullptr) {
            // A new lane table takes its structure from the LNSETXX file when there is one, and
            // otherwise from the schema built into the program.
            if (QFileInfo::exists(templatePath))
                store::Table::open(templatePath, store::Table::Access::ReadOnly)->copyStructureTo(path);
            else
                store::Table::create(path, store::Schema::lnsetxxTable());
            table = &m_session.GF(QString::number(laneArea(n)), laneTableName(n), true);
        }
        // Emptied whole, so that the table does not grow with every opening.
        table->zap();
        // The blank record gives the boxes a row to write into before anything is loaded; in an
        // empty table currentRecord() would find none.
        table->append();
        m_tables.at(size_t(n)) = table;
        m_engine.setLaneFile(n, table);
        st.INT[n] = 0;
        st.LN_STATUS[n] = LaneStatus::STOP;
        m_lnSet.at(size_t(n)) = {};
    }

    m_categories.clear();
    store::Table& set = m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), false);
    set.clearFilter();
    // The list depends on this order to give one row for each category, since the loop itself
    // drops no duplicates.
    set.setOrder(QStringLiteral("uniqcat"));
    for (set.goTop(); !set.eof(); set.skip())
        m_categories.append({set.text(QStringLiteral("CATEGORY")).trimmed(), set.recno()});

    // Set before the board is tried: close() returns at once while this is false, so a failed port
    // would otherwise leave the tables open and the claim standing.
    m_open = true;
    // The lanes run on their tables and choose from SET while the screen is open: another screen's
    // exit leaves them open and SET unpacked.
    QStringList held{QStringLiteral("SET")};
    for (int n = 1; n <= LaneState::lanes; ++n)
        held << laneTableName(n);
    m_session.claim(this, held);
    if (!m_board.TIMRINIT()) {
        close();
        return Opened::PortFailed;
    }
    m_board.SBCLR(board::Scoreboard::wholeBoard);
    // Made only once the board is open. With recording off the pointer stays null, which
    // rowEdited() allows for.
    if (core::TrainingLogOptions::load(m_settings.main_dir).record)
        m_recorder = std::make_unique<TrainingLogRecorder>(m_session, m_engine, QStringLiteral("EZ"));
    m_engine.startClock();
    for (int n = 1; n <= st.work_lines; ++n)
        clearLaneState(n);
    return Opened::Running;
}

void EzWorkout::close()
{
    // Makes a second call do nothing, for example when the owner closes the screen after open()
    // has already failed and cleaned up.
    if (!m_open)
        return;
    m_open = false;
    // What the lanes swam goes into the log before their tables close.
    m_recorder.reset();
    if (m_board.timer_ok()) {
        m_board.SBCLR(board::Scoreboard::wholeBoard);
        m_board.close_port();
    }
    // The engine and m_tables let go of each table before the session closes its area, so neither
    // is left pointing at a closed one.
    for (int n = 1; n <= LaneState::lanes; ++n) {
        m_engine.setLaneFile(n, nullptr);
        m_tables.at(size_t(n)) = nullptr;
        m_session.close(laneArea(n));
    }
    m_session.release(this);
}

void EzWorkout::rowEdited(int lane)
{
    if (m_recorder)
        m_recorder->rowEdited(lane);
}

bool EzWorkout::refuse(const QString& text)
{
    // The result is always false, so that a setter can show the message and report failure in one
    // return statement.
    m_dialogs.refuse(text, notLoadedTitle);
    return false;
}

QList<EzWorkout::Entry> EzWorkout::chooseCategory(int lane, const QString& category)
{
    QList<Entry> sets;
    if (!valid(lane))
        return sets;
    // The lane runs on with the set it holds until a set of the category is chosen.
    m_lnSet.at(size_t(lane)).at(0) = category.trimmed();
    store::Table& set = m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), false);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const QString wanted = category.trimmed();
    const int categoryField = set.field(QStringLiteral("CATEGORY"));
    // The filter stays on SET after this method returns, until the next clearFilter(), so it
    // captures its values by copy and not by reference.
    set.setFilter([categoryField, wanted](const store::Table& t, qint64 recno) {
        return t.value(recno, categoryField).toString().trimmed() == wanted;
    });
    QString last;
    bool first = true;
    for (set.goTop(); !set.eof(); set.skip()) {
        const QString name = set.text(QStringLiteral("NAME")).trimmed();
        // Only neighbouring rows are compared, so the order must keep rows of one name together.
        // Rows named A, A, B give two entries, each with the record number of its first row. The
        // `first` flag lets a blank name through at the start, which would otherwise equal the
        // empty `last`.
        if (!first && name == last)
            continue;
        first = false;
        last = name;
        sets.append({name, set.recno()});
    }
    return sets;
}

bool EzWorkout::chooseSet(int lane, const QString& setName)
{
    store::Table* lt = laneTable(lane);
    if (lt == nullptr)
        return false;
    // The set is looked up under the category last given to chooseCategory() for this lane, so
    // that call has to come first.
    const QString category = m_lnSet.at(size_t(lane)).at(0);
    const QString wanted = setName.trimmed();
    store::Table& set = m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), false);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const int categoryField = set.field(QStringLiteral("CATEGORY"));
    const int nameField = set.field(QStringLiteral("NAME"));
    set.setFilter([categoryField, nameField, category, wanted](const store::Table& t, qint64 recno) {
        return t.value(recno, categoryField).toString().trimmed() == category &&
               t.value(recno, nameField).toString().trimmed() == wanted;
    });
    // The rows are gathered in memory before the lane is touched, so a name without rows leaves
    // the lane as it was.
    QList<QList<QPair<QString, QVariant>>> rows;
    int number = 0;
    for (set.goTop(); !set.eof(); set.skip()) {
        QList<QPair<QString, QVariant>> values;
        for (const char* f : {"CATEGORY", "NAME", "STROKE", "DIST", "TIME", "INT_REP", "SET_REP", "COUNT"})
            values.append({QString::fromLatin1(f), set.value(set.field(QString::fromLatin1(f)))});
        // Intervals are numbered afresh from 1 in the order they are read, so a set of three rows
        // gets 1, 2 and 3.
        values.append({QStringLiteral("INT_NUM"), double(++number)});
        rows.append(values);
    }
    if (rows.isEmpty())
        return false;
    m_lnSet.at(size_t(lane)).at(1) = wanted;
    // A lane holds one set at a time.
    m_session.inOneUnit([&] {
        for (lt->goTop(); !lt->eof(); lt->skip())
            lt->deleteRecord();
        for (const auto& values : rows)
            lt->appendRecord(values);
    });
    LaneState& st = m_engine.lane_state;
    st.INT[lane] = 1;
    st.HOLD[lane] = false;
    st.LN_STATUS[lane] = LaneStatus::STOP;
    st.LN_CNT[lane] = false;
    m_engine.NEW_SET(true, lane);
    // Puts the table back on the set's first interval, which is the row the boxes then show and
    // edit.
    m_engine.laneFile(lane).goFirst();
    return true;
}

store::Table* EzWorkout::currentRecord(int lane)
{
    store::Table* lt = laneTable(lane);
    if (lt == nullptr)
        return nullptr;
    // A finished set has run past its last interval: the boxes show the interval it ended on, and
    // what is typed there goes into that one.
    if (lt->eof()) {
        LaneFile& file = m_engine.laneFile(lane);
        const qint64 shown = m_engine.loadedRow(lane);
        // The loaded row is tried first, if there is one. When it is 0 or can no longer be
        // reached, the first row serves instead, and only when that fails too is there no record.
        if (!(shown != 0 && file.go(shown)) && !file.goFirst())
            return nullptr;
    }
    return lt->eof() ? nullptr : lt;
}

bool EzWorkout::setDistance(int lane, const QString& text)
{
    store::Table* lt = currentRecord(lane);
    if (lt == nullptr)
        return false;
    const std::optional<long long> distance = wholeNumber(text, largestDistance);
    if (!distance)
        return refuse(distanceRefusal());
    // A blank box has been read as 0 and is stored as 0. Only the row changes here; the lane is
    // not reloaded.
    lt->replace(QStringLiteral("DIST"), double(*distance));
    rowEdited(lane);
    return true;
}

bool EzWorkout::setStroke(int lane, const QString& text)
{
    store::Table* lt = currentRecord(lane);
    if (lt == nullptr)
        return false;
    // Cut to the field's width before the check, so that the check judges exactly the text that
    // would be stored.
    const QString stroke = text.trimmed().toUpper().left(strokeWidth);
    // What the lane file would hold otherwise than as typed, or send to the board as a control
    // byte, is refused.
    if (const QString why = library::StoredText::refusal(QStringLiteral("the stroke"), stroke, *lt);
        !why.isEmpty())
        return refuse(why.toUpper() + QLatin1Char('.'));
    lt->replace(QStringLiteral("STROKE"), stroke);
    rowEdited(lane);
    return true;
}

bool EzWorkout::setRepetitions(int lane, const QString& text)
{
    store::Table* lt = currentRecord(lane);
    if (lt == nullptr)
        return false;
    const std::optional<long long> reps = wholeNumber(text, largestReps);
    if (!reps)
        return refuse(repsRefusal());
    m_session.inOneUnit([&] {
        lt->replace(QStringLiteral("INT_REP"), double(*reps));
        lt->replace(QStringLiteral("SET_REP"), 1.0);
        lt->replace(QStringLiteral("INT_NUM"), 1.0);
    });
    // The engine's count is renewed along with the row, so the repetitions start again in full:
    // typing 8 sets both numbers to 8 and builds the text from 8 and 8.
    m_engine.lane_state.INT_REP[lane] = {*reps, *reps, LaneState::countText(*reps, *reps)};
    rowEdited(lane);
    return true;
}

bool EzWorkout::leaveOnBox(int lane, const QString& text)
{
    store::Table* lt = currentRecord(lane);
    if (lt == nullptr)
        return false;
    // The time is read before the question is put, so a bad entry is refused without asking for a
    // direction.
    const std::optional<long long> seconds = LaneRunEngine::readSendOff(text);
    if (!seconds)
        return refuse(timeRefusal());
    // Any answer other than Yes counts down.
    const bool up =
        m_dialogs.ask({QStringLiteral("DO YOU WANT TO COUNT UP?"), QStringLiteral("SET COUNT DIRECTION"),
                       core::Dialogs::Icon::Question, core::Dialogs::Buttons::YesNo,
                       core::Dialogs::Answer::No}) == core::Dialogs::Answer::Yes;
    storeOnBox(lane, *seconds, up);
    return true;
}

bool EzWorkout::retimeLane(int lane, long long seconds)
{
    // currentRecord() is called for its effect as well as its result: it moves a finished lane
    // back onto a real row, which the reading of countsUp and storeOnBox() both rely on. A refusal
    // here shows no message.
    if (seconds < 0 || seconds > 999999 || currentRecord(lane) == nullptr)
        return false;
    storeOnBox(lane, seconds, m_engine.laneFile(lane).row().countsUp);
    return true;
}

void EzWorkout::storeOnBox(int lane, long long seconds, bool up)
{
    store::Table* lt = laneTable(lane);
    // The caller must have had a record from currentRecord() just before; neither the table
    // pointer nor its position is checked here.
    const qint64 current = lt->recno();
    m_session.inOneUnit([&] {
        // The direction has to be written before goFirst() moves the table. With the lane on row 3
        // and 90 seconds given, row 3 gets the direction and row 1 gets the 90.
        lt->replace(QStringLiteral("COUNT"), up ? QStringLiteral("U") : QStringLiteral("D"));
        LaneFile& file = m_engine.laneFile(lane);
        file.goFirst();
        lt->replace(QStringLiteral("TIME"), double(seconds));
    });
    // Returns to the row the lane was on before the reload, undoing the move made for the time.
    lt->go(current);
    loadFromFirstRecord(lane);
}

bool EzWorkout::loadInterval(int lane, const Interval& interval)
{
    store::Table* lt = laneTable(lane);
    if (lt == nullptr)
        return false;
    if (interval.reps < 0 || interval.reps > largestReps)
        return refuse(repsRefusal());
    if (interval.distance < 0 || interval.distance > largestDistance)
        return refuse(distanceRefusal());
    if (interval.seconds < 0 || interval.seconds > 999999)
        return refuse(timeRefusal());
    const QString stroke = interval.stroke.trimmed().toUpper().left(strokeWidth);
    if (const QString why = library::StoredText::refusal(QStringLiteral("the stroke"), stroke, *lt);
        !why.isEmpty())
        return refuse(why.toUpper() + QLatin1Char('.'));
    // A typed interval belongs to no category or set, so both names are dropped, but only once
    // every value has passed.
    m_lnSet.at(size_t(lane)) = {};
    m_session.inOneUnit([&] {
        for (lt->goTop(); !lt->eof(); lt->skip())
            lt->deleteRecord();
        lt->appendRecord(
            {{QStringLiteral("STROKE"), stroke},
             {QStringLiteral("DIST"), double(interval.distance)},
             {QStringLiteral("TIME"), double(interval.seconds)},
             {QStringLiteral("INT_REP"), double(interval.reps)},
             {QStringLiteral("SET_REP"), 1.0},
             {QStringLiteral("COUNT"), interval.countsUp ? QStringLiteral("U") : QStringLiteral("D")},
             {QStringLiteral("INT_NUM"), 1.0}});
    });
    // A new interval replaces what the lane held, as a new set does: stopped at its start, waiting
    // for the lane button.
    LaneState& st = m_engine.lane_state;
    st.LN_STATUS[lane] = LaneStatus::STOP;
    st.LN_CNT[lane] = false;
    loadFromFirstRecord(lane);
    return true;
}

void EzWorkout::loadFromFirstRecord(int lane)
{
    LaneState& st = m_engine.lane_state;
    st.ACTIVE[lane] = true;
    // A held lane is released into STOP and so waits to be started again. A lane not on hold keeps
    // its status, so a running one is not stopped here.
    if (st.HOLD[lane]) {
        st.HOLD[lane] = false;
        st.LN_STATUS[lane] = LaneStatus::STOP;
    }
    m_engine.loadAnotherRow(lane, true);
}

std::optional<EzWorkout::Interval> EzWorkout::readInterval(QStringView text, QString* why)
{
    // The reason is optional: a caller that passes no pointer still gets the empty result.
    auto fail = [why](const QString& reason) -> std::optional<Interval> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const library::Notation::Set typed = library::Notation::read(text);
    if (!typed.ok())
        return fail(typed.errorTexts().join(QLatin1Char('\n')));
    if (typed.rows.isEmpty())
        return fail(QStringLiteral("an interval, for example 4 x 100 FREE @ 1:30"));
    // A lane typed in holds one record, and an ad-hoc lane ends when that record's repetitions are
    // swum: a longer set is chosen from the library.
    if (typed.rows.size() > 1 || typed.setRepeats != 1)
        return fail(QStringLiteral("one interval for a lane; a set of more is chosen from the library"));
    const library::IntervalRow& row = typed.rows.first();
    // On its own a PAUSE would hold the lane for ever: it only waits between a set's intervals.
    if (row.isPause())
        return fail(QStringLiteral("an interval or a rest; a PAUSE only waits between a set's intervals"));
    Interval interval;
    interval.reps = row.repeats();
    interval.distance = row.distance();
    interval.stroke = row.stroke();
    interval.seconds = row.seconds();
    // The notation row tells whether it counts down while Interval keeps the opposite, hence the
    // negation.
    interval.countsUp = !row.countsDown();
    return interval;
}

void EzWorkout::chooseInterval(int lane, qint64 recno)
{
    // As on the run screen: the interval starts again with its full repetitions, a running lane
    // runs on, a finished one waits in STOP for its lane button and START ALL, and a lane on hold
    // stays off the board until it is released.
    if (valid(lane))
        m_engine.pickInterval(lane, recno);
}

void EzWorkout::emptyLane(int lane)
{
    store::Table* lt = laneTable(lane);
    if (lt == nullptr)
        return;
    // The blank record goes in within the same unit as the deletions, so the boxes again have a
    // row to write into. The board is left to the callers, which blank one line or all of it.
    m_session.inOneUnit([&] {
        for (lt->goTop(); !lt->eof(); lt->skip())
            lt->deleteRecord();
        lt->append();
    });
    clearLaneState(lane);
}

void EzWorkout::clearLaneState(int lane)
{
    LaneState& st = m_engine.lane_state;
    // 0 stands for no interval loaded, where chooseSet() sets 1. Only the state in memory is reset
    // here; the lane's table is left alone.
    st.INT[lane] = 0;
    st.ACTIVE[lane] = false;
    st.HOLD[lane] = false;
    st.LN_CNT[lane] = false;
    st.LN_STATUS[lane] = LaneStatus::STOP;
    st.SET_REP[lane] = {};
    st.INT_REP[lane] = {};
    st.LN_TIME[lane] = {};
    st.TIME[lane] = QStringLiteral("00:00");
    st.SET[lane].clear();
    m_lnSet.at(size_t(lane)) = {};
}

bool EzWorkout::clearLane(int lane)
{
    // Checked before the question, so the coach is not asked about a lane that has no table.
    if (!valid(lane) || laneTable(lane) == nullptr)
        return false;
    if (m_dialogs.ask({QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR THIS LANE?"),
                       QStringLiteral("CLEAR LANE"), core::Dialogs::Icon::Question,
                       core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No}) !=
        core::Dialogs::Answer::Yes)
        return false;
    emptyLane(lane);
    // The line the lane's frames went to (line 0 for the single lane under a scroll line).
    m_board.SBCLR(m_board.protocol().laneLine(m_settings, lane));
    return true;
}

bool EzWorkout::clearAll()
{
    if (m_dialogs.ask({QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR ALL LANES?"),
                       QStringLiteral("CLEAR LANE"), core::Dialogs::Icon::Question,
                       core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No}) !=
        core::Dialogs::Answer::Yes)
        return false;
    // One question covers all the shown lanes, which is why this calls emptyLane() and not
    // clearLane(), and the board is cleared once after the loop.
    for (int n = 1; n <= work_lines(); ++n)
        emptyLane(n);
    m_board.SBCLR(board::Scoreboard::wholeBoard);
    return true;
}

} // namespace vornella::run
