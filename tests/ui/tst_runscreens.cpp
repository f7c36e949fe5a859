// The scoreboard setup and the run-scoreboard screen driven offscreen by their control names: two
// lanes set up and run on the virtual board with a manual clock, the lane events of the run screen,
// the ON box, and the lane boxes and workout list of the setup.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "BoxText.h"
#include "core/ScriptedDialogs.h"
#include "EmptyLibraryFixture.h"
#include "library/WorkoutText.h"
#include "run/ManualRunClock.h"
#include "SlotWorkoutFixture.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/ScbSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vornella;

namespace {

// The library of the worked example plus a workout whose second lane starts with a PAUSE row.
struct Screens
{
    // Declared first because the ports and the board are built from it and members are built in
    // this order. Destruction runs in reverse, so the library, its settings and the dialogs
    // outlive the board that refers to them.
    EmptyLibraryFixture lib;
    core::ScriptedDialogs dialogs;
    board::SerialPorts ports{lib.installation.mainDir()};
    board::Scoreboard board{lib.settings, ports, dialogs};
    // Each run screen gets the address of this clock, so a test declares its Screens before the
    // screen and lets the screen go first.
    run::ManualRunClock clock;
    // Grows with all the virtual board receives, from construction on. A test that compares exact
    // bytes or counts frames clears it just before the step it looks at.
    QByteArray sent;

    // The lambda keeps the address of this object, so a Screens has to stay where it was built and
    // must not be copied or moved.
    Screens()
    {
        lib.addWorkedExample();
        // The PAUSE row has no distance and no time. The FLY row after it gives two repetitions of
        // 50 on 45 seconds, which startAllFollowsTheLanes reads as " 2/ 2" and, one second in, "
        // :44".
        lib.addSet({{"MISC", "WAIT", 1, 1, 0, "PAUSE", 0}, {"MISC", "WAIT", 1, 2, 50, "FLY", 45}});
        lib.addWorkout("PAUSED", {"WAIT"});
        QObject::connect(ports.virtualBoard(), &board::VirtualBoardLink::received,
                         [this](const QByteArray& b) { sent += b; });
    }

    // Lanes as the setup's OK leaves them.
    void setUp(const QStringList& workouts)
    {
        run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
        setup.open();
        // The list counts from 0 and the lanes from 1, so the first name goes to lane 1. An empty
        // name keeps a place in the list, which is how lanesShownFollowTheLines reaches lanes 8
        // and 9 without filling 2 to 7.
        for (int n = 1; n <= workouts.size(); ++n)
            setup.setLane(n, workouts.at(n - 1));
        // The lanes are built before the setup closes; the run screens opened afterwards work on
        // what this step leaves in the lane files.
        setup.build();
        setup.close(false);
    }

    // The setup screen as the menu opens it.
    std::unique_ptr<ui::ScbSetup> setupScreen()
    {
        auto setup = std::make_unique<ui::ScbSetup>(*lib.session, lib.settings, dialogs);
        setup->start();
        setup->show();
        return setup;
    }

    // Gives null when start() declines, so a test that expects a screen checks the pointer first.
    // Otherwise the screen comes back shown, with its own timer stopped: its clocks then move only
    // through seconds(), and the real time a test takes cannot change a reading.
    std::unique_ptr<ui::Runscbd> runScreen()
    {
        auto screen = std::make_unique<ui::Runscbd>(*lib.session, lib.settings, board, dialogs, &clock);
        if (!screen->start())
            return nullptr;
        // The test moves the clock itself, one timer call at a time.
        screen->findChild<QTimer*>("TMRCLOCK")->stop();
        screen->show();
        return screen;
    }

