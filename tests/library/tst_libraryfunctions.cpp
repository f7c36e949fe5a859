/*
 * Checks the rules for deleting or moving several sets at once, the message about sets that were
 * kept, the deletion of workouts and the texts shown for a set or a workout. Sets pass through the
 * tests as "CATEGORY/NAME" strings: parsed turns them into arguments and named turns results back,
 * so expected values can be plain lists. init opens a fresh sample and appends its extra rows
 * straight to the SET table, not through the library under test, and cleanup closes it, so no test
 * sees what another one changed.
 */
#include "library/LibraryFunctions.h"
#include "library/TimeEntry.h"
#include "SampleLibraryFixture.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QTest>

using namespace vornella;
using library::LibraryFunctions;

namespace {

// Splits at the first slash: "/SPARE 100" gives an empty category, and a name may hold further
// slashes while a category may not.
LibraryFunctions::Set parsed(const QString& categoryAndName)
{
    const qsizetype slash = categoryAndName.indexOf('/');
    return {categoryAndName.left(slash), categoryAndName.mid(slash + 1), 0};
}

// Joins the other way round from parsed and keeps the list's order, so comparing with an expected
// list checks the order as well.
QStringList named(const QList<LibraryFunctions::Set>& sets)
{
    QStringList out;
    for (const auto& s : sets)
        out << s.category + '/' + s.name;
    return out;
}

// Keeps just the set of each refusal, so both halves of an outcome can be compared in the same
// form.
QStringList named(const QList<LibraryFunctions::Refusal>& refused)
{
    QStringList out;
    for (const auto& r : refused)
        out << r.set.category + '/' + r.set.name;
    return out;
}

} // namespace

// What may be deleted or moved when many sets are chosen at once: the sample library (every set in
// a workout) with three sets that no workout names, one of them alone in its category, and, as an
// older library may hold, a second EASY 200 in another category.
class TestLibraryFunctions : public QObject, private SampleLibraryFixture<LibraryFunctions>
{
    Q_OBJECT

    void addSet(const QString& category, const QString& name)
    {
        store::Table& set = m_session->GF("0", "SET", true);
        // The digits 130 stand for 1:30, which is 90 seconds. The totals stored below follow from
        // it: 4 x 100 gives SET_DIST 400 and 4 x 90 gives SET_LENGTH 360, so another time or
        // distance here needs other totals.
        const auto t = library::TimeEntry::fromTyped("130");
        m_session->inOneUnit([&] {
            set.appendRecord({{"CATEGORY", category},
                              {"NAME", name},
                              {"SET_REP", 1},
                              {"INT_REP", 4},
                              {"DIST", 100},
                              {"STROKE", "FREE"},
                              {"DISP_TIME", t.display},
                              {"TIME", t.seconds},
                              {"COUNT", "D"},
                              {"SET_DIST", 400},
                              {"SET_LENGTH", 360}});
        });
    }

private slots:
    void init()
    {
        // Has to come first, because addSet writes through the session made here. The library is
        // already open when the rows are added, and the tests expect it to list them.
        openSample();
        addSet("MAIN", "SPARE 100");
        addSet("DRILL", "LOOSEN");
        addSet("TAPER", "ONLY");
        addSet("OLD", "EASY 200");
    }
    // Qt Test calls this after every test function and every data row, after a failed one too.
    void cleanup() { closeSample(); }

    void deleteAndMoveRules_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("category"); // where the sets move to
        QTest::addColumn<QStringList>("chosen");
        // done and refused must match in full and in order. listedAfter and goneAfter are looked
        // up one by one, so they name only the sets a row cares about.
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("listedAfter");
        QTest::addColumn<QStringList>("goneAfter");

