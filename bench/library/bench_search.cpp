// The set and workout searches on the large library (100,000 SET rows, 20,000 WORKOUT rows): one
// pass of each criterion through the search code, the SSRCH rows it lists, and the set search
// screen's SEARCH with its grid filled. Runs offscreen unless a platform is named.
//
//   bench_search [--keep DIR]
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "EditorBench.h"
#include "library/SetSearch.h"
#include "library/WorkoutSearch.h"
#include "store/Session.h"
#include "ui/library/SSearch.h"

#include <cstdio>
#include <functional>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vornella;

namespace {

constexpr int kRuns = 15;

template <typename Search, typename Criteria>
void timePass(const char* what, Search& search, const Criteria& criteria, double target)
{
    bench::Figures figures;
    qsizetype rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        rows = search.search(criteria).size();
        figures.add(t);
    }
    const QString line = QStringLiteral("%1 (%2 rows)").arg(QString::fromLatin1(what)).arg(rows);
    bench::report(qPrintable(line), figures, target);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    core::Installation installation(bench::generatedLibrary(app.arguments(), temporary.path()));
    store::Session session(installation.mainDir(), installation.dataDir());
    session.GF("0", "WORKOUT", true);
    session.GF("0", "SET", true);

    library::SetSearch sets(session);
    library::SetSearch::Criteria name;
    name.SEARCH_NAME = "SET 0123";
    timePass("set search, name pass", sets, name, 30);
    library::SetSearch::Criteria distance;
    distance.SEARCH_DIST = 100;
    timePass("set search, distance pass", sets, distance, 30);
    library::SetSearch::Criteria stroke;
    stroke.SEARCH_STROKE = "FR";
    timePass("set search, stroke pass", sets, stroke, 30);
    library::SetSearch::Criteria time;
    time.SEARCH_TIME = "1:30"; // every row of the generated library
    timePass("set search, time pass listing every row", sets, time, 30);

    library::WorkoutSearch workouts(session);
    library::WorkoutSearch::Criteria workoutName;
    workoutName.S_WORK = "WORKOUT 001";
    timePass("workout search, name pass", workouts, workoutName, 0);
    library::WorkoutSearch::Criteria set;
    set.S_SET = "SET 0001";
    timePass("workout search, set pass", workouts, set, 0);

    // The screen: criteria typed, SEARCH, the grid filled with the stroke pass's rows.
    core::ScriptedDialogs dialogs;
    ui::SSearch screen(session, dialogs, installation.mainDir(), "SET");
    screen.show();
    bench::Figures screenPass;
    for (int run = 0; run < 5; ++run) {
        screen.findChild<QLineEdit*>("txtSEARCH_STROKE")->setText("FR");
        QElapsedTimer t;
        t.start();
        screen.search();
        QApplication::processEvents();
        screenPass.add(t);
    }
    const QString line = QStringLiteral("set search screen, SEARCH with the grid filled (%1 rows)")
                             .arg(screen.results().size());
    bench::report(qPrintable(line), screenPass, 0);
    return 0;
}