    // Runs the screen until its engine has counted k more seconds. The target is relative to the
    // present count, so calls add up: 3 and then 2 put a lane started before the first call 5
    // seconds in. Only the count ends the loop, so the engine must be counting.
    void seconds(ui::Runscbd& screen, int k)
    {
        const long long target = screen.engine().countedSeconds() + k;
        while (screen.engine().countedSeconds() < target) {
            // Steps stay well under a second, so that the loop sees each counted second and stops
            // on the target instead of jumping past it. Eleven steps make 0.99 seconds and the
            // twelfth passes 1.
            clock.advance(0.09);
            screen.timerCall();
        }
    }
};

// Looks through the whole tree below w for a control of this name and type. A missing name, or one
// that belongs to another type, ends the test program with the name in the message, so callers use
// the result without checking it.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

QString text(QWidget& w, const QString& name)
{
    return child<QLineEdit>(w, name)->text();
}

// Makes the window the active one, as a click on it would; false when it did not become active.
bool activate(QWidget* window)
{
    // Qt sends focus events only within the active window. The lane, pace, practice and ON boxes
    // are checked when focus leaves them, so tests that type into them need this first; without it
    // setFocus() would run none of those checks.
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Reads the colour out of the box's style sheet: the first '#' and the six digits after it, so
// "#ff0000" gives QColor(255, 0, 0). It relies on the background being the first colour written
// there. With no '#' the result is an invalid colour, which equals none of the expected ones.
QColor background(QWidget& w, const QString& name)
{
    const QString sheet = child<QLineEdit>(w, name)->styleSheet();
    const qsizetype at = sheet.indexOf('#');
    return at < 0 ? QColor() : QColor(sheet.mid(at, 7));
}

} // namespace

// Qt Test runs the slots one after another. Each test body builds a Screens of its own, so no lane
// file, setting, queued answer or sent byte carries over, and a slot can be run alone. A slot
// ending in _data only supplies the rows for the slot of the same name.
class TestRunScreens : public QObject
{
    Q_OBJECT

private slots:
    void setUpTwoLanesAndRunThem();
    void setupRefusesAnUnknownWorkout();
    void setupClearAll();
    void setupPacesAndFitsLanes();
    void choosingForTheLastLaneKeepsFocus();
    void startAllLeavesPauseAlone();
    void startAllFollowsTheLanes();
    void holdAndRelease();
    void pickAnotherSet();
    void editTheOnBox_data();
    void editTheOnBox();
    void onBoxRefusesBadTime();
    void lanesShownFollowTheLines();
    void clocksOfAnHourShowWhole();
    void notSetUp();
    void exitClearsTheBoard();
};

void TestRunScreens::setUpTwoLanesAndRunThem()
{
    Screens s;
    {
        // The setup lives in a block of its own and is destroyed before the run screen opens, so
        // the run screen can know the lanes only from the lane files and the settings.
        auto setup = s.setupScreen();
        QVERIFY(activate(setup.get()));
        QCOMPARE(setup->windowTitle(), QStringLiteral("SET UP WORKOUTS ON SCOREBOARD"));
        QVERIFY(child<QLineEdit>(*setup, "LANE8")->isVisibleTo(setup.get()));
        QVERIFY(!child<QLineEdit>(*setup, "LANE9")->isVisibleTo(setup.get()));
        auto* list = child<QComboBox>(*setup, "IWORK");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("EXAMPLE"));
        // Lane 1 typed, lane 2 chosen from the list.
        auto* lane1 = child<QLineEdit>(*setup, "LANE1");
        QVERIFY(lane1->hasFocus());
        QTest::keyClicks(lane1, "EXAMPLE");
        // Leaving LANE1 checks the typed name, and entering LANE2 makes it the lane that the next
        // choice from the list goes to.
        child<QLineEdit>(*setup, "LANE2")->setFocus();
        QCOMPARE(setup->setup().LANEX, 2);
        // QComboBox sends activated() only for a choice made by the user, not for one made in
        // code, so the test emits it itself. Row 0 is EXAMPLE; the choice fills lane 2 and moves
        // focus on to lane 3.
        emit list->activated(0);
        QCOMPARE(text(*setup, "LANE2"), QStringLiteral("EXAMPLE"));
        QVERIFY(child<QLineEdit>(*setup, "LANE3")->hasFocus());
        QVERIFY(s.dialogs.asked.isEmpty());
        QSignalSpy run(setup.get(), &ui::ScbSetup::runScoreboard);
        QTest::mouseClick(child<QPushButton>(*setup, "cmdRunScoreboard"), Qt::LeftButton);
        // The screen only announces the wish to run and hides. Nothing is connected to the signal
        // here, so the test opens the run screen itself further down.
        QCOMPARE(run.size(), 1);
        QVERIFY(!setup->isVisible());
    }
    // One row for each interval of the workout: two in WARM and one in MAIN make 3.
    QCOMPARE(s.lib.laneRows(1).size(), 3);
    QCOMPARE(s.lib.laneRows(2).size(), 3);