        QTest::newRow("delete: a used set stays, the others go")
            << false << QString() << QStringList{"DRILL/LOOSEN", "COOL DOWN/EASY 200", "MAIN/SPARE 100"}
            << QStringList{"DRILL/LOOSEN", "MAIN/SPARE 100"} << QStringList{"COOL DOWN/EASY 200"}
            << QStringList{"COOL DOWN/EASY 200"} << QStringList{"DRILL/LOOSEN", "MAIN/SPARE 100"};
        // Workouts name a set without its category, so the use of EASY 200 protects the one in OLD
        // as well.
        QTest::newRow("delete: a name some workout uses stays in any category")
            << false << QString() << QStringList{"OLD/EASY 200"} << QStringList{}
            << QStringList{"OLD/EASY 200"} << QStringList{"OLD/EASY 200", "COOL DOWN/EASY 200"}
            << QStringList{};
        // With ONLY gone nothing is left in TAPER, which brings the category check near the end of
        // the test into play.
        QTest::newRow("delete: a category's only set takes the category along")
            << false << QString() << QStringList{"TAPER/ONLY"} << QStringList{"TAPER/ONLY"} << QStringList{}
            << QStringList{} << QStringList{"TAPER/ONLY"};
        QTest::newRow("move: to a category of the library")
            << true << "DRILL" << QStringList{"MAIN/SPARE 100", "TAPER/ONLY"}
            << QStringList{"MAIN/SPARE 100", "TAPER/ONLY"} << QStringList{}
            << QStringList{"DRILL/SPARE 100", "DRILL/ONLY"} << QStringList{"MAIN/SPARE 100", "TAPER/ONLY"};
        QTest::newRow("move: a used set moves; its workouts still find it")
            << true << "EASY" << QStringList{"DRILL/CATCH UP 8X50"} << QStringList{"DRILL/CATCH UP 8X50"}
            << QStringList{} << QStringList{"EASY/CATCH UP 8X50"} << QStringList{"DRILL/CATCH UP 8X50"};
        // The set is then listed as "/SPARE 100", and the empty category has to appear among the
        // categories like any other.
        QTest::newRow("move: no category is an empty category")
            << true << "" << QStringList{"MAIN/SPARE 100"} << QStringList{"MAIN/SPARE 100"} << QStringList{}
            << QStringList{"/SPARE 100"} << QStringList{"MAIN/SPARE 100"};
        // A refusal holds back just the set it concerns: SPARE 100 still moves although EASY 200
        // cannot.
        QTest::newRow("move: never onto a set of the same name")
            << true << "COOL DOWN" << QStringList{"OLD/EASY 200", "MAIN/SPARE 100"}
            << QStringList{"MAIN/SPARE 100"} << QStringList{"OLD/EASY 200"}
            << QStringList{"OLD/EASY 200", "COOL DOWN/EASY 200", "COOL DOWN/SPARE 100"} << QStringList{};
        // Neither set is in NEW at the start. The first move puts an EASY 200 there, and the
        // second set is then refused because of it.
        QTest::newRow("move: two sets of one name, the second stays")
            << true << "NEW" << QStringList{"COOL DOWN/EASY 200", "OLD/EASY 200"}
            << QStringList{"COOL DOWN/EASY 200"} << QStringList{"OLD/EASY 200"}
            << QStringList{"NEW/EASY 200", "OLD/EASY 200"} << QStringList{"COOL DOWN/EASY 200"};
        QTest::newRow("move: a category too long for its field moves nothing")
            << true << QString(31, 'X') << QStringList{"MAIN/SPARE 100"} << QStringList{}
            << QStringList{"MAIN/SPARE 100"} << QStringList{"MAIN/SPARE 100"} << QStringList{};
        QTest::newRow("move: a category the code page cannot hold moves nothing")
            << true << QString::fromUtf8("ПЛАВ") << QStringList{"MAIN/SPARE 100"} << QStringList{}
            << QStringList{"MAIN/SPARE 100"} << QStringList{"MAIN/SPARE 100"} << QStringList{};
        QTest::newRow("move: a category holding a line break moves nothing")
            << true << "MAIN\nSET" << QStringList{"MAIN/SPARE 100"} << QStringList{}
            << QStringList{"MAIN/SPARE 100"} << QStringList{"MAIN/SPARE 100"} << QStringList{};
    }

    void deleteAndMoveRules()
    {
        QFETCH(bool, move);
        QFETCH(QString, category);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, done);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, listedAfter);
        QFETCH(QStringList, goneAfter);
        QList<LibraryFunctions::Set> sets;
        for (const QString& s : chosen)
            sets << parsed(s);
        // Has to be counted before the action, as a move is compared with it afterwards.
        const int rowsBefore = int(m_session->GF("0", "SET", true).recordCount());
        const LibraryFunctions::Outcome outcome =
            move ? m_library->changeCategory(sets, category) : m_library->deleteSets(sets);
        QCOMPARE(named(outcome.done), done);
        QCOMPARE(named(outcome.refused), refused);

        const QStringList listed = named(m_library->sets());
        for (const QString& s : listedAfter)
            QVERIFY2(listed.contains(s), qPrintable(s));
        for (const QString& s : goneAfter)
            QVERIFY2(!listed.contains(s), qPrintable(s));
        // The list is in catname order, each set once.
        QStringList sorted = listed;
        // The copy is sorted as whole "CATEGORY/NAME" strings, so an unsorted listing shows up as
        // a difference between the two lists.
        sorted.sort();
        QCOMPARE(listed, sorted);
        // A set is stored as one or more rows, and a listing by row would repeat it; the QSet
        // drops repeats and so comes out smaller.
        QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()).size(), listed.size());

        const QStringList categories = m_library->categories();
        for (const QString& s : listed)
            QVERIFY(categories.contains(parsed(s).category));
        // A category must vanish once no listed set is left in it. After TAPER/ONLY is deleted
        // nothing begins with "TAPER/", so TAPER must be gone; MAIN stays as long as another set
        // begins with "MAIN/". Escaping keeps signs in a category from acting as a pattern.
        for (const QString& s : goneAfter)
            if (!listed.filter(QRegularExpression('^' + QRegularExpression::escape(parsed(s).category) + '/'))
                     .size())
                QVERIFY2(!categories.contains(parsed(s).category), qPrintable(s));
        // A move changes rows, it never adds or removes one; every workout still names a set.
        if (move)
            QCOMPARE(int(m_session->GF("0", "SET", true).recordCount()), rowsBefore);
        // Runs after deletions too. The slash in front and the $ behind make the whole name match,
        // so a set whose name merely ends the same way does not count.
        for (const auto& w : m_library->workouts())
            for (const QString& setName : m_library->workoutDisplay(w.name))
                QVERIFY2(
                    listed.filter(QRegularExpression("/" + QRegularExpression::escape(setName) + '$')).size(),
                    qPrintable(w.name + ": " + setName));
    }

    void oneMessageNamesEveryKeptSet()
    {
        // SPARE 100 is in no workout, so it is deleted and must leave no line in the message; the
        // other two give one line each.
        const LibraryFunctions::Outcome outcome = m_library->deleteSets(
            {parsed("COOL DOWN/EASY 200"), parsed("MAIN/SPARE 100"), parsed("KICK/KICK 4X100")});
        const core::Dialogs::Message message = LibraryFunctions::setsUsed(outcome.refused);
        QCOMPARE(message.title, QString("SET IS USED"));
        QCOMPARE(message.icon, core::Dialogs::Icon::Information);
        QCOMPARE(message.text, QString("EASY 200 cannot be deleted because it is used in a workout\n"
                                       "KICK 4X100 cannot be deleted because it is used in a workout"));
    }

    void deletingWorkoutsLeavesTheirSets()
    {
        // Deleting a workout may not touch the SET side, so the number of sets is compared before
        // and after.
        const int sets = int(m_library->sets().size());
        m_library->deleteWorkouts({"FRIDAY SPEED", "MONDAY AEROBIC"});
        QStringList left;
        for (const auto& w : m_library->workouts())
            left << w.name;
        QCOMPARE(left, QStringList{"WEDNESDAY PYRAMID"});
        QCOMPARE(int(m_library->sets().size()), sets);
        // SPRINT 8X25 was only in FRIDAY SPEED: now it may go.
        QCOMPARE(named(m_library->deleteSets({parsed("SPRINT/SPRINT 8X25")}).done),
                 QStringList{"SPRINT/SPRINT 8X25"});
    }

    void rightClickDisplays()
    {
        // The total counts the set repeats: 2 x 8 x 25 is 400, and the rest row adds a distance of
        // 0.
        QCOMPARE(m_library->setDisplay(parsed("SPRINT/SPRINT 8X25")),
                 (QStringList{"2 X", "   8 x 25 FLY @ :40", "   1 x 0 REST @ 1:00", "Total: 400 YARDS"}));
        QCOMPARE(m_library->workoutDisplay("FRIDAY SPEED"),
                 (QStringList{"EASY 400", "3 ROUNDS 4X50", "SPRINT 8X25", "EASY 200"}));
    }
};

// The test class is declared in this source file, so its moc output has to be included below for
// the build to find it.
QTEST_MAIN(TestLibraryFunctions)
#include "tst_libraryfunctions.moc"
