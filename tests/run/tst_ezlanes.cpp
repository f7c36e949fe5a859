// The EZ workout's lanes without the screen: scratch tables emptied on opening, a library set or a
// typed interval loaded into a lane and run on the lane engine through the virtual board, clearing,
// refusals of values that do not fit, and the setup's lane files and the library left untouched.
#include "run/EzWorkout.h"
#include "run/ManualRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "VirtualBoardFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vornella;
using run::LaneStatus;
using Answer = core::Dialogs::Answer;

// Drives the EZ workout as a screen would and checks the outcome in three places: the engine's
// lane state, the lane's own table and the text the decoder reads off the virtual board. Every
// test but readInterval builds its own Ez, calls open() before touching a lane, moves time only
// through the manual clock and ends with close(). A question the workout asks is answered from a
// queue, so the answer has to be enqueued before the call that asks. readInterval needs none of
// this, because it only parses a line of text.
class tst_ezlanes : public QObject
{
    Q_OBJECT

private slots:
    void openingEmptiesEveryLaneTable();
    void librarySetRunsToDone();
    void adHocIntervalCountingUpEndsWithItsRepetitions();
    void valuesThatDoNotFitLoadNothing();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row, so the two names must stay in step.
    void readInterval_data();
    void readInterval();
    void startAllLeavesAPausedLaneAlone();
    void aNewIntervalOnAPausedLaneStartsFromItsBeginning_data();
    void aNewIntervalOnAPausedLaneStartsFromItsBeginning();
    void clearingBlanksTheBoard();
    void closingWhileLanesRunClearsTheBoardAndReleasesThePort();
    void setupLaneFilesAndLibraryAreNotTouched();
};

namespace {

// Holds one EZ workout with all it depends on. The workout is built from references to the
// fixture's parts and to the clock, so both must be declared before it; members are destroyed in
// reverse order, and the workout therefore goes first.
struct Ez
{
    explicit Ez(core::SysSettings settings = boardSettings(QStringLiteral("ZOR"), 4))
        : f(std::move(settings)), ez(*f.session, f.s, f.board, f.dialogs, clock)
    {}
    // Steps the clock by 90 ms and calls the engine's tick until it has counted k more seconds.
    // Eleven steps make 0.99 s and the twelfth 1.08 s, so seconds are crossed between ticks, not
    // hit exactly. The loop has no other exit: an engine that has stopped counting would keep it
    // here for good.
    void seconds(long long k)
    {
        const long long target = ez.engine().countedSeconds() + k;
        while (ez.engine().countedSeconds() < target) {
            clock.advance(0.09);
            ez.engine().UP_CLK();
        }
    }
    // Runs until the lane's status is `status`, at most `limit` seconds.
    bool runUntil(int lane, LaneStatus status, int limit)
    {
        // The status is looked at before each second, so a lane already there uses no time, and
        // once more after the loop to catch a change in the last second. A limit of 180 gives up
        // to 180 seconds and 181 looks.
        for (int i = 0; i < limit; ++i) {
            if (ez.engine().lane_state.LN_STATUS[lane] == status)
                return true;
            seconds(1);
        }
        return ez.engine().lane_state.LN_STATUS[lane] == status;
    }
    run::LaneState& st() { return ez.engine().lane_state; }
    // Counts the rows by walking the table, which leaves its cursor at the end; call goTop() again
    // before reading a field. It works only between open() and close(), since laneTable() gives
    // null after closing and is not checked here.
    int visibleRows(int lane)
    {
        store::Table* t = ez.laneTable(lane);
        int rows = 0;
        for (t->goTop(); !t->eof(); t->skip())
            ++rows;
        return rows;
    }