    auto screen = s.runScreen();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    QCOMPARE(text(*screen, "TXTWK1"), QStringLiteral("EXAMPLE"));
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    QCOMPARE(background(*screen, "TXTST1"), QColor(255, 0, 0));
    QCOMPARE(text(*screen, "TXTON1"), QStringLiteral(" 1:30"));
    QCOMPARE(text(*screen, "DIST1"), QStringLiteral("100"));
    QCOMPARE(text(*screen, "STROKE1"), QStringLiteral("FREE"));
    // What is left stands before the slash and the total after it, so an untouched lane shows both
    // alike, and TXTIR1 falls to " 3/ 4" after one repetition.
    QCOMPARE(text(*screen, "TXTIS1"), QStringLiteral(" 2/ 2"));
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 4/ 4"));
    QCOMPARE(child<QComboBox>(*screen, "CMBSET1")->currentText(), QStringLiteral("WARM"));
    QCOMPARE(child<QComboBox>(*screen, "CMBINT1")->count(), 2);
    QVERIFY(!child<QPushButton>(*screen, "btnLANE3")->isEnabled());
    QCOMPARE(child<QPushButton>(*screen, "btnLANE1")->toolTip(),
             QStringLiteral("PRESS TO START OR STOP LANE"));

    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    s.seconds(*screen, 3);
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE2"), Qt::LeftButton);
    // Lane 1 has now run 3 + 2 = 5 seconds and lane 2 only the last 2. Off a send-off of 1:30 that
    // leaves 1:25 and 1:28.
    s.seconds(*screen, 2);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    QCOMPARE(background(*screen, "TXTST1"), QColor(0, 255, 0));
    QCOMPARE(text(*screen, "TIME1"), QStringLiteral(" 1:25"));
    QCOMPARE(text(*screen, "TIME2"), QStringLiteral(" 1:28"));
    // 5 + 85 = 90 seconds, exactly one send-off of lane 1, so its first repetition is over and
    // three are left.
    s.seconds(*screen, 85);
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 3/ 4"));
    // A lane's line goes out between the bytes 2 and 3: a '2', the lane number, a '0' and 16
    // characters of text, here lane 2's. The literal is split because "\x02220" in one piece would
    // be read as a single long hex escape.
    QVERIFY(s.sent.contains("\x02"
                            "220 4X 100FREE 1:30\x03"));
    screen->close();
}

void TestRunScreens::setupRefusesAnUnknownWorkout()
{
    Screens s;
    auto setup = s.setupScreen();
    QVERIFY(activate(setup.get()));
    auto* lane4 = child<QLineEdit>(*setup, "LANE4");
    lane4->setFocus();
    QTest::keyClicks(lane4, "NOSUCH");
    // The name is checked as LANE4 loses focus. Focus does not stay in LANE5: the refusal empties
    // lane 4 and sends the user to the list to choose.
    child<QLineEdit>(*setup, "LANE5")->setFocus();
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked.first().text,
             QStringLiteral("THE WORKOUT IN LANE 4 DOES NOT EXIST, PLEASE CHOOSE A WORKOUT FROM THE LIST."));
    QVERIFY(lane4->text().isEmpty());
    QVERIFY(child<QComboBox>(*setup, "IWORK")->hasFocus());
    QTest::mouseClick(child<QPushButton>(*setup, "cmdOK"), Qt::LeftButton);
    QVERIFY(s.lib.laneRows(4).isEmpty());
}

void TestRunScreens::setupClearAll()
{
    Screens s;
    s.setUp({"EXAMPLE", "EXAMPLE"});
    auto setup = s.setupScreen();
    QCOMPARE(text(*setup, "LANE2"), QStringLiteral("EXAMPLE"));
    // Queued before the click, because the question is asked and answered while mouseClick() is
    // still running.
    s.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    QTest::mouseClick(child<QPushButton>(*setup, "cmdClearAll"), Qt::LeftButton);
    QVERIFY(text(*setup, "LANE2").isEmpty());
    QVERIFY(s.lib.laneRows(2).isEmpty()); // at once, before OK
    // Clearing has already emptied the lane files, so closing without OK brings nothing back.
    setup->close();
    QVERIFY(s.lib.laneRows(1).isEmpty());
}

