/*
 * Checks the workout library and the print cursor built from it against a sample library that is
 * opened afresh for each test. Tests change the data through m_library, then read it back through
 * the library or straight from the tables, which shows what was really stored. Building a workout
 * takes addPlaceholder and then saveNew with the record number it returned, editing takes one
 * saveEdit, and leave packs deleted rows away. The printing tests hand the same workout and set
 * tables to prntwork and examine the rows and end time it returns. Filters and the current record
 * belong to these shared tables, so code that needs every row clears the filter first.
 */
#include "library/WorkoutLibrary.h"
#include "library/WorkoutPrint.h"
#include "library/WorkoutTotals.h"
#include "SampleLibraryFixture.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;
using library::WorkoutLibrary;
using library::WorkoutPrint;
using library::WorkoutRow;

namespace {

// One set row: category, name, set_rep, int_rep, dist, stroke, disp_time, time, set_dist, set_length.
void addSetRow(store::Table& set, const QString& category, const QString& name, int setRep, int intRep,
               int dist, const QString& stroke, const QString& display, int seconds, int setDist,
               int setLength)
{
    // The caller passes SET_DIST and SET_LENGTH ready made and nothing here derives them from the
    // repeats, so a test can store any combination, even one that does not add up.
    set.appendRecord({{"CATEGORY", category},
                      {"NAME", name},
                      {"SET_REP", setRep},
                      {"INT_REP", intRep},
                      {"DIST", dist},
                      {"STROKE", stroke},
                      {"DISP_TIME", display},
                      {"TIME", seconds},
                      {"COUNT", "D"},
                      {"SET_DIST", setDist},
                      {"SET_LENGTH", setLength},
                      {"D_SETLEN", "x"}});
}

} // namespace

// The fixture base supplies m_library, m_dir and workoutRowsOf. The latter gives one list per
// stored row: set name, set distance, set length, then the distance and length of the whole
// workout, which is why tests read the totals at indexes 3 and 4. It also counts a placeholder
// row, which read leaves out.
class TestWorkoutLibrary : public QObject, private SampleLibraryFixture<WorkoutLibrary>
{
    Q_OBJECT

    qint64 setRowCount()
    {
        // A filter left by an earlier call would hide rows from the count, so filter and order are
        // both reset first. The table stays unfiltered and at its end afterwards.
        store::Table& s = m_library->setTable();
        s.clearFilter();
        s.setOrder(QString());
        qint64 n = 0;
        for (s.goTop(); !s.eof(); s.skip())
            ++n;
        return n;
    }

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so record counts
    // such as 12 hold whatever the other tests delete or add.
    void init() { openSample(); }
    void cleanup() { closeSample(); }

    // The sample has four rows for each of its three workouts, so a list of three names also shows
    // that repeated names are folded into one.
    void bldworkListsEachWorkoutOnceAscending()
    {
        QCOMPARE(m_library->names(), (QStringList{"FRIDAY SPEED", "MONDAY AEROBIC", "WEDNESDAY PYRAMID"}));
    }

    void chooserShowsRowsAndTotals()
    {
        const auto w = m_library->read("MONDAY AEROBIC");
        QVERIFY(w.exists());
        QCOMPARE(w.rows.size(), 4);
        QCOMPARE(w.rows.first().set, QString("EASY 400"));
        QCOMPARE(w.rows.first().id, 1);
        const auto totals = library::WorkoutTotals::lencalc(w.rows);
        QCOMPARE(totals.distance, w.distance);
        QCOMPARE(totals.seconds, w.seconds);
        QCOMPARE(w.rows.first().distanceCell().size(), 10);
        // The table is left filtered to the workout for the screens that share it.
        store::Table& t = m_library->workoutTable();
        // No filter is set here on purpose of the count: the sample table has 12 rows, and seeing
        // 4 means that read left its own filter in place.
        qint64 n = 0;
        for (t.goTop(); !t.eof(); t.skip())
            ++n;
        QCOMPARE(n, 4);
    }