    VirtualBoardFixture f;
    run::ManualRunClock clock;
    run::EzWorkout ez;
};

// Fingerprints a file's bytes so that a change anywhere in it shows. A file that cannot be opened
// gives a seven-byte word, which can never equal a 32-byte SHA-256 hash, so a file that disappears
// counts as changed.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Covers both states a lane table can be found in, left over with old rows (LNSET3) and absent
// (LNSET7), and expects the same single blank row from either.
void tst_ezlanes::openingEmptiesEveryLaneTable()
{
    Ez e;
    // What an earlier opening left in a lane table is gone.
    {
        const QString path = e.f.session->tablePath(QStringLiteral("LNSET3"));
        store::Table::create(path, store::Schema::lnsetxxTable());
        // This exclusive handle lives only to the end of the block, so it is gone before open()
        // works on the same file.
        auto t = store::Table::open(path, store::Table::Access::Exclusive);
        for (int i = 0; i < 3; ++i)
            t->appendRecord(
                {{QStringLiteral("NAME"), QStringLiteral("OLD")}, {QStringLiteral("INT_REP"), 4.0}});
    }
    QFile::remove(e.f.session->tablePath(QStringLiteral("LNSET7")));
    QCOMPARE(e.ez.open(), run::EzWorkout::Opened::Running);
    QCOMPARE(e.ez.work_lines(), 4);
    QCOMPARE(e.f.s.sb, 4);
    // All ten lane tables are prepared even though this board has four lanes.
    for (int n = 1; n <= 10; ++n) {
        QCOMPARE(e.visibleRows(n), 1);
        // The walk and the record count must both give 1, so no old record remains that the walk
        // merely passes over.
        QCOMPARE(e.ez.laneTable(n)->recordCount(), 1);
        e.ez.laneTable(n)->goTop();
        QVERIFY(e.ez.laneTable(n)->text(QStringLiteral("NAME")).trimmed().isEmpty());
        QCOMPARE(e.ez.laneTable(n)->alias(), QStringLiteral("LNSET%1").arg(n));
        // The lane tables take fixed work areas after the first ten: LNSET1 is in 11 and LNSET10
        // in 20. Once closed, the alias has no area and the lookup gives 0.
        QCOMPARE(e.f.session->areaOf(QStringLiteral("LNSET%1").arg(n)), 10 + n);
        QVERIFY(!e.st().ACTIVE[n]);
        QCOMPARE(e.st().LN_STATUS[n], LaneStatus::STOP);
    }
    QStringList categories;
    for (const run::EzWorkout::Entry& c : e.ez.categories())
        categories << c.text;
    // The categories are expected in alphabetical order with each name once, however many sets
    // share it.
    QCOMPARE(categories, (QStringList{"COOL DOWN", "DRILL", "KICK", "MAIN", "SPRINT", "WARM UP"}));
    QVERIFY(e.f.ports.virtualBoard()->isOpen());
    e.ez.close();
    QVERIFY(!e.f.ports.virtualBoard()->isOpen());
    QCOMPARE(e.f.session->areaOf(QStringLiteral("LNSET1")), 0);
}

// Follows a three-interval set from the library through choosing, starting and running out, on
// lane 2 so that a mix-up with the first lane would show.
void tst_ezlanes::librarySetRunsToDone()
{
    Ez e;
    e.ez.open();
    // (Clearing the whole board also blanks line 0, which a board without scroll line ignores.)
    const long long ignoredAtOpening = e.f.decoder->framesIgnored();
    QStringList sets;
    for (const run::EzWorkout::Entry& s : e.ez.chooseCategory(2, QStringLiteral("WARM UP")))
        sets << s.text;
    QCOMPARE(sets, (QStringList{"EASY 400", "SWIM KICK PULL"}));
    QCOMPARE(e.ez.LN_SET(2, 0), QStringLiteral("WARM UP"));
    QVERIFY(e.ez.chooseSet(2, QStringLiteral("SWIM KICK PULL")));
    QCOMPARE(e.ez.LN_SET(2, 1), QStringLiteral("SWIM KICK PULL"));
    QCOMPARE(e.visibleRows(2), 3);
    QVERIFY(e.st().ACTIVE[2]);
    QCOMPARE(e.st().LN_STATUS[2], LaneStatus::STOP);
    QCOMPARE(e.st().INT[2], 1LL);
    // A lane line is 16 characters wide. A stopped lane shows the interval's full time, here 4:00;
    // once it runs, this set counts up, so three seconds later the same place reads :03.
    QCOMPARE(e.f.line(2), QStringLiteral(" 1X 200FREE 4:00"));
    e.ez.engine().laneButton(2);
    QCOMPARE(e.st().LN_STATUS[2], LaneStatus::RUN);
    e.seconds(3);
    QCOMPARE(e.f.line(2), QStringLiteral(" 1X 200FREE  :03"));
    // The three intervals take 240 + 270 + 240 = 750 seconds; the extra 5 are slack. Three seconds
    // have already run, so the limit is not tight.
    QVERIFY(e.runUntil(2, LaneStatus::DONE, 240 + 270 + 240 + 5));
    QCOMPARE(e.f.line(2), QStringLiteral(" WORK OUT DONE  "));
    QVERIFY(!e.st().ACTIVE[2]);
    // The whole run must not send one frame the decoder ignores beyond those already counted at
    // opening.
    QCOMPARE(e.f.decoder->framesIgnored(), ignoredAtOpening);
    e.ez.close();
}

// Builds an interval box by box, the way it is typed, and checks that the time box completes it:
// that call asks for the direction and leaves the lane active.
void tst_ezlanes::adHocIntervalCountingUpEndsWithItsRepetitions()
{
    Ez e;
    e.ez.open();
    QVERIFY(e.ez.setRepetitions(1, QStringLiteral("2")));
    QCOMPARE(e.st().INT_REP[1].text, QStringLiteral(" 2/ 2"));
    QVERIFY(e.ez.setDistance(1, QStringLiteral("100")));
    QVERIFY(e.ez.setStroke(1, QStringLiteral("free")));
    e.f.dialogs.answers.enqueue(Answer::Yes);
    // Without a colon the last two digits are the seconds: 130 is 1 minute 30, stored as 90.
    QVERIFY(e.ez.leaveOnBox(1, QStringLiteral("130")));
    QCOMPARE(e.f.dialogs.asked.last().text, QStringLiteral("DO YOU WANT TO COUNT UP?"));
    QCOMPARE(e.f.dialogs.asked.last().title, QStringLiteral("SET COUNT DIRECTION"));
    store::Table* t = e.ez.laneTable(1);
    t->goTop();
    QCOMPARE(t->number(QStringLiteral("TIME")), 90.0);
    QCOMPARE(t->text(QStringLiteral("COUNT")), QStringLiteral("U"));
    // A DBF character field is padded with blanks to its width, so the stroke is trimmed before
    // comparing. It was typed in small letters and is stored in capitals.
    QCOMPARE(t->text(QStringLiteral("STROKE")).trimmed(), QStringLiteral("FREE"));
    QVERIFY(e.st().ACTIVE[1]);
    QCOMPARE(e.f.line(1), QStringLiteral(" 2X 100FREE 1:30"));
    e.ez.engine().laneButton(1);
    e.seconds(10);
    QCOMPARE(e.f.line(1), QStringLiteral(" 2X 100FREE  :10"));
    // Two repetitions of 90 seconds, then done, whatever the set passes say.
    QVERIFY(e.runUntil(1, LaneStatus::DONE, 2 * 90));
    QCOMPARE(e.f.line(1), QStringLiteral(" WORK OUT DONE  "));
    // A finished lane must stay finished while the clock goes on.
    e.seconds(5);
    QCOMPARE(e.f.line(1), QStringLiteral(" WORK OUT DONE  "));
    // 1:30 as typed gives the same 90 seconds; No counts down.
    e.f.dialogs.answers.enqueue(Answer::No);
    // The lane is DONE at this point, so this also checks that a new time brings a finished lane
    // back to STOP, ready to be started again.
    QVERIFY(e.ez.leaveOnBox(1, QStringLiteral("1:30")));
    t->goTop();
    QCOMPARE(t->number(QStringLiteral("TIME")), 90.0);
    QCOMPARE(t->text(QStringLiteral("COUNT")), QStringLiteral("D"));
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::STOP);
    e.ez.close();
}