// Three lanes of SLOT at three speeds in a 60-minute practice, as SlotWorkoutFixture.h counts them:
// the setup shows each lane's total and end, marks the one that runs over and fits it; the run
// screen shows each lane's pace beside its workout.
void TestRunScreens::setupPacesAndFitsLanes()
{
    Screens s;
    // SLOT names sets of its own WARM and MAIN.
    s.lib.session->GF("0", "SET", true).zap();
    s.lib.session->GF("0", "WORKOUT", true).zap();
    QVERIFY(library::WorkoutText::store(*s.lib.session, kSlotWorkout).isEmpty());
    {
        auto setup = s.setupScreen();
        QVERIFY(activate(setup.get()));
        for (int n = 1; n <= 3; ++n)
            child<QLineEdit>(*setup, QStringLiteral("LANE%1").arg(n))->setText("SLOT");
        // Types into a box as a user would: the selection makes the keys replace the old text, and
        // moving on to next runs the check made on leaving. next must be another box, or nothing
        // is checked. A refused entry may pull focus back, as PACE1 does below.
        auto type = [&](const QString& box, const QString& text, const QString& next) {
            auto* b = child<QLineEdit>(*setup, box);
            b->setFocus();
            b->selectAll();
            QTest::keyClicks(b, text);
            child<QLineEdit>(*setup, next)->setFocus();
        };
        // setText() moves no focus, so the boxes are now walked through: LANE1 is left for LANE2,
        // LANE2 for PACE2 and LANE3 for PACE3, which gives each of the three lanes its check on
        // leaving.
        child<QLineEdit>(*setup, "LANE1")->setFocus();
        type("LANE2", "SLOT", "PACE2");
        type("PACE2", "+10", "LANE3");
        type("PACE3", "+20", "LANE4");
        // The time added grows in step with the pace: +10 makes 52:00 into 57:20, 5:20 more, and
        // +20 adds twice that, 10:40, for 1:02:40.
        QCOMPARE(text(*setup, "TOTAL1"), QStringLiteral("52:00"));
        QCOMPARE(text(*setup, "TOTAL2"), QStringLiteral("57:20"));
        QCOMPARE(text(*setup, "TOTAL3"), QStringLiteral("1:02:40"));
        QVERIFY(text(*setup, "ENDS3").isEmpty()); // no start yet
        type("PRACSTART", "600", "PRACEND");
        type("PRACEND", "700", "LANE4");
        QCOMPARE(text(*setup, "PRACSTART"), QStringLiteral(" 6:00"));
        QCOMPARE(child<QComboBox>(*setup, "ENDAMPM")->currentText(), QStringLiteral("AM"));
        // The end is not simply start plus total, which would be 6:52 for lane 1. Lane 2 ends
        // exactly at 7:00 and does not count as over, so it is offered no FIT; lane 3 is 5 minutes
        // past.
        QCOMPARE(text(*setup, "ENDS1"), QStringLiteral("6:55 AM"));
        QCOMPARE(text(*setup, "ENDS2"), QStringLiteral("7:00 AM"));
        QCOMPARE(text(*setup, "ENDS3"), QStringLiteral("7:05 AM, 5 MIN OVER"));
        QVERIFY(!child<QPushButton>(*setup, "cmdFit2")->isVisibleTo(setup.get()));
        auto* fit = child<QPushButton>(*setup, "cmdFit3");
        QVERIFY(fit->isVisibleTo(setup.get()));
        QCOMPARE(fit->text(), QStringLiteral("FIT"));
        QVERIFY(s.dialogs.asked.isEmpty());

        // FIT shows what it drops first; the lane is then cut to end on time.
        s.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        QTest::mouseClick(fit, Qt::LeftButton);
        QCOMPARE(s.dialogs.asked.size(), 1);
        QVERIFY(s.dialogs.asked.last().text.contains(
            "1 x 100 FREE FROM MAIN (SET 2)\n1 x 100 BACK FROM DOWN (SET 3)"));
        QCOMPARE(text(*setup, "ENDS3"), QStringLiteral("6:59 AM, FITTED"));
        QVERIFY(child<QLineEdit>(*setup, "ENDS3")->toolTip().contains("1 x 100 BACK FROM DOWN (SET 3)"));
        QCOMPARE(fit->text(), QStringLiteral("UNDO FIT"));
        // UNDO FIT gives the lane its whole workout back, without a question; FIT again asks again.
        QTest::mouseClick(fit, Qt::LeftButton);
        QCOMPARE(text(*setup, "ENDS3"), QStringLiteral("7:05 AM, 5 MIN OVER"));
        QCOMPARE(fit->text(), QStringLiteral("FIT"));
        // Still the one question from the first FIT, so undoing asked nothing. The second FIT does
        // ask and needs an answer of its own in the queue.
        QCOMPARE(s.dialogs.asked.size(), 1);
        s.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        QTest::mouseClick(fit, Qt::LeftButton);
        QCOMPARE(s.dialogs.asked.size(), 2);
        QCOMPARE(fit->text(), QStringLiteral("UNDO FIT"));

        // A pace that would send a swim off at 0 is refused, and the box shows the lane's pace again.
        type("PACE1", "-90", "LANE4");
        QCOMPARE(s.dialogs.asked.size(), 3);
        QCOMPARE(s.dialogs.asked.last().title, QStringLiteral("PACE"));
        QVERIFY(text(*setup, "PACE1").isEmpty());
        QVERIFY(child<QLineEdit>(*setup, "PACE1")->hasFocus());
        // An end before the start is refused and the end stays.
        type("PRACEND", "500", "LANE4");
        QCOMPARE(s.dialogs.asked.last().title, QStringLiteral("END OF PRACTICE"));
        QCOMPARE(text(*setup, "PRACEND"), QStringLiteral(" 7:00"));

        QTest::mouseClick(child<QPushButton>(*setup, "cmdRunScoreboard"), Qt::LeftButton);
        QVERIFY(!setup->isVisible());
    }
    auto screen = s.runScreen();
    QVERIFY(screen);
    QCOMPARE(text(*screen, "TXTWK2"), QStringLiteral("SLOT"));
    QVERIFY(!child<QLineEdit>(*screen, "TXTPACE1")->isVisibleTo(screen.get()));
    // Pace and fit travel with the lane to the run screen. Lane 1 has neither and its box stays
    // hidden; lane 3 was left fitted by the second FIT and says so after its pace.
    QCOMPARE(text(*screen, "TXTPACE2"), QStringLiteral("+10"));
    QVERIFY(child<QLineEdit>(*screen, "TXTPACE2")->isVisibleTo(screen.get()));
    QCOMPARE(text(*screen, "TXTPACE3"), QStringLiteral("+20 FIT"));
    // The first send-off of each lane: +10 makes 6:00 into 6:40 and +20 makes it 7:20, so the pace
    // lengthens the send-offs themselves, 40 seconds for each 10 here.
    QCOMPARE(text(*screen, "TXTON1"), QStringLiteral(" 6:00"));
    QCOMPARE(text(*screen, "TXTON2"), QStringLiteral(" 6:40"));
    QCOMPARE(text(*screen, "TXTON3"), QStringLiteral(" 7:20"));
    screen->close();
}

