// The library screens together in the desktop program, driven from its menu: a screen's exit leaves
// the tables another open screen works on (the EZ workout's lanes run on) and leaves the pack to a
// later exit; the editors and the library functions show at once what another screen did to the
// library, and a print of what is no longer there is refused; every screen names the distance
// unit of the settings record.
#include "core/TimeFormat.h"
#include "library/EditingValues.h"
#include "library/SetLibrary.h"
#include "library/WorkoutLibrary.h"
#include "ProgramFixture.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;
using Names = ui::MainMenu::Names;

namespace {

// Finds an open screen by its object name among the top-level windows. Null means that it is
// closed, hidden or not made yet, so the tests use it both to wait for a screen to open and to
// wait for it to go.
QWidget* shown(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

// Finds a control of the given type and name at any depth below the screen. A missing one stops
// the whole run, so callers use the result without a null check.
template <typename T> T* child(QWidget* screen, const QString& name)
{
    T* w = screen->findChild<T*>(name);
    if (w == nullptr)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Chooses an entry as a user would. The text has to match exactly; an entry that is not listed
// fails the test and leaves the list as it was.
void choose(QComboBox* list, const QString& entry)
{
    const int at = list->findText(entry);
    QVERIFY2(at >= 0, qPrintable(entry));
    list->setCurrentIndex(at);
    // Qt sends activated for a user's choice alone, not for setCurrentIndex(), so it is sent here
    // for the screen to react.
    emit list->activated(at);
}

// Selects the rows of a list of the library functions whose first two cells read as given.
void pick(QWidget* library, const QString& list, const QString& first, const QString& second = QString())
{
    // Selects through the selection model, so rows need not be visible, unlike with real clicks.
    // Without a second text the first cell decides alone, which serves the workouts; sets give
    // category and name. Every matching row is selected.
    auto* view = child<QTreeView>(library, list);
    view->clearSelection();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == first &&
            (second.isEmpty() || view->model()->index(r, 1).data().toString() == second))
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Without this, a misspelt name would let the following button press run on an empty
    // selection.
    QVERIFY(view->selectionModel()->hasSelection());
}

// The first column of the top-level rows, in the order shown and without padding, so a test can
// compare the whole list at once.
QStringList listed(QWidget* screen, const QString& list)
{
    auto* tree = child<QTreeWidget>(screen, list);
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0).trimmed();
    return out;
}

// The records of a table file, deleted ones included, as another program reads it.
qint64 recordsInFile(const QString& path)
{
    // Opens the file anew and read-only, apart from the session's own table. A deleted row counts
    // until a pack removes it, which is how the tests tell whether a pack took place.
    return store::Table::open(path, store::Table::Access::ReadOnly)->recordCount();
}

} // namespace

// Each test starts a program of its own in a local ProgramFixture, so the tests share no library,
// screens or dialogs. f.start() has to succeed before the menu or the session is used.
class TestLibraryScreens : public QObject
{
    Q_OBJECT

    // MAIN / SPARE 100, a set no workout names, saved.
    static bool saveASpareSet(ProgramFixture& f)
    {
        // Gives back a bool instead of checking inside, because a QVERIFY in a helper would leave
        // just the helper and the test would go on.
        return library::SetLibrary(f.program->session())
                   .save({"MAIN",
                          "SPARE 100",
                          1,
                          {library::IntervalRow::swim(1, 4, 100, "FREE", "1:30", 90, true)},
                          {},
                          {}}) == library::SetLibrary::SaveResult::Saved;
    }

    // The spare set saved and then deleted: its row waits in SET.DBF for a pack. The records the
    // file then holds (-1 when the set could not be saved).
    static qint64 deleteASpareSet(ProgramFixture& f)
    {
        // Callers check that the result is above 0, which stops the test on this -1.
        if (!saveASpareSet(f))
            return -1;
        library::SetLibrary(f.program->session()).remove("MAIN", "SPARE 100");
        // The deleted row is still in this count; a pack later brings it down by exactly one.
        return recordsInFile(f.installation.dataDir() + "SET.DBF");
    }