// Each attempt must be refused as a whole: one message, no byte of the lane's file changed and the
// lane still inactive.
void tst_ezlanes::valuesThatDoNotFitLoadNothing()
{
    Ez e;
    e.ez.open();
    // A good value goes in first, so the table holds something a refused one could overwrite.
    // Repetitions alone do not make the lane active, which the loop below relies on.
    QVERIFY(e.ez.setRepetitions(1, QStringLiteral("4")));
    const QByteArray before = digest(e.ez.laneTable(1)->path());
    const QList<QPair<QString, std::function<bool()>>> attempts = {
        {"reps too large",
         [&] {
             return e.ez.setRepetitions(1, QStringLiteral("1000"));
         }},
        {"reps in letters",
         [&] {
             return e.ez.setRepetitions(1, QStringLiteral("AB"));
         }},
        {"reps negative",
         [&] {
             return e.ez.setRepetitions(1, QStringLiteral("-3"));
         }},
        {"distance too large",
         [&] {
             return e.ez.setDistance(1, QStringLiteral("123456"));
         }},
        {"distance in letters",
         [&] {
             // The text is a one followed by two capital letters O, not zeros.
             return e.ez.setDistance(1, QStringLiteral("1OO"));
         }},
        {"time with two colons",
         [&] {
             return e.ez.leaveOnBox(1, QStringLiteral("1:2:3"));
         }},
        {"time too large",
         [&] {
             return e.ez.leaveOnBox(1, QStringLiteral("99999999"));
         }},
        {"time in letters",
         [&] {
             return e.ez.leaveOnBox(1, QStringLiteral("ONE"));
         }},
        {"whole interval, reps too large",
         [&] {
             return e.ez.loadInterval(1, {5000, 100, QStringLiteral("FREE"), 90, false});
         }},
        {"whole interval, time too large",
         [&] {
             return e.ez.loadInterval(1, {4, 100, QStringLiteral("FREE"), 10000000, false});
         }},
        // What the lane file cannot hold as typed, or would put onto the wire as control bytes.
        {"a stroke the code page lacks",
         [&] {
             return e.ez.setStroke(1, QString::fromUtf8("ПЛАВ"));
         }},
        {"a stroke with ETX",
         [&] {
             return e.ez.setStroke(1, QStringLiteral("FR\x03"));
         }},
        {"whole interval, a stroke the code page lacks",
         [&] {
             return e.ez.loadInterval(1, {4, 100, QString::fromUtf8("ΔΕΛΤΑ"), 90, false});
         }},
    };
    for (const auto& [what, attempt] : attempts) {
        // The list of questions grows through the whole test, so its size is taken afresh before
        // each attempt to show that exactly one was added.
        const qsizetype asked = e.f.dialogs.asked.size();
        QVERIFY2(!attempt(), qPrintable(what));
        QCOMPARE(e.f.dialogs.asked.size(), asked + 1);
        QCOMPARE(e.f.dialogs.asked.last().title, QStringLiteral("INTERVAL NOT LOADED"));
        QVERIFY2(e.f.dialogs.asked.last().text.startsWith(QStringLiteral("THE ")), qPrintable(what));
        // Comparing the file after every attempt, not once at the end, keeps one attempt's change
        // from being blamed on another or undone by it.
        QCOMPARE(digest(e.ez.laneTable(1)->path()), before);
        QVERIFY2(!e.st().ACTIVE[1], qPrintable(what));
    }
    QCOMPARE(e.st().INT_REP[1].text, QStringLiteral(" 4/ 4"));
    e.ez.close();
}

