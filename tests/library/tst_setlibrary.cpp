/*
 * Tests the storing side of the set library: totals and typed times first, then saving, renaming,
 * copying, deleting and moving sets between categories. A set is kept as one table row per
 * interval, with the set's totals repeated on each, and workouts refer to a set by name. Many
 * tests therefore change a set and then look at the raw table or at the workouts that hold it. The
 * helpers swim() and rest() build rows from times as a user types them, so the expected figures
 * depend on TimeEntry as well.
 */
#include "library/SetLibrary.h"
#include "library/SetTotals.h"
#include "library/TimeEntry.h"
#include "SampleLibraryFixture.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;
using library::IntervalRow;
using library::SetLibrary;

namespace {

IntervalRow swim(int id, int repeats, int distance, const QString& typedTime, const QString& stroke = "FREE")
{
    // One parse supplies both the text shown and the seconds used for totals, so the two cannot
    // disagree. The final true makes the row count down, stored as "D".
    const auto t = library::TimeEntry::fromTyped(typedTime);
    return IntervalRow::swim(id, repeats, distance, stroke, t.display, t.seconds, true);
}

IntervalRow rest(int id, const QString& typedTime)
{
    // The final false makes a rest count up, where the swims above count down.
    const auto t = library::TimeEntry::fromTyped(typedTime);
    return IntervalRow::rest(id, t.display, t.seconds, false);
}

} // namespace

class TestSetLibrary : public QObject, private SampleLibraryFixture<SetLibrary>
{
    Q_OBJECT

private slots:
    // Run before every test function and data row, so the tests can save, rename and delete freely
    // while others still find the sample sets they name.
    void init() { openSample(); }
    void cleanup() { closeSample(); }

    void lencalcTotals_data()
    {
        QTest::addColumn<QList<IntervalRow>>("rows");
        QTest::addColumn<int>("setRepeats");
        QTest::addColumn<long long>("distance");
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("time");

        // Four times 100 on 90 s is 400 yards in 360 s, and two times 50 on 45 s is 100 yards in
        // 90 s. Together that is 500 yards in 450 s; done twice, 1000 yards in 900 s, shown as
        // 15:00.
        const QList<IntervalRow> main{swim(1, 4, 100, "130"), swim(2, 2, 50, "45")};
        QTest::newRow("4x100 on 1:30, 2x50 on :45, twice") << main << 2 << 1000LL << 900LL << "   15:00";
        // Zero repeats wipe out the whole total, and a time of zero is written in full as
        // 00:00:00, as it is for an empty list. Other times are padded on the left to the same
        // eight characters.
        QTest::newRow("set repeats 0") << main << 0 << 0LL << 0LL << "00:00:00";
        QTest::newRow("rest of :30, three times")
            << QList<IntervalRow>{rest(1, "30")} << 3 << 0LL << 90LL << "    1:30";
        QTest::newRow("pause adds nothing")
            << QList<IntervalRow>{swim(1, 1, 100, "100"), IntervalRow::pause(2)} << 1 << 100LL << 60LL
            << "    1:00";
        // "90" is taken as ninety seconds and not rejected for passing 59; the total then shows it
        // as 1:30.
        QTest::newRow(":90 is ninety seconds")
            << QList<IntervalRow>{swim(1, 1, 25, "90")} << 1 << 25LL << 90LL << "    1:30";
        QTest::newRow(":05") << QList<IntervalRow>{swim(1, 2, 25, "5")} << 1 << 50LL << 10LL << "   00:10";
        QTest::newRow("empty list") << QList<IntervalRow>{} << 1 << 0LL << 0LL << "00:00:00";
    }

    void lencalcTotals()
    {
        QFETCH(QList<IntervalRow>, rows);
        QFETCH(int, setRepeats);
        const auto totals = library::SetTotals::lencalc(rows, setRepeats);
        QTEST(totals.distance, "distance");
        QTEST(totals.seconds, "seconds");
        QTEST(totals.timeText(), "time");
        // The yards are padded to six characters for alignment, so the number has to be trimmed
        // before it is compared.
        QCOMPARE(totals.yardsText().size(), 6);
        QCOMPARE(totals.yardsText().trimmed().toLongLong(), totals.distance);
    }