    // WorkoutRow already holds the distance and time of the whole set, so the totals are plain
    // sums: 1000 + 1000 + 250 = 2250, and 900 + 900 + 61 = 1861 seconds, which is 31:01. The texts
    // are right-aligned, six characters wide for the distance and eight for the time.
    void lencalcDoesNotApplySetRepeatsAgain()
    {
        const QList<WorkoutRow> rows{{1, "A", 1000, 900}, {2, "A", 1000, 900}, {3, "B", 250, 61}};
        const auto t = library::WorkoutTotals::lencalc(rows);
        QCOMPARE(t.distance, 2250);
        QCOMPARE(t.seconds, 1861);
        QCOMPARE(t.yardsText(), QString("  2250"));
        QCOMPARE(t.timeText(), QString("   31:01"));
    }

    // Qt Test pairs this table with nameCheck by its name. The column own is the present name of
    // the workout being edited, or empty for a new one. The rows pin down that outer blanks are
    // dropped, that case matters, and that a whole name has to match before it counts as used.
    void nameCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("result");
        QTest::newRow("blank") << "   "
                               << "" << int(WorkoutLibrary::NameCheck::Blank);
        QTest::newRow("used") << "MONDAY AEROBIC"
                              << "" << int(WorkoutLibrary::NameCheck::Used);
        QTest::newRow("used with blanks") << " MONDAY AEROBIC  "
                                          << "" << int(WorkoutLibrary::NameCheck::Used);
        QTest::newRow("case counts") << "monday aerobic"
                                     << "" << int(WorkoutLibrary::NameCheck::Accepted);
        QTest::newRow("prefix is no clash") << "MONDAY"
                                            << "" << int(WorkoutLibrary::NameCheck::Accepted);
        QTest::newRow("own name") << "MONDAY AEROBIC"
                                  << "MONDAY AEROBIC" << int(WorkoutLibrary::NameCheck::Accepted);
        QTest::newRow("other's name while editing")
            << "FRIDAY SPEED"
            << "MONDAY AEROBIC" << int(WorkoutLibrary::NameCheck::Used);
    }

    void nameCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, own);
        QFETCH(int, result);
        QCOMPARE(int(m_library->checkName(typed, own).result), result);
    }

    // A placeholder makes the name appear in names at once, yet read reports no rows for it.
    // Saving two rows of 200 in 240 seconds puts the totals 400 and 480 on both of them.
    void buildingWritesIntoThePlaceholder()
    {
        const qint64 placeholder = m_library->addPlaceholder("TUESDAY");
        QVERIFY(m_library->names().contains("TUESDAY"));
        QVERIFY(m_library->read("TUESDAY").rows.isEmpty());
        const QList<WorkoutRow> rows{{1, "EASY 200", 200, 240}, {2, "EASY 200", 200, 240}};
        QCOMPARE(m_library->saveNew("TUESDAY", placeholder, rows), WorkoutLibrary::SaveResult::Saved);
        const auto stored = workoutRowsOf("TUESDAY");
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0), (QList<QVariant>{"EASY 200", 200.0, 240.0, 400.0, 480.0}));
        QCOMPARE(stored.at(1), (QList<QVariant>{"EASY 200", 200.0, 240.0, 400.0, 480.0}));
        store::Table& w = m_library->workoutTable();
        // Going to the record number from addPlaceholder finds the first set there, so saveNew
        // filled that record instead of adding a second one beside it.
        w.go(placeholder);
        QCOMPARE(w.text("SET"), QString("EASY 200"));
    }

    // A re-index while the workout is built packs the table: the placeholder's record moves.
    void buildingFindsThePlaceholderARepackMoved()
    {
        // The placeholder is record 13, after the 12 sample rows. Packing away the four rows of
        // MONDAY AEROBIC makes it record 9, so the number kept here no longer points at it and
        // saveNew has to find the row by other means.
        const qint64 placeholder = m_library->addPlaceholder("TUESDAY");
        m_library->remove("MONDAY AEROBIC");
        m_library->workoutTable().pack();
        const QList<WorkoutRow> rows{{1, "EASY 200", 200, 240}, {2, "KICK 4X100", 400, 480}};
        QCOMPARE(m_library->saveNew("TUESDAY", placeholder, rows), WorkoutLibrary::SaveResult::Saved);
        const auto stored = m_library->read("TUESDAY");
        QCOMPARE(stored.rows.size(), 2);
        QCOMPARE(stored.rows.at(0).set, QString("EASY 200"));
        QCOMPARE(stored.rows.at(1).set, QString("KICK 4X100"));
        // This count would be 3 if the placeholder had been left behind, while the rows from read
        // would not show it.
        QCOMPARE(workoutRowsOf("TUESDAY").size(), 2);
    }

    // Another screen deleted a set after it was picked into the workout: storing the workout would
    // leave it naming nothing, so neither a new workout nor an edit is written.
    void aSetDeletedMeanwhileIsRefusedAndNothingIsWritten()
    {
        const qint64 placeholder = m_library->addPlaceholder("TUESDAY");
        store::Table& set = m_library->setTable();
        set.clearFilter();
        // The loop runs to the end instead of stopping at the first match, because a set can have
        // several rows and one remaining row would keep its name in the library.
        for (set.goTop(); !set.eof(); set.skip())
            if (set.text("NAME").trimmed() == QLatin1String("KICK 4X100"))
                set.deleteRecord();
        const QList<WorkoutRow> rows{{1, "EASY 200", 200, 240}, {2, "KICK 4X100", 400, 480}};
        // EASY 200 is still stored, so only the deleted name is reported.
        QCOMPARE(m_library->missingSets(rows), QStringList{"KICK 4X100"});
        QCOMPARE(m_library->saveNew("TUESDAY", placeholder, rows), WorkoutLibrary::SaveResult::SetGone);
        QCOMPARE(m_library->read("TUESDAY").rows.size(), 0);
        const auto before = workoutRowsOf("FRIDAY SPEED");
        // The workout keeps its own name here, so a name clash cannot be the cause of the refusal.
        // The rows saved beforehand are compared in full, which would also reveal a partial write.
        QCOMPARE(m_library->saveEdit("FRIDAY SPEED", "FRIDAY SPEED", rows),
                 WorkoutLibrary::SaveResult::SetGone);
        QCOMPARE(workoutRowsOf("FRIDAY SPEED"), before);
    }

    // An empty saveNew returns NoRows and leaves the placeholder as the one row of its name, so
    // building can go on. It is leave that removes it and brings the table from 13 records back to
    // 12.
    void acceptWithNoSetsWritesNothingAndExitRemovesThePlaceholder()
    {
        const qint64 placeholder = m_library->addPlaceholder("EMPTY ONE");
        QCOMPARE(m_library->saveNew("EMPTY ONE", placeholder, {}), WorkoutLibrary::SaveResult::NoRows);
        QCOMPARE(workoutRowsOf("EMPTY ONE").size(), 1);
        QVERIFY(m_library->names().contains("EMPTY ONE"));
        m_library->leave();
        QVERIFY(!m_library->names().contains("EMPTY ONE"));
        QCOMPARE(m_library->workoutTable().recordCount(), 12);
    }

    // The placeholder is dropped by name, so the record number returned by addPlaceholder is not
    // needed here.
    void cancelWhileBuildingDropsThePlaceholder()
    {
        m_library->addPlaceholder("GONE");
        m_library->dropPlaceholder("GONE");
        QVERIFY(!m_library->names().contains("GONE"));
    }

    // Dropping one of four rows and renaming go through a single saveEdit. The old name must
    // vanish, and the three remaining rows must all carry totals worked out from the shortened
    // list, not those of the four-row workout.
    void editRenamesInOneUnit()
    {
        auto w = m_library->read("MONDAY AEROBIC");
        w.rows.removeAt(1);
        QCOMPARE(m_library->saveEdit("MONDAY AEROBIC", "MONDAY EASY", w.rows),
                 WorkoutLibrary::SaveResult::Saved);
        QVERIFY(!m_library->names().contains("MONDAY AEROBIC"));
        const auto stored = workoutRowsOf("MONDAY EASY");
        QCOMPARE(stored.size(), 3);
        const auto totals = library::WorkoutTotals::lencalc(w.rows);
        for (const auto& row : stored) {
            QCOMPARE(row.at(3).toLongLong(), totals.distance);
            QCOMPARE(row.at(4).toLongLong(), totals.seconds);
        }
    }

    // Both workouts are counted afterwards, since a refused rename must neither delete rows under
    // the old name nor add any under the name already in use.
    void editRefusesAnotherWorkoutsName()
    {
        const auto w = m_library->read("MONDAY AEROBIC");
        QCOMPARE(m_library->saveEdit("MONDAY AEROBIC", "FRIDAY SPEED", w.rows),
                 WorkoutLibrary::SaveResult::NameUsed);
        QCOMPARE(workoutRowsOf("MONDAY AEROBIC").size(), 4);
        QCOMPARE(workoutRowsOf("FRIDAY SPEED").size(), 4);
    }

    // An empty list means something else to saveEdit than to saveNew: the edit is reported as
    // Saved and the workout is gone, where saveNew answers NoRows and keeps its placeholder.
    void editToAnEmptyListRemovesTheWorkout()
    {
        QCOMPARE(m_library->saveEdit("FRIDAY SPEED", "FRIDAY SPEED", {}), WorkoutLibrary::SaveResult::Saved);
        QVERIFY(!m_library->names().contains("FRIDAY SPEED"));
    }

    // The two distances add up to 19,999,999,998, one digit more than either of them has. The old
    // four rows must survive, so the check has to come before they are replaced.
    void tooLargeTotalsAreRefusedAndChangeNothing()
    {
        const QList<WorkoutRow> rows{{1, "A", 9999999999LL, 1}, {2, "B", 9999999999LL, 1}};
        QCOMPARE(m_library->saveEdit("FRIDAY SPEED", "FRIDAY SPEED", rows),
                 WorkoutLibrary::SaveResult::TooLarge);
        QCOMPARE(workoutRowsOf("FRIDAY SPEED").size(), 4);
    }

    void tooLongSetNameIsRefusedAndChangesNothing()
    {
        // A set name longer than its column is refused before anything is written.
        const auto before = workoutRowsOf("FRIDAY SPEED");
        // The first row is a valid one, so writing row by row until the bad name turned up would
        // already have changed the workout. Comparing the full rows afterwards rules that out.
        const QList<WorkoutRow> rows{{1, "EASY 200", 200, 240}, {2, QString(31, 'X'), 1, 1}};
        QCOMPARE(m_library->saveEdit("FRIDAY SPEED", "FRIDAY SPEED", rows),
                 WorkoutLibrary::SaveResult::TooLarge);
        QCOMPARE(workoutRowsOf("FRIDAY SPEED"), before);
    }

    // Copying is stricter than checkName: MONDAY is accepted there but clashes here, because an
    // existing name begins with it. It works in one direction only, so MONDAY AEROBIC 2 is free
    // although it begins with an existing name. Outer blanks are dropped and case matters.
    void copyPrefixCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clashes");
        QTest::newRow("prefix of an existing name") << "MONDAY" << true;
        QTest::newRow("the same name") << "MONDAY AEROBIC" << true;
        QTest::newRow("with blanks") << "  FRI  " << true;
        QTest::newRow("longer than an existing name") << "MONDAY AEROBIC 2" << false;
        QTest::newRow("case counts") << "monday" << false;
    }

    void copyPrefixCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, clashes);
        QCOMPARE(m_library->copyNameClashes(typed), clashes);
    }

    void copyDuplicatesEveryRow()
    {
        m_library->copy("FRIDAY SPEED", "SATURDAY");
        auto original = workoutRowsOf("FRIDAY SPEED");
        QCOMPARE(workoutRowsOf("SATURDAY"), original);
        // In name order WEDNESDAY PYRAMID would come last, so finding SATURDAY at the bottom shows
        // that the copy was added after the existing records. The filter is cleared so that it
        // cannot hide them.
        store::Table& w = m_library->workoutTable();
        w.clearFilter();
        w.goBottom();
        QCOMPARE(w.text("NAME"), QString("SATURDAY"));
    }

    // remove only marks the four rows as deleted: the name disappears at once, but recordCount
    // stays at 12 until leave packs the table down to 8. The set rows are counted before and after
    // because workouts merely refer to them by name.
    void deleteLeavesTheSets()
    {
        const qint64 sets = setRowCount();
        m_library->remove("FRIDAY SPEED");
        QVERIFY(!m_library->names().contains("FRIDAY SPEED"));
        QCOMPARE(setRowCount(), sets);
        QCOMPARE(m_library->workoutTable().recordCount(), 12); // until Exit packs
        m_library->leave();
        QCOMPARE(m_library->workoutTable().recordCount(), 8);
    }

    // The total covers the set repeats: 2 times 8 times 25 is 400, and the rest adds a line but no
    // distance. An unknown set name gives an empty list, without even a total line.
    void setDetails()
    {
        const QStringList lines = m_library->setDetails("SPRINT 8X25");
        QCOMPARE(lines, (QStringList{"2 X", "8 x 25 FLY @ :40", "1 x 0 REST @ 1:00",
                                     "Total: 400 " + m_library->measure()}));
        QVERIFY(m_library->setDetails("NO SUCH SET").isEmpty());
    }

    // Seconds are counted from midnight and may run past one day: 38 hours is 14:00 on the next
    // day, shown as 2:00 PM. Left-over seconds are cut off, not rounded, so 7:46:59 stays 7:46.
    // Hour 0 is written as 12, and one-digit hours get a leading blank.
    void conTime_data()
    {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::newRow("midnight") << 0LL << "12:00"
                                  << "AM";
        QTest::newRow("after midnight") << 26LL * 60 << "12:26"
                                        << "AM";
        QTest::newRow("morning") << 7LL * 3600 + 46 * 60 + 59 << " 7:46"
                                 << "AM";
        QTest::newRow("noon") << 12LL * 3600 + 6 * 60 << "12:06"
                              << "PM";
        QTest::newRow("afternoon") << 13LL * 3600 << " 1:00"
                                   << "PM";
        QTest::newRow("last minute") << 23LL * 3600 + 59 * 60 << "11:59"
                                     << "PM";
        QTest::newRow("next midnight") << 24LL * 3600 << "12:00"
                                       << "AM";
        QTest::newRow("next day wraps") << 25LL * 3600 + 5 * 60 << " 1:05"
                                        << "AM";
        QTest::newRow("next day afternoon") << 38LL * 3600 << " 2:00"
                                            << "PM";
    }

    void conTime()
    {
        QFETCH(long long, seconds);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        const auto c = WorkoutPrint::con_time(seconds);
        QCOMPARE(c.text, text);
        QCOMPARE(c.mark, mark);
    }

    // The gap follows every set, the last one included. From 7:30 a set of 900 seconds ends at
    // 7:45, one minute of gap makes the next start 7:46, and its 600 seconds plus another minute
    // give 7:57 as the end. Without a gap the times are 7:45 and 7:55. An empty start leaves all
    // times and marks empty, so just the joining blank remains.
    void startTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QList<int>>("setLengths");
        QTest::addColumn<int>("between");
        QTest::addColumn<QStringList>("starts"); // Start + " " + AMPM of each set
        QTest::addColumn<QString>("end");        // ENDTIME + " " + IAP

        QTest::newRow("7:30 AM") << " 7:30"
                                 << "AM" << QList<int>{900, 600} << 1 << QStringList{" 7:30 AM", " 7:46 AM"}
                                 << " 7:57 AM";
        QTest::newRow("11:50 AM crosses noon")
            << "11:50"
            << "AM" << QList<int>{900, 600} << 1 << QStringList{"11:50 AM", "12:06 PM"} << "12:17 PM";
        QTest::newRow("12:30 PM") << "12:30"
                                  << "PM" << QList<int>{900, 600} << 1 << QStringList{"12:30 PM", "12:46 PM"}
                                  << "12:57 PM";
        QTest::newRow("12:10 AM") << "12:10"
                                  << "AM" << QList<int>{900, 600} << 1 << QStringList{"12:10 AM", "12:26 AM"}
                                  << "12:37 AM";
        QTest::newRow("no gap") << " 7:30"
                                << "AM" << QList<int>{900, 600} << 0 << QStringList{" 7:30 AM", " 7:45 AM"}
                                << " 7:55 AM";
        QTest::newRow("past midnight wraps")
            << "11:30"
            << "PM" << QList<int>{7200, 600} << 0 << QStringList{"11:30 PM", " 1:30 AM"} << " 1:40 AM";
        QTest::newRow("empty start") << ""
                                     << "AM" << QList<int>{900, 600} << 1 << QStringList{" ", " "} << " ";
    }

    void startTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, mark);
        QFETCH(QList<int>, setLengths);
        QFETCH(int, between);
        QFETCH(QStringList, starts);
        QFETCH(QString, end);

        // The sets are stored first, because saveEdit refuses a workout whose sets are not in the
        // set table.
        store::Table& set = m_library->setTable();
        QList<WorkoutRow> rows;
        for (int i = 0; i < setLengths.size(); ++i) {
            // Each interval row has half the time but the full set length, so adding up the
            // lengths of all printed rows would count every set twice.
            const QString name = QString("TIMED %1").arg(i + 1);
            // Two interval rows each, so that only the first row of a set gets its start.
            addSetRow(set, "TIMING", name, 1, 1, 100, "FREE", "1:00", setLengths.at(i) / 2, 100,
                      setLengths.at(i));
            addSetRow(set, "TIMING", name, 1, 1, 100, "BACK", "1:00", setLengths.at(i) / 2, 100,
                      setLengths.at(i));
            rows << WorkoutRow{i + 1, name, 100, setLengths.at(i)};
        }
        // No workout called TIMED exists yet. Saving under the same old and new name then simply
        // stores the rows, with no placeholder needed.
        QCOMPARE(m_library->saveEdit("TIMED", "TIMED", rows), WorkoutLibrary::SaveResult::Saved);

        const auto cursor =
            WorkoutPrint::prntwork(m_library->workoutTable(), set, "TIMED", start, mark, between);
        QCOMPARE(cursor.rows.size(), 2 * setLengths.size());
        QStringList got;
        for (const auto& r : cursor.rows) {
            // FREE was added before BACK, so it marks the first row of a set, which has to carry
            // the start. The BACK row must have both cells empty.
            if (r.int_rep == 1 && r.stroke == "FREE")
                got << r.Start + " " + r.AMPM;
            else
                QVERIFY(r.Start.isEmpty() && r.AMPM.isEmpty());
        }
        QCOMPARE(got, starts);
        QCOMPARE(cursor.ENDTIME + " " + cursor.IAP, end);
        // The gap is passed in minutes and kept in seconds.
        QCOMPARE(cursor.SEC_BETWN, between * 60LL);
    }

    // Hours may go up to 12 and minutes up to 59, so 12:59 passes while 13:00 and 7:90 fail. The
    // hour may be blank, and an empty entry is valid, which prints a workout without times.
    void startTimeValidity_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("7:30") << " 7:30" << true;
        QTest::newRow("12:59") << "12:59" << true;
        QTest::newRow(":05") << "  :05" << true;
        QTest::newRow("13:00") << "13:00" << false;
        QTest::newRow("7:90") << " 7:90" << false;
        QTest::newRow("five digits") << "123:45" << false;
    }

    void startTimeValidity()
    {
        QFETCH(QString, start);
        QFETCH(bool, valid);
        QCOMPARE(WorkoutPrint::startTimeValid(start), valid);
    }

    // Numbering follows the entries of the workout, not the set names: the same set picked twice,
    // with a swim row and a rest row each time, gives 1, 1, 2, 2. Its 760 seconds print as 12:40.
    // With no start given the end time stays empty, even though a gap of one minute is passed.
    void setTwiceGetsTwoNumbers()
    {
        const QList<WorkoutRow> rows{{1, "SPRINT 8X25", 400, 760}, {2, "SPRINT 8X25", 400, 760}};
        QCOMPARE(m_library->saveEdit("TWICE", "TWICE", rows), WorkoutLibrary::SaveResult::Saved);
        QCOMPARE(workoutRowsOf("TWICE").at(0).at(3).toLongLong(), 800);
        const auto cursor =
            WorkoutPrint::prntwork(m_library->workoutTable(), m_library->setTable(), "TWICE", "", "AM", 1);
        QCOMPARE(cursor.rows.size(), 4);
        QList<int> numbers;
        for (const auto& r : cursor.rows)
            numbers << r.setno;
        QCOMPARE(numbers, (QList<int>{1, 1, 2, 2}));
        QCOMPARE(cursor.rows.at(0).Name, QString("TWICE"));
        QCOMPARE(cursor.rows.at(0).work_dist, 800);
        QCOMPARE(cursor.rows.at(1).stroke, QString("REST"));
        QCOMPARE(cursor.rows.at(0).d_setlen, QString("12:40"));
        QVERIFY(cursor.ENDTIME.isEmpty());
    }

    void setOfTheSameNameInAnotherCategoryIsNotMerged()
    {
        store::Table& set = m_library->setTable();
        // This row shares its name with the sample set but has another category and stroke.
        // Matching on the name alone would print two rows, one of them FLY.
        addSetRow(set, "ZCOPY", "EASY 200", 1, 9, 9, "FLY", "9:99", 1, 81, 9);
        const QList<WorkoutRow> rows{{1, "EASY 200", 200, 240}};
        m_library->saveEdit("ONE", "ONE", rows);
        const auto cursor = WorkoutPrint::prntwork(m_library->workoutTable(), set, "ONE", "", "AM", 1);
        QCOMPARE(cursor.rows.size(), 1);
        QCOMPARE(cursor.rows.first().stroke, QString("BACK"));
    }

    // The cursor is written out as a table file and opened again on its own, so the checks see
    // what is on disk. The start keeps its leading blank, and SETNO comes back as a number.
    void cursorAsTable()
    {
        const auto cursor = WorkoutPrint::prntwork(m_library->workoutTable(), m_library->setTable(),
                                                   "FRIDAY SPEED", " 6:00", "AM", 2);
        const QString path = m_dir->filePath("PWORK.DBF");
        WorkoutPrint::writeTable(cursor, path);
        auto table = store::Table::open(path, store::Table::Access::ReadOnly);
        QCOMPARE(table->recordCount(), cursor.rows.size());
        table->goTop();
        QCOMPARE(table->text("START"), QString(" 6:00"));
        QCOMPARE(table->text("AMPM"), QString("AM"));
        QCOMPARE(table->text("NAME"), QString("FRIDAY SPEED"));
        QCOMPARE(table->number("SETNO"), 1.0);
    }
};

// The guiless main runs the tests without a display. The moc output is included below it because
// the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestWorkoutLibrary)
#include "tst_workoutlibrary.moc"