void TestRunScreens::choosingForTheLastLaneKeepsFocus()
{
    Screens s;
    auto setup = s.setupScreen();
    QVERIFY(activate(setup.get()));
    auto* last = child<QLineEdit>(*setup, "LANE8");
    last->setFocus();
    // Row 1 is PAUSED. After a choice focus normally goes to the next lane, but with eight lines
    // shown LANE9 is hidden, so it has to stay where it is.
    emit child<QComboBox>(*setup, "IWORK")->activated(1);
    QCOMPARE(last->text(), QStringLiteral("PAUSED"));
    QVERIFY(last->hasFocus());
    setup->close(); // closed without OK: nothing written
    QVERIFY(s.lib.laneRows(8).isEmpty());
}

void TestRunScreens::startAllLeavesPauseAlone()
{
    Screens s;
    s.setUp({"EXAMPLE", "PAUSED"});
    auto screen = s.runScreen();
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("PAUSE"));
    QCOMPARE(background(*screen, "TXTST2"), QColor(255, 255, 0));
    auto* start = child<QPushButton>(*screen, "cmdstart");
    QCOMPARE(start->text(), QStringLiteral("START ALL"));
    QTest::mouseClick(start, Qt::LeftButton);
    // The caption turns although lane 2 still stands at PAUSE: a paused lane does not count as one
    // waiting to be started. A lane at STOP does, as startAllFollowsTheLanes shows.
    QCOMPARE(start->text(), QStringLiteral("STOP ALL"));
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("PAUSE"));
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE2"), Qt::LeftButton);
    s.seconds(*screen, 1);
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("RUN"));
    QCOMPARE(text(*screen, "STROKE2"), QStringLiteral("FLY"));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("STOP"));
}

