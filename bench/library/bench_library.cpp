// The library functions screen on the large library (100,000 SET rows in about 15,000 sets, 20,000
// WORKOUT rows): building both lists, and the screen opening with both lists shown. Runs
// offscreen unless a platform is named.
//
//   bench_library [--keep DIR]
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "EditorBench.h"
#include "library/LibraryFunctions.h"
#include "store/Session.h"
#include "ui/library/Library.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

using namespace vornella;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    core::Installation installation(bench::generatedLibrary(app.arguments(), temporary.path()));
    store::Session session(installation.mainDir(), installation.dataDir());
    core::ScriptedDialogs dialogs;
    constexpr int kRuns = 15;

    library::LibraryFunctions functions(session);
    functions.open();
    bench::Figures lists;
    qsizetype sets = 0;
    qsizetype workouts = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        sets = functions.sets().size();
        workouts = functions.workouts().size();
        lists.add(t);
    }
    const QString listLine =
        QStringLiteral("both lists built (%1 sets, %2 workouts)").arg(sets).arg(workouts);
    bench::report(qPrintable(listLine), lists, 0);

    // The screen made, shown and started, until both lists have painted their first rows.
    bench::Figures opening;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        auto* screen = new ui::Library(session, dialogs, installation.mainDir());
        screen->resize(1280, 760);
        screen->show();
        screen->start();
        QApplication::processEvents();
        opening.add(t);
        if (screen->findChild<QTreeView*>("lstSETS")->model()->rowCount() != sets)
            std::printf("the set list is short\n");
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        delete screen;
    }
    bench::report("library functions screen opened with both lists shown", opening, 200);
    return 0;
}