    void timeEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("display");
        QTest::addColumn<long long>("seconds");
        // The last two digits typed are seconds and the rest minutes: 130 is 1 * 60 + 30 = 90 s,
        // and 12345 is 123 * 60 + 45 = 7425 s. The display is right-aligned in five characters,
        // which the longest case exceeds. "90" stays "  :90" and is not rewritten as 1:30.
        QTest::newRow("nothing") << ""
                                 << "     " << 0LL;
        QTest::newRow("90") << "90"
                            << "  :90" << 90LL;
        QTest::newRow("5") << "5"
                           << "  :05" << 5LL;
        QTest::newRow("130") << "130"
                             << " 1:30" << 90LL;
        // Leaving a field parses its text again, so the displayed form must itself be valid input
        // and give the same result.
        QTest::newRow("left twice keeps the time") << " 1:30"
                                                   << " 1:30" << 90LL;
        QTest::newRow(":45 again") << "  :45"
                                   << "  :45" << 45LL;
        QTest::newRow("five digits") << "12345"
                                     << "123:45" << 7425LL;
    }

    void timeEntry()
    {
        QFETCH(QString, typed);
        const auto entry = library::TimeEntry::fromTyped(typed);
        QTEST(entry.display, "display");
        QTEST(entry.seconds, "seconds");
    }

    void cellsOfTheThreeKindsOfRow()
    {
        // The cells are padded text, in the order repeats, distance, stroke, time, seconds and
        // count direction. The exact widths matter here because the time is centred while the
        // seconds are aligned to the right.
        const IntervalRow s = swim(7, 4, 100, "130");
        QCOMPARE(s.id, 7);
        QCOMPARE(s.cells[0], QString("    4     "));
        QCOMPARE(s.cells[1].size(), 15);
        QCOMPARE(s.cells[2].trimmed(), QString("FREE"));
        QCOMPARE(s.cells[3], QString("   1:30   "));
        QCOMPARE(s.cells[4], QString("        90"));
        QCOMPARE(s.cells[5], QString("D"));
        QCOMPARE(s.picture(), IntervalRow::Picture::Down);
        const IntervalRow p = IntervalRow::pause(8);
        // A pause has a label and nothing to count, so its cells for repeats, distance, time and
        // direction are empty, not zero.
        QVERIFY(p.cells[0].isEmpty() && p.cells[1].isEmpty() && p.cells[3].isEmpty() && p.cells[5].isEmpty());
        QCOMPARE(p.cells[2], QString("     PAUSE     "));
        QCOMPARE(p.picture(), IntervalRow::Picture::None);
        const IntervalRow r = rest(9, "30");
        // A rest counts as one repeat, so its time enters the totals, but it has no distance.
        QCOMPARE(r.cells[0].trimmed(), QString("1"));
        QVERIFY(r.cells[1].isEmpty());
        QCOMPARE(r.cells[2].trimmed(), QString("REST"));
        QCOMPARE(r.picture(), IntervalRow::Picture::Up);
    }

    void listsAreDistinctAndAscending()
    {
        QCOMPARE(m_library->categories(),
                 QStringList({"COOL DOWN", "DRILL", "KICK", "MAIN", "SPRINT", "WARM UP"}));
        // Names sort as text, which puts 10X100 ahead of 3 ROUNDS.
        QCOMPARE(m_library->setNames("MAIN"), QStringList({"10X100 ON 1:30", "3 ROUNDS 4X50", "PYRAMID"}));
        // A category must match in full: "WARM" does not find WARM UP.
        QCOMPARE(m_library->setNames("WARM"), QStringList());
        QVERIFY(!m_library->isEmpty());
    }

    void aNewSetIsStoredWithItsTotalsOnEveryRow()
    {
        // A draft holds category, name, set repeats and rows, then the category and name under
        // which the set is already stored. Leaving those last two empty marks the set as new.
        SetLibrary::Draft draft{"MAIN", "NEW MAIN",
                                2,      {swim(1, 4, 100, "130"), swim(2, 2, 50, "45"), IntervalRow::pause(3)},
                                {},     {}};
        QCOMPARE(m_library->save(draft), SetLibrary::SaveResult::Saved);
        const auto stored = m_library->read("MAIN", "NEW MAIN");
        QCOMPARE(stored.rows.size(), 3);
        QCOMPARE(stored.setRepeats, 2);
        QCOMPARE(stored.setDistance, 1000);
        QCOMPARE(stored.setLength, 900);
        QCOMPARE(stored.setLengthText, QString("15:00"));
        store::Table& set = m_library->setTable();
        int rows = 0;
        // The loop sets no filter of its own. It meets three rows because the table is still
        // narrowed to the new set after the save and the read, so a call put in between that moves
        // the filter would change the count.
        for (set.goTop(); !set.eof(); set.skip(), ++rows) {
            QCOMPARE(set.number("SET_DIST"), 1000.0);
            QCOMPARE(set.number("SET_LENGTH"), 900.0);
            QCOMPARE(set.number("SET_REP"), 2.0);
        }
        QCOMPARE(rows, 3);
        set.goBottom();
        // A freshly inserted pause is stored without a count; read back it counts up.
        QCOMPARE(set.text("STROKE"), QString("PAUSE"));
        QCOMPARE(set.text("COUNT"), QString());
        // IntervalRow::pause leaves this cell empty, yet the same row read from the table shows 0.
        // Code that tests for a pause should not rely on an empty repeats cell.
        QCOMPARE(stored.rows.last().cells[0].trimmed(), QString("0"));
        QCOMPARE(stored.rows.last().count(), QString("U"));
        QCOMPARE(stored.rows.first().displayTime(), QString("1:30"));
        QVERIFY(m_library->setNames("MAIN").contains("NEW MAIN"));
    }

    void aSetWithoutSwimOrRestRowsIsRefused()
    {
        // A pause alone counts as no rows at all, just like an empty list. The refusal happens
        // before anything is stored, so the name does not exist afterwards.
        QCOMPARE(m_library->save({"MAIN", "EMPTY", 1, {}, {}, {}}), SetLibrary::SaveResult::NoRows);
        QCOMPARE(m_library->save({"MAIN", "EMPTY", 1, {IntervalRow::pause(1)}, {}, {}}),
                 SetLibrary::SaveResult::NoRows);
        QVERIFY(!m_library->read("MAIN", "EMPTY").exists());
        // A swim row whose stroke was typed as PAUSE is still a swim row.
        QCOMPARE(m_library->save({"MAIN", "TYPED", 1, {swim(1, 1, 50, "100", "PAUSE")}, {}, {}}),
                 SetLibrary::SaveResult::Saved);
    }

    // Workouts find a set by its name alone: no save or copy may give a second set a stored name.
    void aNameAnotherSetHoldsIsRefused()
    {
        // Three ways to collide with MAIN's PYRAMID: a new set in the same category, a new set in
        // another category, and an existing set being renamed to it. The first shows that saving
        // without the stored name is not taken as an edit.
        QCOMPARE(m_library->save({"MAIN", "PYRAMID", 1, {swim(1, 1, 50, "100")}, {}, {}}),
                 SetLibrary::SaveResult::NameUsed);
        QCOMPARE(m_library->save({"KICK", "PYRAMID", 1, {swim(1, 1, 50, "100")}, {}, {}}),
                 SetLibrary::SaveResult::NameUsed);
        QCOMPARE(m_library->save({"KICK", "PYRAMID", 1, {swim(1, 1, 50, "100")}, "KICK", "KICK 4X100"}),
                 SetLibrary::SaveResult::NameUsed);
        QVERIFY(!m_library->copy("KICK", "KICK 4X100", "PYRAMID"));
        // A refusal must leave both sides as they were, the holder of the name with its five rows
        // and the set that failed to take it with its one.
        QCOMPARE(m_library->read("MAIN", "PYRAMID").rows.size(), 5);
        QVERIFY(!m_library->read("KICK", "PYRAMID").exists());
        QCOMPARE(m_library->read("KICK", "KICK 4X100").rows.size(), 1);
    }

    void aSetTooLargeForItsColumnsIsRefused()
    {
        // The time parses as 999 minutes and 99 seconds, 60039 s. With 500 repeats in a set done
        // 500 times, that is 6,250,000 yards and over 15 billion seconds, more than a 32-bit
        // integer holds, so the check must be made on wider numbers.
        const SetLibrary::Draft draft{"MAIN", "HUGE", 500, {swim(1, 500, 25, "99999")}, {}, {}};
        QCOMPARE(m_library->save(draft), SetLibrary::SaveResult::TooLarge);
        QVERIFY(!m_library->read("MAIN", "HUGE").exists());
    }

    void editingASetUpdatesEveryWorkoutThatHoldsIt()
    {
        const auto before = m_library->read("COOL DOWN", "EASY 200");
        QCOMPARE(before.setLength, 240);
        // Two times 100 on 2:00 is again 200 yards in 240 s. The rows change while the totals stay
        // equal, so this first save shows that new rows are stored even when no total moves.
        SetLibrary::Draft draft{"COOL DOWN", "EASY 200", 1, {swim(1, 2, 100, "200", "BACK")},
                                "COOL DOWN", "EASY 200"};
        QCOMPARE(m_library->save(draft), SetLibrary::SaveResult::Saved);
        const auto after = m_library->read("COOL DOWN", "EASY 200");
        QCOMPARE(after.rows.size(), 1);
        QCOMPARE(after.setLength, 240);
        QCOMPARE(after.setDistance, 200);
        // Now a change of time: every one of the three workouts follows.
        draft.rows = {swim(1, 2, 100, "300", "BACK")};
        QCOMPARE(m_library->save(draft), SetLibrary::SaveResult::Saved);
        // The workout rows repeat the figures of the set, so they go stale unless the save
        // rewrites them. FRIDAY SPEED, for one, must go from 2020 s to 2140 s when EASY 200 grows
        // from 240 s to 360 s.
        for (const char* name : {"MONDAY AEROBIC", "WEDNESDAY PYRAMID", "FRIDAY SPEED"}) {
            const auto rows = workoutRowsOf(name);
            QCOMPARE(rows.size(), 4);
            double distance = 0, length = 0;
            for (const auto& row : rows) {
                distance += row[1].toDouble();
                length += row[2].toDouble();
                if (row[0].toString() == "EASY 200")
                    QCOMPARE(row[2].toDouble(), 360.0);
            }
            // Columns 3 and 4 hold the totals of the whole workout, repeated on all its rows. They
            // can be checked only after the first loop has added up all the sets, hence the second
            // pass.
            for (const auto& row : rows) {
                QCOMPARE(row[3].toDouble(), distance);
                QCOMPARE(row[4].toDouble(), length);
            }
        }
    }

    void aRenamedSetTakesItsWorkoutRowsAlong()
    {
        // The new name comes first and the stored one last, which is what makes this a rename and
        // not a second set.
        SetLibrary::Draft draft{"COOL DOWN", "EASY 250", 1, {swim(1, 1, 250, "500", "BACK")},
                                "COOL DOWN", "EASY 200"};
        QCOMPARE(m_library->save(draft), SetLibrary::SaveResult::Saved);
        QVERIFY(!m_library->read("COOL DOWN", "EASY 200").exists());
        // An empty answer means that no workout holds the name. The old name must be free and the
        // new one in use, or the workouts would point at a set that is gone.
        QCOMPARE(m_library->workoutUsing("EASY 200"), QString());
        QVERIFY(!m_library->workoutUsing("EASY 250").isEmpty());
        const auto rows = workoutRowsOf("FRIDAY SPEED");
        // The set keeps its place at the end of the workout, and its row takes the new figures:
        // 250 yards, and 5:00 as 300 s.
        QCOMPARE(rows.last()[0].toString(), QString("EASY 250"));
        QCOMPARE(rows.last()[1].toDouble(), 250.0);
        QCOMPARE(rows.last()[2].toDouble(), 300.0);
    }

    void theNameCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ownName");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("usedIn");
        // Blanks around a name are ignored, so three blanks count as no name and " PYRAMID " is
        // found in MAIN. A set may keep its own name, and the match is on the whole name with its
        // case, unlike the prefix check used for copies.
        QTest::newRow("blank") << "   "
                               << "" << int(SetLibrary::NameCheck::Blank) << "";
        QTest::newRow("new name") << "BRAND NEW"
                                  << "" << int(SetLibrary::NameCheck::Accepted) << "";
        QTest::newRow("used in another category")
            << " PYRAMID "
            << "KICK 4X100" << int(SetLibrary::NameCheck::Used) << "MAIN";
        QTest::newRow("own name while editing") << "PYRAMID"
                                                << "PYRAMID" << int(SetLibrary::NameCheck::Accepted) << "";
        QTest::newRow("case matters") << "pyramid"
                                      << "" << int(SetLibrary::NameCheck::Accepted) << "";
        QTest::newRow("no prefix match") << "PYRAM"
                                         << "" << int(SetLibrary::NameCheck::Accepted) << "";
    }

    void theNameCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, ownName);
        m_session->setExact(false); // as a search screen leaves it: the check stays exact
        const auto check = m_library->checkName(typed, ownName);
        QTEST(int(check.result), "result");
        QTEST(check.usedInCategory, "usedIn");
        QCOMPARE(check.name, typed.trimmed());
    }

    void copyChecksTheNameByPrefixWithinTheCategory()
    {
        // KICK now holds KICK 200 and KICK 4X100. "KICK" begins both and so clashes; " KICK 2 " is
        // trimmed and begins the first. In MAIN no name starts that way, so the same text is free
        // there.
        m_library->copy("KICK", "KICK 4X100", "KICK 200");
        QVERIFY(m_library->copyNameClashes("KICK", "KICK"));
        QVERIFY(m_library->copyNameClashes("KICK", " KICK 2 "));
        QVERIFY(!m_library->copyNameClashes("MAIN", "KICK"));
        // A set may bear the name of a category. The copy must land in the category of its
        // original and leave the KICK category unchanged, which the last line confirms.
        m_library->copy("MAIN", "PYRAMID", "KICK");
        const auto copy = m_library->read("MAIN", "KICK");
        const auto original = m_library->read("MAIN", "PYRAMID");
        QCOMPARE(copy.rows, original.rows);
        QCOMPARE(copy.setDistance, original.setDistance);
        QCOMPARE(m_library->setNames("KICK"), QStringList({"KICK 200", "KICK 4X100"}));
    }

    void deleteIsRefusedWhileAWorkoutNamesTheSet()
    {
        QCOMPARE(m_library->workoutUsing("KICK 4X100"), QString("WEDNESDAY PYRAMID"));
        store::Table& w = m_library->workoutTable();
        // workoutUsing must stop seeing these rows as soon as they are deleted, before any pack.
        for (w.goTop(); !w.eof(); w.skip())
            if (w.text("SET") == "KICK 4X100")
                w.deleteRecord();
        QCOMPARE(m_library->workoutUsing("KICK 4X100"), QString());
        // KICK 4X100 is the one set in its category. Categories are not kept apart from the sets,
        // so the category disappears with its last set.
        m_library->remove("KICK", "KICK 4X100");
        QVERIFY(!m_library->categories().contains("KICK"));
        // Packing comes after the remove, to show that the set stays gone once the tables have
        // been compacted.
        m_library->pack();
        QVERIFY(!m_library->read("KICK", "KICK 4X100").exists());
    }

    void categoryChange_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("mainSets");
        // Moving the whole category takes all three MAIN sets to KICK, and MAIN vanishes. Moving
        // just the edited set takes PYRAMID and leaves the other two where they are.
        QTest::newRow("the whole category merges")
            << true << QStringList{"COOL DOWN", "DRILL", "KICK", "SPRINT", "WARM UP"} << QStringList{};
        QTest::newRow("only the edited set")
            << false << QStringList{"COOL DOWN", "DRILL", "KICK", "MAIN", "SPRINT", "WARM UP"}
            << QStringList{"10X100 ON 1:30", "3 ROUNDS 4X50"};
    }

    void categoryChange()
    {
        QFETCH(bool, whole);
        m_library->changeCategory("MAIN", "KICK", "PYRAMID", whole);
        // Left filtered to the edited set under its new category.
        store::Table& set = m_library->setTable();
        // This runs before the queries below because it checks the filter that changeCategory
        // leaves behind, which a later call might replace. Five rows means that all of PYRAMID
        // moved, even when the other MAIN sets went with it.
        int rows = 0;
        for (set.goTop(); !set.eof(); set.skip(), ++rows) {
            QCOMPARE(set.text("NAME"), QString("PYRAMID"));
            QCOMPARE(set.text("CATEGORY"), QString("KICK"));
        }
        QCOMPARE(rows, 5);
        QTEST(m_library->categories(), "categories");
        QTEST(m_library->setNames("MAIN"), "mainSets");
        QVERIFY(m_library->setNames("KICK").contains("PYRAMID"));
    }
};

QTEST_GUILESS_MAIN(TestSetLibrary)
#include "tst_setlibrary.moc"
