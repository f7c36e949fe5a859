// The workout editor on the large library (100,000 SET rows, 20,000 WORKOUT rows): opening with the
// first workout shown, choosing a workout, ACCEPT of an edited workout (durably), and the print
// cursor PWORK of a twenty-set workout with start times, in memory and written as a table. Runs
// offscreen unless a platform is named.
//
//   bench_workout [--keep DIR]
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "EditorBench.h"
#include "library/EditingValues.h"
#include "library/SetLibrary.h"
#include "library/WorkoutLibrary.h"
#include "library/WorkoutPrint.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/library/WorkMain.h"

#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vornella;

// Saves a workout under a fixed name, then times the editor and the print cursor over the same
// session. The name is the link between the parts: ACCEPT looks it up in the chooser and PWORK is
// built from it, so the saving block has to come first. One screen serves both choosing and
// accepting and is deleted before the print figures start. Building the cursor and writing it are
// timed apart.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    core::Installation installation(bench::generatedLibrary(app.arguments(), temporary.path()));
    store::Session session(installation.mainDir(), installation.dataDir());
    core::ScriptedDialogs dialogs;
    library::EditingValues values;

    // A workout of twenty sets, taken from the first categories.
    const QString twenty = QStringLiteral("BENCH TWENTY SETS");
    {
        library::SetLibrary sets(session);
        library::WorkoutLibrary workouts(session);
        workouts.open();
        QList<library::WorkoutRow> rows;
        // Sets are gathered across categories until there are twenty; a first category of 12 sets
        // would be followed by 8 from the next. A library with fewer sets gives a shorter workout.
        for (const QString& category : sets.categories()) {
            for (const QString& name : sets.setNames(category)) {
                const auto s = sets.read(category, name);
                // The size is read before the row is added, so the rows are numbered from 1 to 20.
                rows << library::WorkoutRow{int(rows.size()) + 1, name, s.setDistance, s.setLength};
                if (rows.size() == 20)
                    break;
            }
            // The inner break leaves only the loop over names; this second test ends the loop over
            // categories.
            if (rows.size() == 20)
                break;
        }
        workouts.saveEdit(twenty, twenty, rows);
        std::printf("%s holds %lld sets; %d workouts in all\n", qPrintable(twenty), qlonglong(rows.size()),
                    int(workouts.names().size()));
    }

    bench::Figures opening =
        bench::timeOpening<ui::WorkMain>(7, session, values, dialogs, installation.mainDir());
    bench::report("open with the first workout shown", opening, 150);

    auto* screen = new ui::WorkMain(session, values, dialogs, installation.mainDir());
    // The screen is deleted by hand below, so closing it must not delete it first.
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->show();
    screen->start();
    auto* chooser = screen->findChild<QComboBox*>("cmbWORKOUT");
    bench::Figures choosing;
    for (int run = 0; run < 30; ++run) {
        // Steps of 97 spread the choices over the list: with 1000 workouts the runs take 0, 97,
        // 194, and the last one, run 29, takes 2813 % 1000 = 813.
        const int at = (run * 97) % chooser->count();
        chooser->setCurrentIndex(at);
        QElapsedTimer t;
        t.start();
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand. Its directly connected slots finish before emit returns and
        // so fall inside the time.
        emit chooser->activated(at);
        choosing.add(t);
    }
    bench::report("choose a workout: its sets and totals shown", choosing, 0);

    bench::Figures accepting;
    for (int run = 0; run < 7; ++run) {
        // Each run selects the workout again and enters editing before the timer starts, so the
        // figure holds only the click on btnOK.
        chooser->setCurrentIndex(chooser->findText(twenty));
        emit chooser->activated(chooser->currentIndex());
        screen->findChild<QPushButton*>("btnEDITWORK")->click();
        QElapsedTimer t;
        t.start();
        screen->findChild<QPushButton*>("btnOK")->click();
        accepting.add(t);
    }
    bench::report("ACCEPT of the twenty-set workout, durably", accepting, 0);
    delete screen;

    library::WorkoutLibrary workouts(session);
    bench::Figures printing;
    qsizetype rows = 0;
    for (int run = 0; run < 50; ++run) {
        // The tables are fetched before the timer starts, which leaves only the building of the
        // cursor in the figure.
        store::Table& workout = workouts.workoutTable();
        store::Table& set = workouts.setTable();
        QElapsedTimer t;
        t.start();
        const auto cursor = library::WorkoutPrint::prntwork(workout, set, twenty, QStringLiteral(" 7:30"),
                                                            QStringLiteral("AM"), 1);
        printing.add(t);
        // The cursor lives for one run and is released after its time has been added; only the row
        // count is kept for the line printed below.
        rows = cursor.rows.size();
    }
    std::printf("PWORK of the twenty-set workout: %lld rows\n", qlonglong(rows));
    bench::report("PWORK with start times, in memory", printing, 5);

    bench::Figures writing;
    // One cursor is built ahead of the loop and written ten times to the same path, so building it
    // does not count in the writing figure.
    const auto cursor = library::WorkoutPrint::prntwork(workouts.workoutTable(), workouts.setTable(), twenty,
                                                        QStringLiteral(" 7:30"), QStringLiteral("AM"), 1);
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer t;
        t.start();
        library::WorkoutPrint::writeTable(cursor, installation.folder(QStringLiteral("TEMP")) + "PWORK.DBF");
        writing.add(t);
    }
    bench::report("PWORK written as a table for the report writer", writing, 0);
    return 0;
}
