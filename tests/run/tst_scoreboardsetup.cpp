// The scoreboard setup without its window: lane files built from stored workouts and numbered by
// set and interval, the lane-box check, CLEAR ALL; and the run screen's opening and closing.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "EmptyLibraryFixture.h"
#include "run/LaneFiles.h"
#include "run/ManualRunClock.h"
#include "run/ScoreboardRun.h"
#include "run/ScoreboardSetup.h"

#include <QFile>
#include <QTest>

using namespace vornella;
using Rows = QList<std::tuple<QString, int, int>>;

namespace {

// An earlier visit to the setup screen: EXAMPLE in each of these lanes, OK, and the screen closed.
void setUpExample(EmptyLibraryFixture& lib, core::ScriptedDialogs& dialogs, std::initializer_list<int> lanes,
                  bool runScreenFollows)
{
    // The setup ends with this function, so whatever a later ScoreboardSetup shows for a lane has
    // come back through the shared session or settings. build() must run before close(): closing
    // alone leaves the lane files as they were.
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    for (int n : lanes)
        setup.setLane(n, "EXAMPLE");
    setup.build();
    setup.close(runScreenFollows);
}

// The run screen on the installation's virtual board, with a clock that only the test moves.
struct RunScreen
{
    RunScreen(EmptyLibraryFixture& lib, core::ScriptedDialogs& dialogs)
        : ports(lib.installation.mainDir()), board(lib.settings, ports, dialogs),
          run(*lib.session, lib.settings, board, dialogs, clock)
    {}

    // run's constructor is handed board and clock, and board's is handed ports, so each must be
    // declared above the one that uses it. Destruction runs backwards, so run goes while the
    // others still exist.
    board::SerialPorts ports;
    board::Scoreboard board;
    run::ManualRunClock clock;
    run::ScoreboardRun run;
};

} // namespace

class TestScoreboardSetup : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheWorkedExample();
    void sameSetTwiceInARowAndAtTwoPlaces();
    void setNameInTwoCategories();
    void emptyLaneGetsEmptyFile();
    void laneBoxCheck_data();
    void laneBoxCheck();
    void clearAll();
    void reopenKeepsAssignments();
    void lanesAboveWorkLinesUnchanged();
    void workLines_data();
    void workLines();
    void runOpensTheSetUpLanes();
    void runWithoutLaneFiles();
    void runPortFails();
    void brokenLaneFileIsSetAside();
};

void TestScoreboardSetup::buildsTheWorkedExample()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    QCOMPARE(setup.work_lines(), 8);
    QCOMPARE(setup.workoutNames(), QStringList{QStringLiteral("EXAMPLE")});
    // The trailing space must not stop build() from finding EXAMPLE; if it did, the rows below
    // would be missing.
    setup.setLane(1, QStringLiteral("EXAMPLE "));
    setup.build();
    setup.close(false);
    // A row is set name, set number, interval number. WARM has two intervals and gives (1, 1) and
    // (1, 2); MAIN starts set 2, and its interval number goes back to 1.
    QCOMPARE(lib.laneRows(1), (Rows{{"WARM", 1, 1}, {"WARM", 1, 2}, {"MAIN", 2, 1}}));
    auto t =
        store::Table::open(lib.session->tablePath(QStringLiteral("WORK1")), store::Table::Access::ReadOnly);
    t->goTop();
    QCOMPARE(t->text(QStringLiteral("WORKOUT")), QStringLiteral("EXAMPLE"));
    QCOMPARE(t->text(QStringLiteral("CATEGORY")), QStringLiteral("WARMUP"));
    QCOMPARE(t->number(QStringLiteral("TIME")), 90.0);
    QCOMPARE(t->number(QStringLiteral("SET_REP")), 2.0);
    QVERIFY(QFile::exists(lib.session->tablePath(QStringLiteral("TEMP"))));
    // The run screen puts WORK1 in area 11, so closing the setup must leave areas 11 to 20 free.
    for (int area : lib.session->openAreas())
        QVERIFY2(area < 11 || area > 20, qPrintable(QString::number(area)));
    QVERIFY(lib.session->table(QStringLiteral("TEMP")) == nullptr);
}