// The caption reads as the lanes are, started one by one too; a paused lane given another
// interval waits at that interval's start for its button.
void TestRunScreens::startAllFollowsTheLanes()
{
    Screens s;
    s.setUp({"EXAMPLE", "PAUSED"});
    auto screen = s.runScreen();
    auto* start = child<QPushButton>(*screen, "cmdstart");
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("PAUSE"));
    auto* intervals = child<QComboBox>(*screen, "CMBINT2");
    QCOMPARE(intervals->itemText(1), QStringLiteral("2"));
    // Setting the index only changes what the box shows; the emitted activated() is what makes the
    // screen act on the choice.
    intervals->setCurrentIndex(1);
    emit intervals->activated(1);
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("STOP"));
    QCOMPARE(text(*screen, "STROKE2"), QStringLiteral("FLY"));
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    QCOMPARE(start->text(), QStringLiteral("START ALL")); // lane 2 waits
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE2"), Qt::LeftButton);
    QCOMPARE(start->text(), QStringLiteral("STOP ALL"));
    s.seconds(*screen, 1);
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("RUN"));
    QCOMPARE(text(*screen, "TIME2"), QStringLiteral("  :44"));
    QCOMPARE(text(*screen, "TXTIR2"), QStringLiteral(" 2/ 2"));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("STOP"));
    QCOMPARE(start->text(), QStringLiteral("START ALL"));
}

void TestRunScreens::holdAndRelease()
{
    Screens s;
    s.setUp({"EXAMPLE"});
    auto screen = s.runScreen();
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    // 100 seconds are one full send-off of 90 and 10 seconds of the next, so one repetition is
    // gone when the hold begins.
    s.seconds(*screen, 100);
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 3/ 4"));
    auto* hold = child<QCheckBox>(*screen, "CHKHOLD1");
    s.sent.clear();
    hold->click();
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("HOLD"));
    // Compared whole, not searched for: holding sends just one frame, lane 1's line blanked with
    // 16 spaces.
    QCOMPARE(s.sent, QByteArray("\x02"
                                "210" +
                                QByteArray(16, ' ') + "\x03"));
    // The lane button has no effect on a held lane; only clearing the box releases it.
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("HOLD"));
    hold->click();
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    // Release does not resume at 3 of 4. The lane stands stopped at the start of its interval with
    // full repetitions, and its text goes back on the board.
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 4/ 4"));
    QVERIFY(s.sent.endsWith("\x02"
                            "210 4X 100FREE 1:30\x03"));
}

void TestRunScreens::pickAnotherSet()
{
    Screens s;
    s.setUp({"EXAMPLE"});
    auto screen = s.runScreen();
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    s.seconds(*screen, 10);
    auto* sets = child<QComboBox>(*screen, "CMBSET1");
    QCOMPARE(sets->count(), 2);
    sets->setCurrentIndex(1);
    emit sets->activated(1);
    // Choosing another set stops a running lane and refills the interval list for that set.
    // Choosing an interval, further down, restarts the lane but leaves it running.
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    QCOMPARE(text(*screen, "STROKE1"), QStringLiteral("BACK"));
    QCOMPARE(text(*screen, "TXTIS1"), QStringLiteral(" 1/ 1"));
    QCOMPARE(sets->currentText(), QStringLiteral("MAIN"));
    QCOMPARE(child<QComboBox>(*screen, "CMBINT1")->count(), 1);
    // An interval of the set picked while it runs restarts it with full repetitions.
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    s.seconds(*screen, 181);
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 1/ 2"));
    emit child<QComboBox>(*screen, "CMBINT1")->activated(0);
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 2/ 2"));
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
}

void TestRunScreens::editTheOnBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    // Digits without a colon are read from the right, the last two as seconds, so "130" is 1:30 or
    // 90 seconds, while "5" is 5 seconds.
    QTest::newRow("130") << "130" << 90.0 << " 1:30";
    QTest::newRow("1:30") << "1:30" << 90.0 << " 1:30";
    QTest::newRow("5") << "5" << 5.0 << "  :05";
    // The null string marks the row that types nothing: the box is only entered and left, and that
    // alone already restarts the interval.
    QTest::newRow("unchanged") << QString() << 90.0 << " 1:30";
}