// The number columns are long long and Qt Test insists on the exact type, hence the LL on each
// literal. In refused rows the values after the reason are fillers that are not compared.
void tst_ezlanes::readInterval_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why"); // empty when the line is taken
    QTest::addColumn<long long>("reps");
    QTest::addColumn<long long>("distance");
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<long long>("seconds");
    QTest::addColumn<bool>("up");
    // A line that names no direction counts up, the send-off may be written without a colon, and
    // the stroke comes back in capitals.
    QTest::newRow("digits, counts up") << "4 x 100 free @ 130"
                                       << "" << 4LL << 100LL << "FREE" << 90LL << true;
    QTest::newRow("colon, down") << "10x50 FLY @ 1:05 down"
                                 << "" << 10LL << 50LL << "FLY" << 65LL << false;
    QTest::newRow("no spaces") << "8x50free@:45"
                               << "" << 8LL << 50LL << "FREE" << 45LL << true;
    // A rest has neither repetitions nor distance in the text; it reads as 1 repetition of 0.
    QTest::newRow("rest, down") << "REST :30 down"
                                << "" << 1LL << 0LL << "REST" << 30LL << false;
    // Without a send-off the line is still taken, with 0 seconds.
    QTest::newRow("no send-off") << "4 x 100 BACK"
                                 << "" << 4LL << 100LL << "BACK" << 0LL << true;
    QTest::newRow("reps too large") << "1000 x 100 FREE @ 1:30"
                                    << "column 1: repeats from 1 to 500" << 0LL << 0LL << "" << 0LL << false;
    // Columns are counted from 1 and point at the word that cannot be read: the O of ONE is the
    // 16th character.
    QTest::newRow("time in letters") << "4 x 100 FREE @ ONE"
                                     << "column 16:" << 0LL << 0LL << "" << 0LL << false;
    QTest::newRow("no stroke") << "4 x 100 @ 1:30"
                               << "a stroke" << 0LL << 0LL << "" << 0LL << false;
    QTest::newRow("two intervals") << "100 FREE @ 1:30 / 100 BACK @ 1:40"
                                   << "one interval for a lane" << 0LL << 0LL << "" << 0LL << false;
    QTest::newRow("set repeats") << "3 x [ 100 FREE @ 1:30 ]"
                                 << "one interval for a lane" << 0LL << 0LL << "" << 0LL << false;
    QTest::newRow("pause alone") << "PAUSE"
                                 << "a PAUSE only waits" << 0LL << 0LL << "" << 0LL << false;
    QTest::newRow("nothing") << "  # a comment"
                             << "an interval, for example" << 0LL << 0LL << "" << 0LL << false;
}