void TestScoreboardSetup::sameSetTwiceInARowAndAtTwoPlaces()
{
    EmptyLibraryFixture lib;
    lib.addSet({{"C", "KICK", 1, 1, 50, "KICK", 60}, {"C", "KICK", 1, 1, 50, "FREE", 60}});
    lib.addSet({{"C", "SWIM", 1, 4, 100, "IM", 90}});
    // KICK has two intervals. Named twice in a row it stays set 1 and its intervals run on to 4;
    // SWIM is set 2; KICK after SWIM is a new set 3 and counts from 1 again. A set number thus
    // marks a run of equal names, not a name.
    lib.addWorkout("TWICE", {"KICK", "KICK", "SWIM", "KICK"});
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    setup.setLane(2, "TWICE");
    setup.buildLane(2);
    QCOMPARE(lib.laneRows(2), (Rows{{"KICK", 1, 1},
                                    {"KICK", 1, 2},
                                    {"KICK", 1, 3},
                                    {"KICK", 1, 4},
                                    {"SWIM", 2, 1},
                                    {"KICK", 3, 1},
                                    {"KICK", 3, 2}}));
}

void TestScoreboardSetup::setNameInTwoCategories()
{
    EmptyLibraryFixture lib;
    lib.addSet({{"SPRINT", "SHORT", 1, 8, 25, "FLY", 30}});
    lib.addSet({{"OTHER", "X", 1, 1, 50, "FREE", 60}});
    lib.addSet({{"DISTANCE", "SHORT", 1, 2, 400, "FREE", 300}});
    lib.addWorkout("W", {"SHORT"});
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    setup.setLane(1, "W");
    setup.build();
    // The workout names a set without its category, so the rows from SPRINT and DISTANCE are
    // joined under one set number, with intervals 1 and 2.
    QCOMPARE(lib.laneRows(1), (Rows{{"SHORT", 1, 1}, {"SHORT", 1, 2}}));
}

void TestScoreboardSetup::emptyLaneGetsEmptyFile()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    setup.setLane(1, "EXAMPLE");
    setup.setLane(2, "EXAMPLE");
    setup.build();
    QCOMPARE(lib.laneRows(2).size(), 3);
    // A null name counts as an empty lane. The second build must replace the three rows with none
    // instead of skipping the lane, while lane 1 still has its three.
    setup.setLane(2, QString());
    setup.build();
    QVERIFY(lib.laneRows(2).isEmpty());
    QCOMPARE(lib.laneRows(1).size(), 3);
}

void TestScoreboardSetup::laneBoxCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("stored") << "EXAMPLE" << true;
    QTest::newRow("surrounding spaces") << "  EXAMPLE  " << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("case counts") << "example" << false;
    // EXAM begins a stored name, so a search content with a matching start would let it through.
    // The name has to match in full.
    QTest::newRow("prefix") << "EXAM" << false;
    QTest::newRow("unknown") << "NOPE" << false;
}

void TestScoreboardSetup::laneBoxCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    setup.setLane(3, typed);
    QCOMPARE(setup.checkLane(3), accepted);
    // An accepted entry stays as typed, surrounding spaces included, and asks nothing. A refused
    // one brings one message and empties the box.
    if (accepted) {
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(setup.lane(3), typed);
        return;
    }
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text,
             QStringLiteral("THE WORKOUT IN LANE 3 DOES NOT EXIST, PLEASE CHOOSE A WORKOUT FROM THE LIST."));
    QCOMPARE(dialogs.asked.first().title, QStringLiteral("WORKOUT DOES NOT EXIST"));
    QCOMPARE(dialogs.asked.first().icon, core::Dialogs::Icon::Stop);
    QVERIFY(setup.lane(3).isEmpty());
}

void TestScoreboardSetup::clearAll()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    setUpExample(lib, dialogs, {1, 4}, false);
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    QCOMPARE(setup.lane(4), QStringLiteral("EXAMPLE"));
    // The answer has to be queued before the call that asks for it. No makes clearAll() return
    // false and leaves the three rows of lane 1 in place.
    dialogs.answers.enqueue(core::Dialogs::Answer::No);
    QVERIFY(!setup.clearAll());
    QCOMPARE(lib.laneRows(1).size(), 3);
    QCOMPARE(dialogs.asked.last().title, QStringLiteral("CLEAR ALL"));
    QCOMPARE(
        dialogs.asked.last().text,
        QStringLiteral("THIS WILL CLEAR ALL DATA FROM THE SCOREBOARD, ARE YOU SURE YOU WANT TO DO THIS?"));
    QCOMPARE(dialogs.asked.last().buttons, core::Dialogs::Buttons::YesNo);
    dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    QVERIFY(setup.clearAll());
    setup.close(false); // closed without OK: the files are empty all the same
    QVERIFY(lib.laneRows(1).isEmpty());
    QVERIFY(lib.laneRows(4).isEmpty());
    QVERIFY(setup.lane(1).isEmpty());
}