void TestRunScreens::editTheOnBox()
{
    QFETCH(QString, typed);
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    Screens s;
    s.setUp({"EXAMPLE"});
    auto screen = s.runScreen();
    QVERIFY(activate(screen.get()));
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    s.seconds(*screen, 95);
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 3/ 4"));
    auto* on = child<QLineEdit>(*screen, "TXTON1");
    on->setFocus();
    // isNull() and not isEmpty(), so that a row with an empty but not null string would still
    // select the text and go through the typing step.
    if (!typed.isNull()) {
        on->selectAll();
        QTest::keyClicks(on, typed);
    }
    child<QComboBox>(*screen, "CMBSET1")->setFocus(); // leaving the box
    QCOMPARE(on->text(), shown);
    // At 95 seconds one repetition was done. Leaving the box starts the interval over with all
    // four, and the lane keeps running.
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 4/ 4"));
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    // Read from the lane file, not the screen, to show that the new time is stored. The first row
    // is the interval being run, and TIME holds plain seconds.
    auto t = store::Table::open(s.lib.session->tablePath("WORK1"), store::Table::Access::ReadOnly);
    t->goTop();
    QCOMPARE(t->number("TIME"), seconds);
}

void TestRunScreens::onBoxRefusesBadTime()
{
    Screens s;
    s.setUp({"EXAMPLE"});
    auto screen = s.runScreen();
    QVERIFY(activate(screen.get()));
    QTest::mouseClick(child<QPushButton>(*screen, "btnLANE1"), Qt::LeftButton);
    s.seconds(*screen, 95);
    auto* on = child<QLineEdit>(*screen, "TXTON1");
    on->setFocus();
    on->selectAll();
    QTest::keyClicks(on, "1X30");
    child<QComboBox>(*screen, "CMBSET1")->setFocus();
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked.first().title, QStringLiteral("SET NEW TIME"));
    QCOMPARE(on->text(), QStringLiteral(" 1:30"));
    QCOMPARE(text(*screen, "TXTIR1"), QStringLiteral(" 3/ 4")); // the row runs on untouched
    // The refused entry must not reach the lane file either, which still holds 90 seconds.
    auto t = store::Table::open(s.lib.session->tablePath("WORK1"), store::Table::Access::ReadOnly);
    t->goTop();
    QCOMPARE(t->number("TIME"), 90.0);
}

void TestRunScreens::lanesShownFollowTheLines()
{
    Screens s;
    // Set before the lanes are built and the screen opens, since the number of lane lines decides
    // which lanes are shown.
    s.lib.settings.sys_fixed = 9;
    s.setUp({"EXAMPLE", "", "", "", "", "", "", "EXAMPLE", "EXAMPLE"});
    {
        auto screen = s.runScreen();
        QVERIFY(child<QCheckBox>(*screen, "CHKHOLD9")->isVisible());
        QVERIFY(!child<QCheckBox>(*screen, "CHKHOLD10")->isVisible());
        child<QCheckBox>(*screen, "CHKHOLD9")->click();
        QCOMPARE(text(*screen, "TXTST9"), QStringLiteral("HOLD"));
        QCOMPARE(text(*screen, "TXTST8"), QStringLiteral("STOP"));
        QVERIFY(s.sent.endsWith("\x02"
                                "290" +
                                QByteArray(16, ' ') + "\x03"));
        // Closed and then destroyed at the end of the block, so that the second screen opens by
        // itself under the changed number of lines.
        screen->close();
    }
    s.lib.settings.sys_fixed = 8;
    auto screen = s.runScreen();
    // Lane 9 still has its workout from the setup above; with eight lines its controls are hidden
    // all the same.
    for (const char* name : {"btnLANE9", "btnLANE10"})
        QVERIFY(!child<QPushButton>(*screen, name)->isVisible());
    QVERIFY(!child<QCheckBox>(*screen, "CHKHOLD9")->isVisible());
    QVERIFY(child<QCheckBox>(*screen, "CHKHOLD8")->isVisible());
    QCOMPARE(s.lib.settings.sb, 8);
}

