#include "library/SetLibrary.h"
#include "library/SetSearch.h"
#include "library/WorkoutSearch.h"
#include "SampleLibraryFixture.h"
#include "SearchCases.h"

#include <QTest>

using vornella::library::SetLibrary;
using vornella::library::SetSearch;
using vornella::library::WorkoutSearch;

namespace {

// One string per row in the order the search returned them. Fields are joined without quoting, so
// expected values must be written the same way.
QStringList csv(const SetSearch::Cursor& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << QStringList{r.CATEGORY, r.NAME, QString::number(r.INT_REP), QString::number(r.DIST),
                           r.STROKE,   r.TIME}
                   .join(',');
    return out;
}

QStringList csv(const WorkoutSearch::Cursor& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << QStringList{r.workout, r.setNAME, QString::number(r.DIST)}.join(',');
    return out;
}

} // namespace

// The set and workout searches on a real library: the passes, their order and the cursors.
class TestSearch : public QObject, SampleLibraryFixture<SetLibrary>
{
    Q_OBJECT

private slots:
    void init()
    {
        // The library has to be open before the extra set can be added through its session.
        openSample();
        addFlySet(*m_session);
    }
    void cleanup() { closeSample(); }

    void findsWhatTheCriteriaAsk_data() { searchCases(); }
    void findsWhatTheCriteriaAsk()
    {
        // Each case fills the same fields, and the flag decides which search reads them. The
        // workout search ignores stroke and time; the set search ignores the set name. The typed
        // time goes through timeCriterion first, since the criteria expect its form.
        const auto [sets, name, stroke, time, distance, set, rows] = SearchCase::fetch();
        if (sets) {
            SetSearch::Criteria c;
            c.SEARCH_NAME = name;
            c.SEARCH_STROKE = stroke;
            c.SEARCH_TIME = SetSearch::timeCriterion(time);
            c.SEARCH_DIST = distance;
            QCOMPARE(csv(SetSearch(*m_session).search(c)), rows);
        } else {
            WorkoutSearch::Criteria c;
            c.S_WORK = name;
            c.S_SET = set;
            c.S_YARDS = distance;
            QCOMPARE(csv(WorkoutSearch(*m_session).search(c)), rows);
        }
    }

    // A search reads every row whatever filter a screen left, and never the deleted ones.
    void readsAllLiveRowsWhateverTheFilter()
    {
        // This filter hides the added FLY 4X50, so finding two sets proves that the search looked
        // past it.
        m_library->filterTo("SPRINT", "SPRINT 8X25");
        SetSearch::Criteria c;
        c.SEARCH_STROKE = "FLY";
        QCOMPARE(SetSearch(*m_session).search(c).size(), 2);
        m_library->remove("BUTTERFLY", "FLY 4X50");
        QCOMPARE(csv(SetSearch(*m_session).search(c)), QStringList{"SPRINT,SPRINT 8X25,8,25,FLY,:40"});
        // The filter set at the top is gone by now: code that relies on one must set it again
        // after a search.
        QVERIFY(!m_library->setTable().hasFilter());
    }

    // A placeholder names no set: a workout with sets lists those, and a workout of no set at all
    // (saved with none, or being built) is found by its name once, with an empty set.
    void aPlaceholderIsListedOnlyForAWorkoutOfNoSet()
    {
        vornella::store::Table& w = m_library->workoutTable();
        m_session->inOneUnit([&] {
            w.appendRecord({{"NAME", "FRIDAY NEW"}});
            w.appendRecord({{"NAME", "FRIDAY SPEED"}});
        });
        WorkoutSearch::Criteria c;
        c.S_WORK = "FRIDAY";
        const auto found = WorkoutSearch(*m_session).search(c);
        QCOMPARE(found.size(), 5);
        QCOMPARE(found.first().workout, QString("FRIDAY NEW"));
        QCOMPARE(found.first().setNAME, QString());
        for (qsizetype i = 1; i < found.size(); ++i)
            QVERIFY(found.at(i).workout == "FRIDAY SPEED" && !found.at(i).setNAME.isEmpty());
        c.S_WORK.clear();
        c.S_YARDS = 0;
        c.S_SET = "E";
        for (const auto& row : WorkoutSearch(*m_session).search(c))
            QVERIFY(row.workout != "FRIDAY NEW");
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