void TestScoreboardSetup::reopenKeepsAssignments()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    setUpExample(lib, dialogs, {2}, false);
    {
        // A second visit shows the assignment made by the first. Changing the box alone must not
        // touch the lane file, which still has its three rows afterwards.
        run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
        setup.open();
        QCOMPARE(setup.lane(2), QStringLiteral("EXAMPLE"));
        setup.setLane(2, QString()); // changed, then the window closed without OK
        setup.close(false);
    }
    QCOMPARE(lib.laneRows(2).size(), 3);
}

void TestScoreboardSetup::lanesAboveWorkLinesUnchanged()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    // Lane 6 is built while the board still has eight lines. With four lines, clearAll() and
    // build() stop short of lane 6, so its file keeps the three rows.
    setUpExample(lib, dialogs, {6}, false);
    lib.settings.sys_fixed = 4;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    QCOMPARE(setup.work_lines(), 4);
    dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    setup.clearAll();
    setup.build();
    QCOMPARE(lib.laneRows(6).size(), 3);
}

void TestScoreboardSetup::workLines_data()
{
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("lanes");
    // The scroll line counts as a lane only when there are no fixed lines: 0 and 1 give 1, but 8
    // and 1 give 8. Twelve fixed lines are cut to ten, the highest lane number that has a file in
    // these tests.
    QTest::newRow("scroll line only") << 0 << 1 << 1;
    QTest::newRow("fixed lines") << 6 << 0 << 6;
    QTest::newRow("fixed and scroll") << 8 << 1 << 8;
    QTest::newRow("no lines") << 0 << 0 << 0;
    QTest::newRow("twelve fixed lines") << 12 << 0 << 10;
}

void TestScoreboardSetup::workLines()
{
    QFETCH(int, fixed);
    QFETCH(int, scroll);
    QFETCH(int, lanes);
    EmptyLibraryFixture lib;
    lib.settings.sys_fixed = fixed;
    lib.settings.sys_scroll = scroll;
    // sb starts as the sum of both kinds of line, 9 for eight fixed lines and a scroll line;
    // opening the run screen brings it down to 8.
    lib.settings.sb = fixed + scroll;
    core::ScriptedDialogs dialogs;
    RunScreen screen(lib, dialogs);
    screen.run.open();
    QCOMPARE(screen.run.work_lines(), lanes);
    screen.run.close(true);
    QCOMPARE(lib.settings.sb, lanes); // left so after the screen closes
}

void TestScoreboardSetup::runOpensTheSetUpLanes()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    setUpExample(lib, dialogs, {1, 3}, true);
    // One lane file is missing. open() makes it again without a message and still reports Running;
    // runWithoutLaneFiles shows the other case, with all ten gone.
    QFile::remove(lib.session->tablePath(run::LaneFiles::name(9)));
    RunScreen screen(lib, dialogs);
    QByteArray sent;
    // Connected before open(), since the clearing and the first lines are sent while it runs and
    // would otherwise be lost to the test.
    QObject::connect(screen.ports.virtualBoard(), &board::VirtualBoardLink::received,
                     [&](const QByteArray& b) { sent += b; });
    QCOMPARE(screen.run.open(), run::ScoreboardRun::Opened::Running);
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(run::LaneFiles::exists(*lib.session, 9));
    QVERIFY(screen.run.laneHasRows(1));
    QVERIFY(!screen.run.laneHasRows(2));
    QVERIFY(screen.run.laneHasRows(3));
    run::LaneState& st = screen.run.engine().lane_state;
    // Lanes with rows become active, lane 3 too, although the lane before it is empty. Lane 3
    // stands at its first set in STOP.
    QVERIFY(st.ACTIVE[1] && !st.ACTIVE[2] && st.ACTIVE[3]);
    QCOMPARE(st.SET[3], QStringLiteral("WARM"));
    QCOMPARE(st.LN_STATUS[3], run::LaneStatus::STOP);
    QVERIFY(!st.set_stop);
    // The whole board cleared, then the first line of each lane with rows.
    const QByteArray clearLine1 = "\x02"
                                  "210" +
                                  QByteArray(16, ' ') + "\x03";
    // The first byte has a literal of its own because a hex escape runs on over the hex digits
    // that follow: \x02210 would be read as one escape. After 210 come 16 characters, as many as
    // the blanks that clear the line.
    const QByteArray lane1 = "\x02"
                             "210 4X 100FREE 1:30\x03";
    QVERIFY(sent.contains(clearLine1));
    QVERIFY(sent.indexOf(clearLine1) < sent.indexOf(lane1));
    // Lane 3's frame follows lane 1's directly, so the empty lane 2 sends nothing in between.
    QVERIFY(sent.endsWith(lane1 + "\x02"
                                  "230 4X 100FREE 1:30\x03"));
    QCOMPARE(lib.session->inArea(11)->alias(), QStringLiteral("WORK1"));
    QCOMPARE(lib.session->inArea(11)->access(), store::Table::Access::Shared);
    sent.clear();
    screen.run.close(true);
    QVERIFY(!screen.board.timer_ok());
    QCOMPARE(sent.count("\x02"
                        "230" +
                        QByteArray(16, ' ') + "\x03"),
             2); // EXIT clears twice
    QVERIFY(lib.session->inArea(11) == nullptr);
}