// An accepted line is compared field by field; a refused one only has to give a reason containing
// the row's text, so the rest of the wording may change freely.
void tst_ezlanes::readInterval()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    QString reason;
    const std::optional<run::EzWorkout::Interval> i = run::EzWorkout::readInterval(text, &reason);
    QCOMPARE(i.has_value(), why.isEmpty());
    if (!why.isEmpty()) {
        QVERIFY2(reason.contains(why), qPrintable(reason));
        // There is no interval to look into after a refusal, and reading the empty optional below
        // would be undefined.
        return;
    }
    QTEST(i->reps, "reps");
    QTEST(i->distance, "distance");
    QTEST(i->stroke, "stroke");
    QTEST(i->seconds, "seconds");
    QTEST(i->countsUp, "up");
}

// The button for all lanes must act on running and stopped lanes only; a paused lane waits for its
// own button.
void tst_ezlanes::startAllLeavesAPausedLaneAlone()
{
    Ez e;
    e.ez.open();
    e.ez.chooseCategory(1, QStringLiteral("MAIN"));
    QVERIFY(e.ez.chooseSet(1, QStringLiteral("3 ROUNDS 4X50")));
    // Three repetitions of 120 seconds last 360, so lane 2 is still running when lane 1 reaches
    // its pause after 4 x 50 = 200. That is what makes the caption read STOP ALL.
    QVERIFY(e.ez.loadInterval(2, {3, 100, QStringLiteral("BACK"), 120, false}));
    e.ez.engine().startStopAll();
    QVERIFY(e.runUntil(1, LaneStatus::PAUSE, 4 * 50 + 3));
    QCOMPARE(e.ez.engine().startAllCaption(), QStringLiteral("STOP ALL"));
    e.ez.engine().startStopAll(); // STOP ALL
    QCOMPARE(e.st().LN_STATUS[2], LaneStatus::STOP);
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::PAUSE);
    e.ez.engine().startStopAll(); // START ALL
    QCOMPARE(e.st().LN_STATUS[2], LaneStatus::RUN);
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::PAUSE);
    // Its own button ends the pause; the next interval starts at the next second.
    e.ez.engine().laneButton(1);
    e.seconds(1);
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::RUN);
    // The line shows the full :50 after one second, because that second went into ending the pause
    // and loading the next round. A lane started from STOP would already show one second less.
    QCOMPARE(e.f.line(1), QStringLiteral(" 4X  50FREE  :50"));
    e.ez.close();
}

