// The set editor on the large library (100,000 SET rows, 20,000 WORKOUT rows): opening with the
// first category and set shown, choosing a category, and DONE on an edited set that twenty workouts
// hold, durably. Runs offscreen unless a platform is named.
//
//   bench_setmain [--keep DIR]
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "EditorBench.h"
#include "library/EditingValues.h"
#include "library/SetLibrary.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/library/SetMain.h"

#include <cstdio>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vornella;

// Prepares shared data first, then times three uses of the set editor over one session. The first
// block picks a category and one of its sets and writes that set into workouts; both names outlive
// the block and return in the saving loop through ICAT and ISET. It must run before the saves, or
// the number of workouts holding the set would be left to the generated data. Choosing and saving
// share one screen.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    core::Installation installation(bench::generatedLibrary(app.arguments(), temporary.path()));
    store::Session session(installation.mainDir(), installation.dataDir());
    core::ScriptedDialogs dialogs;
    library::EditingValues values;

    // Twenty workouts come to hold one set of the first category.
    QString category;
    QString held;
    {
        library::SetLibrary library(session);
        library.open();
        category = library.categories().value(0);
        held = library.setNames(category).value(0);
        store::Table& workout = library.workoutTable();
        workout.setOrder(QString());
        int changed = 0;
        QString last;
        session.beginWork();
        // Only the first row of each run of equal names is changed: for rows A, A, B the first A
        // and the B get the set, and the second A is passed over. The loop stops at twenty or at
        // the end of a shorter table.
        for (workout.goTop(); !workout.eof() && changed < 20; workout.skip())
            if (workout.text("NAME") != last) {
                last = workout.text("NAME");
                workout.replace("SET", held);
                ++changed;
            }
        session.commitWork();
        std::printf("%d workouts hold %s of %s\n", changed, qPrintable(held), qPrintable(category));
    }

    bench::Figures opening =
        bench::timeOpening<ui::SetMain>(7, session, values, dialogs, installation.mainDir());
    bench::report("open with the first category and set shown", opening, 150);

    auto* screen = new ui::SetMain(session, values, dialogs, installation.mainDir());
    // Closing the screen must not free it, because the pointer is used until the explicit delete
    // below.
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->show();
    screen->start();
    auto* categories = screen->findChild<QComboBox*>("cmbCATEGORY");
    bench::Figures choosing;
    for (int run = 0; run < 30; ++run) {
        // The index moves before the timer starts, so only the handling of Enter is timed. Steps
        // of 7 jump about the list: with 10 categories the runs take 0, 7, 4, 1 and so on.
        categories->setCurrentIndex((run * 7) % categories->count());
        QElapsedTimer t;
        t.start();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier); // Enter acts as a click
        QApplication::sendEvent(categories, &enter);
        choosing.add(t);
    }
    bench::report("choose a category: its first set shown", choosing, 20);

    bench::Figures saving;
    for (int run = 0; run < 15; ++run) {
        values.ICAT = category;
        values.ISET = held;
        screen->editSet();
        auto* repeats = screen->findChild<QLineEdit*>("txtSETREP");
        // The typed repeats go 1, 2, 3, 1, so each run enters a different number from the run
        // before it.
        repeats->setText(QString::number(1 + run % 3));
        QElapsedTimer t;
        t.start();
        screen->findChild<QPushButton*>("btnDONEEDIT")->click();
        saving.add(t);
    }
    bench::report("DONE on an edited set that 20 workouts hold (durable)", saving, 20);
    if (!dialogs.asked.isEmpty())
        std::printf("unexpected message: %s\n", qPrintable(dialogs.asked.last().text));
    delete screen;
    return 0;
}