void TestScoreboardSetup::runWithoutLaneFiles()
{
    EmptyLibraryFixture lib;
    for (int n = 1; n <= 10; ++n)
        QFile::remove(lib.session->tablePath(run::LaneFiles::name(n)));
    core::ScriptedDialogs dialogs;
    RunScreen screen(lib, dialogs);
    // With the ten lane files gone, open() tells the user to set the board up, yet it also makes
    // the files anew, without rows.
    QCOMPARE(screen.run.open(), run::ScoreboardRun::Opened::NotSetUp);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().text,
             QStringLiteral("Please go to DOWNLOAD OPTIONS -> SCOREBOARD SETUP and set up the scoreboard"));
    QCOMPARE(dialogs.asked.first().title, QStringLiteral("Scoreboard not set up"));
    for (int n = 1; n <= 10; ++n) {
        QVERIFY(run::LaneFiles::exists(*lib.session, n));
        QVERIFY(!screen.run.laneHasRows(n));
    }
    screen.run.close(true);
}

void TestScoreboardSetup::runPortFails()
{
    EmptyLibraryFixture lib;
    lib.settings.time_com = 7;
    core::ScriptedDialogs dialogs;
    RunScreen screen(lib, dialogs);
    // The port map belongs to the screen's ports, so it is changed after the screen is built and
    // before open(). Entry 7 is the port chosen in time_com and named in the message.
    screen.ports.portMap().setEntry(7, QStringLiteral("none"));
    QCOMPARE(screen.run.open(), run::ScoreboardRun::Opened::PortFailed);
    QCOMPARE(dialogs.asked.last().title, QStringLiteral("Error on COM port7"));
    // A failed open leaves no half-open screen: area 11 is free without any call to close().
    QVERIFY(!screen.run.isOpen());
    QVERIFY(lib.session->inArea(11) == nullptr);
}

void TestScoreboardSetup::brokenLaneFileIsSetAside()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    core::ScriptedDialogs dialogs;
    setUpExample(lib, dialogs, {1}, true);
    const QString path = lib.session->tablePath(run::LaneFiles::name(2));
    {
        // The block closes the file before the run screen looks at it. That puts the bytes on disk
        // and frees the handle, which could otherwise keep Windows from renaming the file.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is no table at all");
    }
    RunScreen screen(lib, dialogs);
    QCOMPARE(screen.run.open(), run::ScoreboardRun::Opened::Running);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().title, QStringLiteral("LANE FILE"));
    QVERIFY(dialogs.asked.first().text.startsWith("THE LANE FILE WORK2 COULD NOT BE READ"));
    // The unreadable file is kept under its full name with .BROKEN added. Its lane then counts as
    // empty, and lane 1 is not affected.
    QVERIFY(QFile::exists(path + ".BROKEN"));
    QVERIFY(screen.run.laneHasRows(1));
    QVERIFY(!screen.run.laneHasRows(2));
    screen.run.close(true);
}

// The test class has Q_OBJECT in this .cpp, so the moc output must be included after it, or its
// meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(TestScoreboardSetup)
#include "tst_scoreboardsetup.moc"