// The first column picks the branch taken in the test. The set row is handled by the final else,
// so a misspelt word would quietly run that case instead.
void tst_ezlanes::aNewIntervalOnAPausedLaneStartsFromItsBeginning_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<long long>("clock"); // where the clock starts
    QTest::addColumn<QString>("line");    // the lane's board line then
    QTest::newRow("an interval chosen") << "interval" << 50LL << " 4X  50FREE  :50";
    QTest::newRow("a time in the ON box") << "on" << 40LL << " 4X  50FREE  :40";
    QTest::newRow("a time from the remote") << "remote" << 40LL << " 4X  50FREE  :40";
    QTest::newRow("a typed line") << "typed" << 60LL << " 2X 100BACK 1:00";
    QTest::newRow("the set again") << "set" << 50LL << " 4X  50FREE  :50";
}

// Five ways of giving a paused lane something new must all drop the pause. If it survived, the
// lane button would go on to what follows the pause instead of starting the new interval.
void tst_ezlanes::aNewIntervalOnAPausedLaneStartsFromItsBeginning()
{
    QFETCH(QString, given);
    QFETCH(long long, clock);
    QFETCH(QString, line);
    Ez e;
    e.ez.open();
    e.ez.chooseCategory(1, QStringLiteral("MAIN"));
    QVERIFY(e.ez.chooseSet(1, QStringLiteral("3 ROUNDS 4X50")));
    e.ez.engine().laneButton(1);
    QVERIFY(e.runUntil(1, LaneStatus::PAUSE, 4 * 50 + 3));
    if (given == QLatin1String("interval")) {
        // Takes the first interval of the set that the lane's current record belongs to, which is
        // a step back from the pause.
        const run::LaneFile& file = e.ez.engine().laneFile(1);
        e.ez.chooseInterval(1, file.intervalsOfSet(file.recno()).first().recno);
    } else if (given == QLatin1String("on")) {
        // No means counting down, so the clock starts at 40 and falls, as the check after the
        // start expects.
        e.f.dialogs.answers.enqueue(Answer::No);
        QVERIFY(e.ez.leaveOnBox(1, QStringLiteral("40")));
    } else if (given == QLatin1String("remote")) {
        QVERIFY(e.ez.retimeLane(1, 40));
    } else if (given == QLatin1String("typed")) {
        QVERIFY(e.ez.loadInterval(1, {2, 100, QStringLiteral("BACK"), 60, false}));
    } else {
        QVERIFY(e.ez.chooseSet(1, QStringLiteral("3 ROUNDS 4X50")));
    }
    // Stopped at its start, waiting for the lane button, as a new set is.
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::STOP);
    QVERIFY(!e.st().LN_CNT[1]);
    QCOMPARE(e.st().LN_TIME[1].value, clock);
    QCOMPARE(e.f.line(1), line);
    // Read before the start and compared a second later with what is left, to show that starting
    // uses up no repetition.
    const long long reps = e.st().INT_REP[1].total;
    e.ez.engine().laneButton(1);
    e.seconds(1);
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::RUN);
    // The first second counts at once, for example from 50 to 49, unlike the second that ends a
    // pause.
    QCOMPARE(e.st().LN_TIME[1].value, clock - 1);
    QCOMPARE(e.st().INT_REP[1].left, reps);
    e.ez.close();
}