    // Opens a screen from the menu and waits until it is visible. When it does not appear in time,
    // a failure is recorded and null is returned.
    QWidget* open(ProgramFixture& f, const char* item, const QString& name)
    {
        f.menuItem(item)->trigger();
        QWidget* screen = nullptr;
        // QTRY_VERIFY returns without a value on failure, which would not compile in a function
        // that returns a pointer, so it runs inside a lambda that returns nothing.
        [&] {
            QTRY_VERIFY((screen = shown(name)) != nullptr);
        }();
        return screen;
    }

    // The set editor browsing a set, from the menu.
    QWidget* browse(ProgramFixture& f, const QString& category, const QString& set)
    {
        // The category comes before the set, because the set is chosen from the names listed under
        // it. The editor is returned still open, for tests that change the library beside it.
        QWidget* editor = open(f, Names::sets, "set_main");
        choose(child<QComboBox>(editor, "cmbCATEGORY"), category);
        choose(child<QComboBox>(editor, "cmbSETNAME"), set);
        return editor;
    }

private slots:
    // Each row opens another screen next to the running EZ workout and leaves it again. The exit
    // button's name differs: btnEXIT in the two editors, cmdEXIT in the other three.
    void anExitLeavesTheEzWorkoutItsTablesAndThePackForLater_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("exit");
        QTest::newRow("library functions") << Names::libraryFunctions << "library"
                                           << "cmdEXIT";
        QTest::newRow("set editor") << Names::sets << "set_main"
                                    << "btnEXIT";
        QTest::newRow("workout editor") << Names::workouts << "work_main"
                                        << "btnEXIT";
        QTest::newRow("export") << Names::exportItem << "export"
                                << "cmdEXIT";
        QTest::newRow("import") << Names::importItem << "import"
                                << "cmdEXIT";
    }

    // Runs in three steps: a lane is started while a deleted row waits in SET.DBF, another screen
    // is opened and left, and then the EZ workout itself is closed so that a last exit can pack.
    void anExitLeavesTheEzWorkoutItsTablesAndThePackForLater()
    {
        QFETCH(QString, item);
        QFETCH(QString, screen);
        QFETCH(QString, exit);
        ProgramFixture f;
        QVERIFY(f.start());
        const QString setFile = f.installation.dataDir() + "SET.DBF";
        // The row is deleted before any screen opens, so each exit that follows finds something to
        // pack.
        const qint64 setRecords = deleteASpareSet(f);
        QVERIFY(setRecords > 0);

        QWidget* ez = open(f, Names::ezWorkout, "RUNSCBD");
        // The cast gives access to the engine, whose counted seconds show whether the clock is
        // running.
        auto* lanes = qobject_cast<ui::Ezwork*>(ez);
        QVERIFY(lanes != nullptr);
        choose(child<QComboBox>(ez, "CMBCAT1"), "SPRINT");
        choose(child<QComboBox>(ez, "CMBSET1"), "SPRINT 8X25");
        // Starts lane 1; the same button stops it again further down.
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE1"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(ez, "TXTST1")->text(), QString("RUN"));

        QWidget* other = open(f, qPrintable(item), screen);
        QTest::mouseClick(child<QPushButton>(other, exit), Qt::LeftButton);
        // The checks on the lanes mean something only after the other screen's exit is complete.
        QTRY_VERIFY(shown(screen) == nullptr);

        // The lanes run on their tables: the clock counts, a lane takes a new set, no error.
        const long long counted = lanes->engine().countedSeconds();
        // The count has to rise by two seconds after the exit: from 3, say, it must reach 5 within
        // the five seconds allowed. A clock that had stopped at the exit would time out.
        QTRY_VERIFY_WITH_TIMEOUT(lanes->engine().countedSeconds() >= counted + 2, 5000);
        QCOMPARE(child<QLineEdit>(ez, "TXTST1")->text(), QString("RUN"));
        // Lane 2 was not used so far, so its set has to be read from the tables after the exit.
        // The three entries of CMBINT2 show that its intervals were found as well.
        choose(child<QComboBox>(ez, "CMBCAT2"), "WARM UP");
        choose(child<QComboBox>(ez, "CMBSET2"), "SWIM KICK PULL");
        QCOMPARE(child<QComboBox>(ez, "CMBINT2")->count(), 3);
        // A closed table might show itself just in the error log, so that has to be empty too.
        QVERIFY(f.ends.isEmpty());
        QVERIFY2(f.errorLog().isEmpty(), f.errorLog().constData());
        // SET is not packed under the lanes: the deleted row waits.
        QCOMPARE(recordsInFile(setFile), setRecords);

        // With the lanes stopped and the screen left, the next exit packs.
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(ez, "cmdexit"), Qt::LeftButton);
        // The pack is held back while this screen is open, so the library functions are opened
        // only once it has gone.
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QWidget* library = open(f, Names::libraryFunctions, "library");
        QTest::mouseClick(child<QPushButton>(library, "cmdEXIT"), Qt::LeftButton);
        QTRY_VERIFY(shown("library") == nullptr);
        // One row fewer than before: the spare set is gone from the file and nothing else with it.
        QCOMPARE(recordsInFile(setFile), setRecords - 1);
        QVERIFY(f.ends.isEmpty());
    }

    // SET shared with another program: the exit leaves the pack to a later exit or the re-index,
    // never fatal.
    void aPackOfATableAnotherProgramSharesWaits()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        const QString setFile = f.installation.dataDir() + "SET.DBF";
        const qint64 setRecords = deleteASpareSet(f);
        QVERIFY(setRecords > 0);
        store::Session& session = f.program->session();
        // SET is closed and opened again before the second session opens the same file, so that
        // both hold it when the screen is left.
        session.close("SET");
        session.GF("0", "SET", false);
        // A second session on the same folders plays the other program. It lives to the end of the
        // test and so still has the table open during the exit.
        store::Session other(f.installation.mainDir(), f.installation.dataDir());
        other.GF("0", "SET", false);
        QWidget* library = open(f, Names::libraryFunctions, "library");
        QVERIFY(library);
        QTest::mouseClick(child<QPushButton>(library, "cmdEXIT"), Qt::LeftButton);
        // The screen has to close normally even though its pack could not be done.
        QTRY_VERIFY(shown("library") == nullptr);
        QVERIFY(f.ends.isEmpty());
        QVERIFY2(f.errorLog().isEmpty(), f.errorLog().constData());
        // The count is unchanged: the deleted row still waits in the file.
        QCOMPARE(recordsInFile(setFile), setRecords);
    }

    // Keeps the set editor, the workout editor and the library functions open together, changes
    // the library in the last and checks that the first two follow without being touched.
    void theEditorsShowAtOnceWhatAnotherScreenDid()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QVERIFY(saveASpareSet(f));
        // The editor shows the very set that is moved and deleted below, so it has to react to the
        // loss of what it displays.
        QWidget* editor = browse(f, "MAIN", "SPARE 100");
        auto* category = child<QComboBox>(editor, "cmbCATEGORY");
        auto* set = child<QComboBox>(editor, "cmbSETNAME");
        QWidget* workouts = open(f, Names::workouts, "work_main");
        choose(child<QComboBox>(workouts, "cmbWORKOUT"), "FRIDAY SPEED");
        QWidget* library = open(f, Names::libraryFunctions, "library");

        // Moved to another category: the set editor follows it there.
        pick(library, "lstSETS", "MAIN", "SPARE 100");
        QTest::mouseClick(child<QPushButton>(library, "cmdSCHANGE"), Qt::LeftButton);
        choose(child<QComboBox>(library, "cmbCATEGORY"), "KICK");
        QTest::mouseClick(child<QPushButton>(library, "cmdCHGOK"), Qt::LeftButton);
        // Waits for the category, after which the name and the lines can be compared at once. The
        // one line in lstSET is the single interval of SPARE 100, so the set's contents came along
        // too.
        QTRY_COMPARE(category->currentText(), QString("KICK"));
        QCOMPARE(set->currentText(), QString("SPARE 100"));
        QCOMPARE(child<QTreeWidget>(editor, "lstSET")->topLevelItemCount(), 1);

        // Deleted: its category's first set takes its place; a deleted workout likewise.
        pick(library, "lstSETS", "KICK", "SPARE 100");
        // Each delete puts a question, so each gets its own Yes, queued before its click.
        f.dialogs.answers.enqueue(Answer::Yes);
        QTest::mouseClick(child<QPushButton>(library, "cmdSDELE"), Qt::LeftButton);
        pick(library, "lstWORKOUTS", "FRIDAY SPEED");
        f.dialogs.answers.enqueue(Answer::Yes);
        QTest::mouseClick(child<QPushButton>(library, "cmdWDELE"), Qt::LeftButton);
        // KICK 4X100 stands in for the deleted set, and the total must follow it: 4 x 100 = 400.
        QTRY_COMPARE(set->currentText(), QString("KICK 4X100"));
        QCOMPARE(set->findText("SPARE 100"), -1);
        QCOMPARE(category->currentText(), QString("KICK"));
        QCOMPARE(child<QLineEdit>(editor, "txtTOTYRDS")->text(), QString("400"));
        auto* workout = child<QComboBox>(workouts, "cmbWORKOUT");
        // The workout editor is another window, so its refresh is waited for separately.
        QTRY_COMPARE(workout->findText("FRIDAY SPEED"), -1);
        QCOMPARE(workout->currentText(), QString("MONDAY AEROBIC"));
        // The lines have to be those of MONDAY AEROBIC; a changed name above the old workout's
        // sets would not do.
        QCOMPARE(listed(workouts, "lstWORKOUT"),
                 (QStringList{"EASY 400", "CATCH UP 8X50", "10X100 ON 1:30", "EASY 200"}));
        QVERIFY(f.ends.isEmpty());
    }

    // Edits a set in one screen and watches the totals of a workout that holds it in another, then
    // compares these with the stored workout.
    void aSavedSetReachesTheWorkoutOnScreenAtOnce()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QWidget* workouts = open(f, Names::workouts, "work_main");
        choose(child<QComboBox>(workouts, "cmbWORKOUT"), "MONDAY AEROBIC");
        auto* yards = child<QLineEdit>(workouts, "txtTOTYRDS");
        auto* time = child<QLineEdit>(workouts, "txtTOTTIME");
        // The starting total is checked first, so that the 2200 below can only come from the edit.
        QCOMPARE(yards->text(), QString("2000"));
        // EASY 200 swum twice: 200 more yards and 4:00 more in every workout that holds it.
        QWidget* editor = browse(f, "COOL DOWN", "EASY 200");
        QTest::mouseClick(child<QPushButton>(editor, "btnEDITSET"), Qt::LeftButton);
        auto* repeats = child<QLineEdit>(editor, "txtSETREP");
        repeats->setFocus();
        // With the old number selected, the typed 2 replaces it; otherwise the digit would be
        // added to it.
        repeats->selectAll();
        QTest::keyClicks(repeats, "2");
        QTest::mouseClick(child<QPushButton>(editor, "btnDONEEDIT"), Qt::LeftButton);
        // Saving a changed set that workouts use must not stop to ask or tell anything.
        QCOMPARE(f.dialogs.asked.size(), 0);
        QTRY_COMPARE(yards->text(), QString("2200"));
        // Read from the library again, so the test shows that the new total was stored, not just
        // displayed: 2000 + 200 = 2200.
        const auto stored = library::WorkoutLibrary(f.program->session()).read("MONDAY AEROBIC");
        QCOMPARE(stored.distance, 2200);
        // The displayed time is compared with the stored seconds put through the same formatting,
        // which keeps the two in step without a fixed time here.
        QCOMPARE(time->text(), core::HCONVERT(stored.seconds).trimmed());
    }

    void printingWhatIsNoLongerThereIsRefused_data()
    {
        QTest::addColumn<bool>("workout");
        QTest::newRow("a set") << false;
        QTest::newRow("a workout") << true;
    }

    // The print panel is opened while the set or workout still exists, the record is then taken
    // away without the screen's doing, and the print is started at once, so the check has to
    // happen at the moment of printing.
    void printingWhatIsNoLongerThereIsRefused()
    {
        QFETCH(bool, workout);
        ProgramFixture f;
        QVERIFY(f.start());
        store::Session& session = f.program->session();
        QWidget* screen = nullptr;
        if (workout) {
            screen = open(f, Names::workouts, "work_main");
            choose(child<QComboBox>(screen, "cmbWORKOUT"), "FRIDAY SPEED");
            QTest::mouseClick(child<QPushButton>(screen, "btnPRINTWORK"), Qt::LeftButton);
        } else {
            screen = browse(f, "SPRINT", "SPRINT 8X25");
            QTest::mouseClick(child<QPushButton>(screen, "btnPRINTSET"), Qt::LeftButton);
        }
        // Another screen takes it away, and PRINT comes before the screen has heard of it.
        if (workout)
            library::WorkoutLibrary(session).remove("FRIDAY SPEED");
        else
            session.inOneUnit([&] {
                // The set is deleted straight in its table, wherever the name occurs. It is the
                // only one of its category, so SPRINT itself has to leave the category list at the
                // end.
                store::Table& set = session.GF("0", "SET", true);
                set.clearFilter();
                // Deleting marks the record and leaves it in place, so the walk can go on from it
                // with skip().
                for (set.goTop(); !set.eof(); set.skip())
                    if (set.text("NAME").trimmed() == "SPRINT 8X25")
                        set.deleteRecord();
            });
        // No event loop runs between the removal and this click, so the screen has had no chance
        // to refresh itself.
        QTest::mouseClick(child<QPushButton>(screen, workout ? "btnPRINTGO" : "btnPRINT"), Qt::LeftButton);
        QCOMPARE(f.dialogs.asked.size(), 1);
        const QString refusal = workout ? "WORKOUT NOT FOUND" : "SET NOT FOUND";
        QVERIFY2(f.dialogs.asked.first().text.startsWith(refusal), qPrintable(f.dialogs.asked.first().text));
        QVERIFY(f.dialogs.asked.first().text.contains("NOTHING WAS PRINTED"));
        // The status field is looked for inside the print panel, where it must show the same words
        // that begin the message.
        QCOMPARE(child<QLineEdit>(child<QWidget>(screen, "fraPRINT"), "txtSTATUS")->text(), refusal);
        // The screen shows what the library holds now.
        if (workout)
            QTRY_COMPARE(child<QComboBox>(screen, "cmbWORKOUT")->findText("FRIDAY SPEED"), -1);
        else
            QTRY_COMPARE(child<QComboBox>(screen, "cmbCATEGORY")->findText("SPRINT"), -1);
    }

    void aMetresPoolSaysMetresOnEveryScreen()
    {
        ProgramFixture f;
        // Written before the program starts, so each screen opens with the metres setting already
        // in place.
        f.setRecord({{"MEASURE", "METERS"}});
        QVERIFY(f.start());
        QWidget* editor = browse(f, "SPRINT", "SPRINT 8X25");
        QCOMPARE(child<QLabel>(editor, "lblTOTYRDS")->text(), QString("TOTAL METERS"));
        QWidget* workouts = open(f, Names::workouts, "work_main");
        // The label is compared without its padding, unlike the one in the set editor.
        QCOMPARE(child<QLabel>(workouts, "lblTOTYRDS")->text().trimmed(), QString("TOTAL METERS"));
        QCOMPARE(child<QLabel>(workouts, "lblSETYRDS")->text(), QString("TOTAL METERS"));
        QTest::mouseClick(child<QPushButton>(workouts, "btnSEARCH"), Qt::LeftButton);
        QWidget* search = nullptr;
        // The search is a window of its own and is waited for like the screens opened from the
        // menu.
        QTRY_VERIFY((search = shown("w_search")) != nullptr);
        QCOMPARE(child<QLabel>(search, "lblS_YARDS")->text(), QString("Total workout meters"));
        QCOMPARE(child<QTableWidget>(search, "grdWSRCH")->horizontalHeaderItem(2)->text(),
                 QString("Workout Meters"));
        QWidget* library = open(f, Names::libraryFunctions, "library");
        auto* sets = child<QTreeView>(library, "lstSETS");
        pick(library, "lstSETS", "SPRINT", "SPRINT 8X25");
        // The click position is taken from the selected row, so the display that opens belongs to
        // SPRINT 8X25.
        emit sets->customContextMenuRequested(
            sets->visualRect(sets->selectionModel()->selectedRows().first()).center());
        auto* display = child<QListWidget>(library, "lstDISPLAY");
        // The total is the last line. The number is the set's own, 2 x 8 x 25 = 400; the setting
        // changes the name of the unit and converts nothing.
        QCOMPARE(display->item(display->count() - 1)->text(), QString("Total: 400 METERS"));
    }
};

VORNELLA_UI_TEST_MAIN(TestLibraryScreens)
#include "tst_libraryscreens.moc"