// A clock of an hour or more (from a long send-off, or counting up without one) and a long
// send-off show whole in their boxes, at a desktop's width; the columns make room for them.
void TestRunScreens::clocksOfAnHourShowWhole()
{
    Screens s;
    // 5400 seconds is a send-off of an hour and a half. OPEN has a time of 0 and "U", so its clock
    // counts up from nothing.
    s.lib.addSet({{"MISC", "LONG", 1, 1, 3000, "FREE", 5400}});
    s.lib.addSet({{"MISC", "OPEN", 1, 1, 1500, "FREE", 0, "U"}});
    s.lib.addWorkout("LONG", {"LONG"});
    s.lib.addWorkout("OPEN", {"OPEN"});
    s.setUp({"EXAMPLE", "LONG", "OPEN"});
    auto screen = s.runScreen();
    screen->resize(1024, 700);
    QTest::mouseClick(child<QPushButton>(*screen, "cmdstart"), Qt::LeftButton);
    const auto verifyWhole = [&screen] {
        // QVERIFY2 returns from the lambda only. A box cut short marks the test as failed, but the
        // steps after verifyWhole() still run.
        for (const char* box : {"TIME1", "TIME2", "TIME3", "TXTON1", "TXTON2", "TXTON3"})
            QVERIFY2(textShownWhole(child<QLineEdit>(*screen, box)),
                     qPrintable(QStringLiteral("%1 \"%2\"").arg(QLatin1String(box), text(*screen, box))));
    };
    s.seconds(*screen, 1);
    QCOMPARE(text(*screen, "TXTON2"), QStringLiteral(" 1:30.00"));
    QCOMPARE(text(*screen, "TIME2"), QStringLiteral(" 1:29.59"));
    verifyWhole();
    // 1 + 3660 = 3661 seconds, or 1 hour, 1 minute and 1 second. The minutes are padded with a
    // blank and the seconds with a zero, which gives " 1: 1.01".
    s.seconds(*screen, 3660);
    QCOMPARE(text(*screen, "TIME3"), QStringLiteral(" 1: 1.01"));
    verifyWhole();
    // Every column still inside the screen.
    auto* hold = child<QWidget>(*screen, "CHKHOLD1")->parentWidget();
    // The right edge of the hold column, taken from the widget around the check box and turned
    // into the screen's own coordinates.
    QVERIFY(hold->mapTo(screen.get(), QPoint(hold->width(), 0)).x() <= screen->width());
}

void TestRunScreens::notSetUp()
{
    Screens s;
    // The lane files go before the run screen can open them. The screen still starts without them:
    // it says so once, leaves the lanes empty and their buttons disabled, and keeps EXIT usable.
    for (int n = 1; n <= 10; ++n)
        QFile::remove(s.lib.session->tablePath(QStringLiteral("WORK%1").arg(n)));
    auto screen = s.runScreen();
    QVERIFY(screen);
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked.first().title, QStringLiteral("Scoreboard not set up"));
    for (int n = 1; n <= 8; ++n) {
        QVERIFY(!child<QPushButton>(*screen, QStringLiteral("btnLANE%1").arg(n))->isEnabled());
        QVERIFY(text(*screen, QStringLiteral("TIME%1").arg(n)).isEmpty());
    }
    QVERIFY(child<QPushButton>(*screen, "cmdexit")->isEnabled());
}

void TestRunScreens::exitClearsTheBoard()
{
    Screens s;
    s.lib.settings.sys_scroll = 1;
    s.setUp({"EXAMPLE"});
    auto screen = s.runScreen();
    QCOMPARE(s.lib.settings.sb, 8);
    // Drops what opening the screen sent, so the count below covers the exit alone.
    s.sent.clear();
    QTest::mouseClick(child<QPushButton>(*screen, "cmdexit"), Qt::LeftButton);
    QVERIFY(!screen->isVisible());
    QCOMPARE(s.sent.count("\x02"
                          "210" +
                          QByteArray(16, ' ') + "\x03"),
             2);
    // The screen object still exists here, only hidden, so it is the exit itself and not the
    // destructor that stops the board and empties the work area.
    QVERIFY(!s.board.timer_ok());
    QCOMPARE(s.lib.settings.sb, 8); // the lane lines, not lines + scroll line
    QVERIFY(s.lib.session->inArea(11) == nullptr);
}

QTEST_MAIN(TestRunScreens)
#include "tst_runscreens.moc"