// Lane 1 counts down and lane 3 counts up, so clearing one can be checked against the other still
// running.
void tst_ezlanes::clearingBlanksTheBoard()
{
    Ez e;
    e.ez.open();
    QVERIFY(e.ez.loadInterval(1, {4, 100, QStringLiteral("FREE"), 90, false}));
    QVERIFY(e.ez.loadInterval(3, {2, 50, QStringLiteral("FLY"), 60, true}));
    e.ez.engine().startStopAll();
    e.seconds(5);
    // No leaves everything as it is.
    e.f.dialogs.answers.enqueue(Answer::No);
    QVERIFY(!e.ez.clearLane(1));
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::RUN);
    e.f.dialogs.answers.enqueue(Answer::Yes);
    QVERIFY(e.ez.clearLane(1));
    QCOMPARE(e.f.dialogs.asked.last().text, QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR THIS LANE?"));
    QCOMPARE(e.f.line(1), QString(16, ' '));
    QVERIFY(!e.st().ACTIVE[1]);
    QCOMPARE(e.st().LN_STATUS[1], LaneStatus::STOP);
    QVERIFY(e.st().INT_REP[1].text.isEmpty());
    // Clearing leaves the table as opening does, with one row and not with none.
    QCOMPARE(e.visibleRows(1), 1);
    // Out of the tick: its line stays blank while lane 3 runs on.
    e.seconds(3);
    QCOMPARE(e.f.line(1), QString(16, ' '));
    // Five seconds before the clearing and three after make :08, so lane 3 lost no time while lane
    // 1 was cleared.
    QCOMPARE(e.f.line(3), QStringLiteral(" 2X  50FLY   :08"));
    e.f.dialogs.answers.enqueue(Answer::Yes);
    QVERIFY(e.ez.clearAll());
    QCOMPARE(e.f.dialogs.asked.last().text, QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR ALL LANES?"));
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(e.f.line(n), QString(16, ' '));
    QVERIFY(!e.st().ACTIVE[3]);
    e.ez.close();
}

// Closes without stopping the lanes first; the workout itself has to blank the lines, let go of
// the port and end the timer.
void tst_ezlanes::closingWhileLanesRunClearsTheBoardAndReleasesThePort()
{
    Ez e;
    e.ez.open();
    QVERIFY(e.ez.loadInterval(1, {4, 100, QStringLiteral("FREE"), 90, false}));
    // Zero repetitions are accepted and shown as 0X.
    QVERIFY(e.ez.loadInterval(2, {0, 50, QStringLiteral("KICK"), 60, true}));
    e.ez.engine().startStopAll();
    e.seconds(5);
    QCOMPARE(e.f.line(2), QStringLiteral(" 0X  50KICK  :05"));
    e.ez.close();
    // The decoder belongs to the fixture and not to the workout, so the board's last face can
    // still be read after closing.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(e.f.line(n), QString(16, ' '));
    QVERIFY(!e.f.ports.virtualBoard()->isOpen());
    QVERIFY(!e.f.board.timer_ok());
    QVERIFY(e.ez.laneTable(1) == nullptr);
}

// Works on lanes 1 and 2 by every route that writes a lane, then compares the library and all ten
// setup lane files byte for byte.
void tst_ezlanes::setupLaneFilesAndLibraryAreNotTouched()
{
    Ez e;
    const QDir data(e.f.installation.dataDir());
    for (int n = 1; n <= 10; ++n) {
        // The setup's files are given a row of their own, so that emptying them would show as well
        // as writing to them.
        store::Table::create(data.filePath(QStringLiteral("WORK%1.DBF").arg(n)),
                             store::Schema::workxxTable());
        auto t = store::Table::open(data.filePath(QStringLiteral("WORK%1.DBF").arg(n)),
                                    store::Table::Access::Exclusive);
        t->appendRecord(
            {{QStringLiteral("NAME"), QStringLiteral("SETUP")}, {QStringLiteral("INT_REP"), 3.0}});
    }
    QStringList files{QStringLiteral("SET.DBF"), QStringLiteral("WORKOUT.DBF")};
    for (int n = 1; n <= 10; ++n)
        files << QStringLiteral("WORK%1.DBF").arg(n);
    QMap<QString, QByteArray> before;
    for (const QString& name : files)
        before[name] = digest(data.filePath(name));

    e.ez.open();
    e.ez.chooseCategory(1, QStringLiteral("KICK"));
    QVERIFY(e.ez.chooseSet(1, QStringLiteral("KICK 4X100")));
    QVERIFY(e.ez.loadInterval(2, {2, 25, QStringLiteral("FREE"), 20, false}));
    e.ez.setDistance(1, QStringLiteral("150")); // the lane's copy, not the library's set
    e.ez.engine().startStopAll();
    e.seconds(60);
    e.ez.close();
    // The session lets go of its tables before the files are read again, so the comparison sees
    // them as they are finally left.
    e.f.session->closeAll();

    for (const QString& name : files)
        QVERIFY2(digest(data.filePath(name)) == before[name], qPrintable(name));
}

// Runs on a QCoreApplication, so nothing reached from here may create a widget. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ezlanes)
#include "tst_ezlanes.moc"
