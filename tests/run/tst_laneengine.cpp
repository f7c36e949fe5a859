// The lane run engine with a manual clock on the virtual scoreboard: the worked example of a
// two-set workout byte for byte and on the decoded board, the counted seconds against the clock,
// and the lane events and edge cases.
#include "RunFixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace vornella;
using run::LaneStatus;

// Drives the lane run engine through a RunFixture, which joins it to a manual clock and a decoder
// for the board. A typical test loads lane rows, sends operator events, lets seconds pass, then
// compares the frames sent, the decoded line and the lane state. takeFrames() hands over the
// frames gathered since its last call, so what a frame check sees depends on where the frames were
// last taken. The class has no fields: the tests build their own fixtures and can run in any
// order.
class TestLaneEngine : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    // Qt Test pairs a slot ending in _data with the test of the same name: it fills the table, and
    // the test then runs once for each row.
    void workedExampleOnEveryBoard_data();
    void workedExampleOnEveryBoard();
    void countedSecondsStayInTheirWindow();
    void stallIsCaughtUp();
    void scrollLineShowsTheTimeOfDay();
    void midnightDoesNotTouchTheCount();
    void pauseReleaseEndsThePauseRow();
    void zeroRepetitionsRepeat();
    void zeroPassesRepeatWithoutEnd();
    void sameSetAtTwoPlaces();
    void sameSetTwiceInARow();
    void stopThenRunResumes();
    void pickIntervalWhileRunning();
    void stopAfterSetWaitsAtNextSet();
    void stopAfterSetOnLastSetIsDone();
    void startAllLeavesPauseAlone();
    void theStartAllCaptionFollowsTheLanes();
    void aNewIntervalOnAPausedLaneStartsFromItsBeginning_data();
    void aNewIntervalOnAPausedLaneStartsFromItsBeginning();
    void holdAndRelease();
    void holdOnOneLaneBoardClearsLineZero();
    void pickSetBringsDoneLaneBack();
    void sendOffEdited();
    void sendOffFromText_data();
    void sendOffFromText();
    void sendOffTyped_data();
    void sendOffTyped();
    void emptyLaneTakesNoPart();
    void ezRules();
    void randomEventsKeepTheRules();
};

// Walks the workout second by second. The step sizes stop one second short of each change, so that
// the change itself is seen alone in the next step.
void TestLaneEngine::workedExample()
{
    RunFixture f;
    f.start();
    f.lane(1, workedExampleRows());

    // 1. The screen opens.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("210 4X 100FREE 1:30")});
    // The line is 16 characters wide: " 4X 100FREE" fills columns 0 to 10 and the time fills
    // columns 11 to 15.
    QCOMPARE(f.line(1), QStringLiteral(" 4X 100FREE 1:30"));
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 2/ 2"));
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 4/ 4"));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::STOP);
    QCOMPARE(f.st().SET[1], QStringLiteral("WARM"));
    QCOMPARE(f.st().TIME[1], QStringLiteral(" 1:30"));
    QVERIFY(!f.st().LN_CNT[1]);
    f.seconds(5); // a stopped lane sends nothing
    QVERIFY(f.takeFrames().isEmpty());

    // 2. Lane button: the clock counts down from 1:30; at 0 the rep frame, then 1:29 again.
    f.engine.laneButton(1);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    f.seconds(1);
    // A tick sends the five time characters alone. In "21;" the 1 is the line and ';' is the
    // column, 11 places after '0', where the time starts.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("21; 1:29")});
    QCOMPARE(f.line(1), QStringLiteral(" 4X 100FREE 1:29"));
    QCOMPARE(f.st().LN_TIME[1].text, QStringLiteral(" 1:29"));
    f.seconds(88);
    QCOMPARE(f.takeFrames().last(), zor("21;  :01"));
    f.seconds(1);
    // When a repetition ends, the clock frame goes first and the new count second, without a new
    // time. The board therefore shows 3X beside 00:00 for one second.
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21;00:00"), zor("210 3")}));
    QCOMPARE(f.line(1), QStringLiteral(" 3X 100FREE00:00"));
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 3/ 4"));
    // The state is ahead of the board here: the clock is already reloaded to 90 while the line
    // reads 00:00. The next second shows 1:29, so a repetition lasts exactly 90 seconds, not 91.
    QCOMPARE(f.st().LN_TIME[1].value, 90LL);
    f.seconds(1);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("21; 1:29")});

    // 3. After the fourth repetition the REST row loads.
    f.seconds(268);
    QList<QByteArray> frames = f.takeFrames();
    // 1 + 90 + 268 = 359 running seconds, one short of the four repetitions of 90.
    QCOMPARE(frames.last(), zor("21;  :01"));
    f.seconds(1);
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21;00:00"), zor("210 1X   0REST  :30")}));
    QCOMPARE(f.line(1), QStringLiteral(" 1X   0REST  :30"));
    QCOMPARE(f.st().INT[1], 2LL);
    // A new row brings its own repetition count. The pass count is not touched until the last row
    // of the set has ended.
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 1/ 1"));

    // 4. The REST row ends; MAIN follows, so the pass count falls and the lane returns to FREE.
    f.seconds(29);
    f.takeFrames();
    f.seconds(1);
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21;00:00"), zor("210 4X 100FREE 1:30")}));
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 1/ 2"));
    QCOMPARE(f.st().INT[1], 1LL);
    // One pass is 4 * 90 + 30 = 390 seconds. The 5 seconds that went by before the lane was
    // started are counted too, because the engine counts whether or not a lane runs.
    QCOMPARE(f.engine.countedSeconds(), 5 + 390LL);

    // 5. After the second pass MAIN loads as a new set and counts up.
    f.seconds(389);
    // Drops the frames of the pass's first 389 seconds, so that the comparison below holds the
    // last second alone.
    f.takeFrames();
    f.seconds(1);
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21;00:00"), zor("210 2X 200BACK 3:00")}));
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 1/ 1"));
    QCOMPARE(f.st().SET[1], QStringLiteral("MAIN"));
    QVERIFY(f.st().LN_TIME[1].countsUp);
    f.seconds(1);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("21;  :01")});
    f.seconds(179);
    // These 179 seconds give 179 clock frames, from 0:02 to 3:00, and one count frame. Index 177
    // is thus 2:59, followed by 3:00 and the new count.
    QCOMPARE(f.takeFrames().mid(177), (QList<QByteArray>{zor("21; 2:59"), zor("21; 3:00"), zor("210 1")}));
    // A clock that counts up shows its full time and is set back to 0 within the same second, the
    // mirror of the reload to 90 above.
    QCOMPARE(f.st().LN_TIME[1].value, 0LL);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);

    // 6. After the second BACK repetition the workout is done.
    f.seconds(179);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    f.takeFrames();
    f.seconds(1);
    // The last repetition sends no count frame: the full 16-character done line takes its place
    // and overwrites the time as well.
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21; 3:00"), zor("210 WORK OUT DONE  ")}));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
    QVERIFY(!f.st().ACTIVE[1]);
    QVERIFY(!f.st().LN_CNT[1]);
    QCOMPARE(f.line(1), QStringLiteral(" WORK OUT DONE  "));
    // Two passes of 390 and two repetitions of 180 make 1140, on top of the 5 stopped seconds.
    QCOMPARE(f.engine.countedSeconds(), 5 + 1140LL);
    f.seconds(10);
    QVERIFY(f.takeFrames().isEmpty());
    f.engine.laneButton(1); // a finished lane ignores its button
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
}

// Each row holds the whole first line at three moments. Between opened and ticked just the time
// differs. These layouts have no done text: DAK, KYR and COL keep the lane number and put zeros in
// the other fields, while numeric ZOR fills the line with zeros.
void TestLaneEngine::workedExampleOnEveryBoard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("done");
    QTest::newRow("ZOR numeric") << "ZOR" << true << "  L1   1 1:30   4"
                                 << "  L1   1 1:29   4"
                                 << "0000000000:000000";
    QTest::newRow("DAK") << "DAK" << false << " 1  1  1:30  4 "
                         << " 1  1  1:29  4 "
                         << " 1 00 00:00 00 ";
    QTest::newRow("KYR") << "KYR" << false << "    1     1  1:30  4"
                         << "    1     1  1:29  4"
                         << "    1    00 00:00 00";
    QTest::newRow("COL") << "COL" << false << "1.1 1:30  4"
                         << "1.1 1:29  4"
                         << "1.000:00.00";
}

// The same run on every other make, decoded from the bytes: the first line, the running clock,
// and the workout-done line after 1140 counted seconds.
void TestLaneEngine::workedExampleOnEveryBoard()
{
    QFETCH(QString, code);
    QFETCH(bool, numeric);
    QFETCH(QString, opened);
    QFETCH(QString, ticked);
    QFETCH(QString, done);
    RunFixture f(boardSettings(code, 8, 0, numeric));
    f.start();
    f.lane(1, workedExampleRows());
    QCOMPARE(f.line(1), opened);
    f.engine.laneButton(1);
    f.seconds(1);
    QCOMPARE(f.line(1), ticked);
    // With the second already run this makes 1140, exactly the length of the workout: 2 * 390 + 2
    // * 180.
    f.seconds(1139);
    QCOMPARE(f.line(1), done);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
    // A frame the decoder could not use would leave the line looking right by chance, so the
    // ignored count must be zero as well.
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
}

// Calls come 0.09 s apart, which does not divide a second. Eleven calls take 0.99 s and move a
// count 0.01 s further ahead of the clock; twelve take 1.08 s and bring it back by 0.08 s. Mixing
// the two keeps the lead between 0.17 and 0.25 s without drift.
void TestLaneEngine::countedSecondsStayInTheirWindow()
{
    RunFixture f;
    // Row fields in order: set name, set passes, repetitions, distance, stroke, seconds, D or U
    // for counting down or up, interval number, set number. With 999 repetitions of 60 seconds the
    // lane is still running after the hour.
    f.lane(1, {{QStringLiteral("A"), 0, 999, 100, QStringLiteral("FREE"), 60}});
    f.start();
    f.engine.laneButton(1);
    int calls = 0;
    // Both start outside the expected window, on the side that lets the first measured lead
    // replace them.
    double worstEarly = 0, worstLate = 1;
    long long counted = 0;
    for (int i = 1; counted < 3600; ++i) {
        f.clock.set(i * 0.09); // exactly 90 ms apart, without a sum's rounding
        ++calls;
        // UP_CLK() returns true on the calls that count a second; the others have nothing to
        // measure.
        if (!f.engine.UP_CLK())
            continue;
        ++counted;
        // How far the count is ahead of the real second: the first one falls at 0.81 s, a lead of
        // 0.19.
        const double lead = double(counted) - f.clock.elapsed();
        if (counted == 1) {
            // The first second is pinned exactly: it comes on the ninth call, 9 * 0.09 = 0.81 s.
            QVERIFY(qAbs(f.clock.elapsed() - 0.81) < 1e-9);
            QCOMPARE(f.engine.CLK_TEN(), -2);
            continue;
        }
        worstEarly = std::max(worstEarly, lead);
        worstLate = std::min(worstLate, lead);
        QVERIFY2(lead >= 0.17 - 1e-6 && lead <= 0.25 + 1e-6, qPrintable(QString::number(lead)));
    }
    QCOMPARE(f.engine.CLK_MIN(), 60LL);
    QCOMPARE(f.engine.CLK_SEC(), 0);
    // Second 3600 ends the sixtieth repetition, so the clock is already reloaded: 60 - 0 = 60, not
    // 0.
    QCOMPARE(f.st().LN_TIME[1].value, 60 - 3600 % 60LL);
    qInfo("counted seconds fell %.3f ... %.3f s before the real second", worstLate, worstEarly);
}

// After a gap in the calls no second may be lost and none counted twice. One lane counts down and
// one up, so both directions are checked against the same total.
void TestLaneEngine::stallIsCaughtUp()
{
    RunFixture f;
    // At 600 seconds no repetition ends during the test, so the lane clocks can be compared
    // directly with the counted seconds.
    f.lane(1, {{QStringLiteral("A"), 0, 999, 100, QStringLiteral("FREE"), 600}});
    f.lane(2, {{QStringLiteral("B"), 0, 999, 100, QStringLiteral("FREE"), 600, QStringLiteral("U")}});
    f.start();
    f.engine.startStopAll();
    f.seconds(10);
    QCOMPARE(f.st().LN_TIME[1].value, 590LL);
    QCOMPARE(f.st().LN_TIME[2].value, 10LL);
    f.clock.advance(3.0); // the program did not get to run for 3 seconds

    // Once the counter comes round, the counted seconds follow one per call until they are level
    // with the clock again.
    QList<bool> counts;
    // The lead has to be taken at the moment of the last count. The clock moves on after it until
    // the loop ends, and the time at that point would give too small a lead.
    double lastCountAt = 0;
    // 40 calls cover 3.6 s, enough to make up the 3 missed seconds and settle back into the usual
    // rhythm.
    for (int i = 0; i < 40; ++i) {
        f.clock.advance(0.09);
        counts.append(f.engine.UP_CLK());
        if (counts.last())
            lastCountAt = f.clock.elapsed();
    }
    // Finds the longest row of calls that each counted a second. In normal running counts lie 11
    // or 12 calls apart, so a run of 3 or more shows the catching up.
    int longestRun = 0, run = 0;
    for (bool c : counts) {
        run = c ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    QVERIFY2(longestRun >= 3, qPrintable(QString::number(longestRun)));
    const long long counted = f.engine.countedSeconds();
    // ... and are back in step: the last one fell in the usual window before its real second.
    const double lead = double(counted) - lastCountAt;
    QVERIFY2(lead > 0.17 - 1e-6 && lead < 0.25 + 1e-6, qPrintable(QString::number(lead)));
    QCOMPARE(f.st().LN_TIME[1].value, 600 - counted);
    QCOMPARE(f.st().LN_TIME[2].value, counted);
}

void TestLaneEngine::scrollLineShowsTheTimeOfDay()
{
    RunFixture f(boardSettings(QStringLiteral("ZOR"), 4, 1));
    f.clock = run::ManualRunClock(QTime(13, 5, 7));
    f.start();
    f.seconds(1);
    // The first second comes 0.81 s in: still 13:05:07 on a 12-hour dial.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("200 1:05:07")});
    f.seconds(1);
    // The second count falls about 1.8 s after the start, when the time of day has passed
    // 13:05:08.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("200 1:05:08")});
}

void TestLaneEngine::midnightDoesNotTouchTheCount()
{
    // The counted seconds follow the monotonic clock; the time of day only shows on the scroll line.
    RunFixture f(boardSettings(QStringLiteral("ZOR"), 4, 1));
    f.clock = run::ManualRunClock(QTime(23, 59, 58));
    f.lane(1, {{QStringLiteral("A"), 1, 9, 100, QStringLiteral("FREE"), 600}});
    f.start();
    f.engine.laneButton(1);
    f.takeFrames();
    f.seconds(4);
    const QList<QByteArray> frames = f.takeFrames();
    // Hour 23 shows as 11, and the two-digit hour takes the place of the leading blank.
    QVERIFY(frames.contains(zor("20011:59:59")));
    // The hour after midnight shows as 0, not 12. The fourth count comes about 3.8 s after
    // 23:59:58, hence 0:00:01.
    QVERIFY(frames.contains(zor("200 0:00:01")));
    QCOMPARE(f.st().LN_TIME[1].value, 596LL);
    QCOMPARE(f.engine.countedSeconds(), 4LL);
}

// A PAUSE row puts the lane in PAUSE as soon as it is loaded, before a button is pressed, and the
// lane waits there for its own button.
void TestLaneEngine::pauseReleaseEndsThePauseRow()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 1, 0, QStringLiteral("PAUSE"), 0, QStringLiteral("D"), 1},
               {QStringLiteral("A"), 1, 2, 50, QStringLiteral("FLY"), 45, QStringLiteral("D"), 2}});
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    f.takeFrames();
    f.seconds(3);
    QVERIFY(f.takeFrames().isEmpty());
    f.engine.startStopAll(); // START ALL leaves a PAUSE lane alone
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    f.engine.laneButton(1);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    f.seconds(1);
    // The released row still sends one clock frame, then the next row loads in the same second.
    // The lane stays at RUN, so the swimmers need no second press.
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{zor("21;  :57"), zor("210 2X  50FLY   :45")}));
    QCOMPARE(f.st().INT[1], 2LL);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    f.seconds(1);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("21;  :44")});
}

void TestLaneEngine::zeroRepetitionsRepeat()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 0, 50, QStringLiteral("FREE"), 3},
               {QStringLiteral("A"), 1, 1, 50, QStringLiteral("BACK"), 3, QStringLiteral("D"), 2}});
    f.engine.laneButton(1);
    f.takeFrames();
    f.seconds(30);
    const QList<QByteArray> frames = f.takeFrames();
    // 30 seconds are ten rounds of 3. Each sends the count, which stays at 0 instead of falling
    // below it.
    QCOMPARE(frames.count(zor("210 0")), 10);
    // The lane is still on the first interval: a row of 0 repetitions does not hand over to the
    // row behind it.
    QCOMPARE(f.st().INT[1], 1LL);
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 0/ 0"));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
}

void TestLaneEngine::zeroPassesRepeatWithoutEnd()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 0, 1, 50, QStringLiteral("FREE"), 2}});
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 0/ 0"));
    f.engine.laneButton(1);
    f.seconds(2);
    // Unlike repetitions, passes do count on below zero: one finished pass of 0 gives -1.
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral("-1/ 0"));
    f.seconds(4);
    QCOMPARE(f.st().SET_REP[1].left, -3LL);
    f.seconds(200);
    // 206 seconds are 103 passes. -103 does not fit the two-character field, which shows stars,
    // while the lane runs on.
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral("**/ 0"));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
}

// A set's start is found by its place in the file, not by its name: the KICK set appears twice,
// with SWIM between, and the two differ in passes.
void TestLaneEngine::sameSetAtTwoPlaces()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("KICK"), 1, 1, 50, QStringLiteral("KICK"), 2, QStringLiteral("D"), 1, 1},
               {QStringLiteral("KICK"), 1, 1, 50, QStringLiteral("FREE"), 2, QStringLiteral("D"), 2, 1},
               {QStringLiteral("SWIM"), 1, 1, 100, QStringLiteral("IM"), 2, QStringLiteral("D"), 1, 2},
               {QStringLiteral("KICK"), 2, 1, 50, QStringLiteral("KICK"), 2, QStringLiteral("D"), 1, 3},
               {QStringLiteral("KICK"), 2, 1, 50, QStringLiteral("FREE"), 2, QStringLiteral("D"), 2, 3}});
    f.engine.laneButton(1);
    f.seconds(6); // KICK, KICK, SWIM
    // The three rows before it take 2 seconds each, so the second KICK opens at record 4 with its
    // own pass count.
    QCOMPARE(f.engine.laneFile(1).recno(), 4LL);
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 2/ 2"));
    f.seconds(4); // the second KICK's first pass
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 1/ 2"));
    QCOMPARE(f.engine.laneFile(1).recno(), 4LL); // not row 1
    f.seconds(4);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
}

void TestLaneEngine::sameSetTwiceInARow()
{
    // One set number whose interval numbers go on: the second copy runs on without a new set.
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("KICK"), 2, 1, 50, QStringLiteral("KICK"), 2, QStringLiteral("D"), 1, 1},
               {QStringLiteral("KICK"), 2, 1, 50, QStringLiteral("KICK"), 2, QStringLiteral("D"), 2, 1}});
    f.engine.laneButton(1);
    f.seconds(2);
    QCOMPARE(f.engine.laneFile(1).recno(), 2LL);
    // The new row has the same set number, so the passes are not loaded afresh and none is used up
    // yet. The pass falls after row 2, when the lane goes back to row 1.
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 2/ 2"));
    f.seconds(2);
    QCOMPARE(f.engine.laneFile(1).recno(), 1LL);
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 1/ 2"));
    QCOMPARE(f.engine.laneFile(1).intervalsOfSet(1).size(), 2);
}

void TestLaneEngine::stopThenRunResumes()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 4, 100, QStringLiteral("FREE"), 20}});
    f.engine.laneButton(1);
    f.seconds(25);
    // 25 seconds are one repetition of 20 and 5 seconds of the next, which leaves 15 on the clock
    // and 3 repetitions.
    QCOMPARE(f.st().LN_TIME[1].value, 15LL);
    QCOMPARE(f.st().INT_REP[1].left, 3LL);
    f.engine.startStopAll(); // reads STOP ALL while the lane runs
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::STOP);
    f.takeFrames();
    f.seconds(7);
    QVERIFY(f.takeFrames().isEmpty());
    // A stop keeps the place within the repetition: the 7 seconds do not touch the lane clock, and
    // the next run goes on from 15 to 14.
    QCOMPARE(f.st().LN_TIME[1].value, 15LL);
    f.engine.laneButton(1);
    f.seconds(1);
    QCOMPARE(f.st().LN_TIME[1].value, 14LL);
    QCOMPARE(f.st().INT_REP[1].left, 3LL);
}

void TestLaneEngine::pickIntervalWhileRunning()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 4, 100, QStringLiteral("FREE"), 20, QStringLiteral("D"), 1},
               {QStringLiteral("A"), 1, 3, 50, QStringLiteral("BACK"), 30, QStringLiteral("U"), 2}});
    f.engine.laneButton(1);
    f.seconds(5);
    const QList<run::LaneFile::IntervalEntry> list =
        f.engine.laneFile(1).intervalsOfSet(f.engine.laneFile(1).recno());
    QCOMPARE(list.size(), 2);
    f.takeFrames();
    // Picking an interval on a running lane loads the row whole and sends the full line, but the
    // lane keeps running.
    f.engine.pickInterval(1, list.at(1).recno);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("210 3X  50BACK  :30")});
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 3/ 3"));
    f.seconds(1);
    QCOMPARE(f.st().LN_TIME[1].value, 1LL);
    f.seconds(30);
    QCOMPARE(f.st().INT_REP[1].left, 2LL);
    // Picking the row that is already loaded starts it over: after 31 seconds it had 2 repetitions
    // left, and now it has 3 again and a clock at 0.
    f.engine.pickInterval(1, list.at(1).recno);
    QCOMPARE(f.st().INT_REP[1].left, 3LL);
    QCOMPARE(f.st().LN_TIME[1].value, 0LL);
}

void TestLaneEngine::stopAfterSetWaitsAtNextSet()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 1, 100, QStringLiteral("FREE"), 3, QStringLiteral("D"), 1, 1},
               {QStringLiteral("B"), 1, 1, 100, QStringLiteral("BACK"), 3, QStringLiteral("D"), 1, 2}});
    f.lane(2, {{QStringLiteral("C"), 1, 1, 100, QStringLiteral("FLY"), 50, QStringLiteral("D"), 1, 1}});
    // With set_stop on, a lane that finishes a set loads the next one and waits at NEXT instead of
    // running into it.
    f.st().set_stop = true;
    f.engine.startStopAll();
    QCOMPARE(f.engine.startAllCaption(), QStringLiteral("STOP ALL"));
    f.takeFrames();
    f.seconds(3);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::NEXT);
    QVERIFY(!f.st().LN_CNT[1]);
    // One waiting lane is enough to turn the caption back to START ALL, although lane 2 still
    // runs.
    QCOMPARE(f.engine.startAllCaption(), QStringLiteral("START ALL"));
    QCOMPARE(f.st().SET[1], QStringLiteral("B"));
    QVERIFY(f.takeFrames().contains(zor("210 1X 100BACK  :03")));
    f.seconds(2);
    // Lane 1 holds its full 3 seconds while lane 2 goes on counting.
    QCOMPARE(f.st().LN_TIME[1].value, 3LL);
    // START ALL restarts the waiting lane; the running one runs on.
    f.engine.startStopAll();
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    QCOMPARE(f.st().LN_STATUS[2], LaneStatus::RUN);
}

// With no set behind it there is nothing to wait for, so the lane ends at DONE rather than NEXT.
void TestLaneEngine::stopAfterSetOnLastSetIsDone()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 1, 100, QStringLiteral("FREE"), 3}});
    f.st().set_stop = true;
    f.engine.laneButton(1);
    f.seconds(3);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
}

void TestLaneEngine::startAllLeavesPauseAlone()
{
    RunFixture f;
    f.start();
    // The blanks around the stroke do not matter: the row is still taken as a PAUSE.
    f.lane(1, {{QStringLiteral("A"), 1, 1, 0, QStringLiteral(" PAUSE "), 0}});
    f.lane(2, {{QStringLiteral("B"), 1, 1, 100, QStringLiteral("FREE"), 30}});
    f.lane(3, {});
    // Releasing a lane that is not held must leave it ready to start.
    f.engine.setHold(2, false);
    f.engine.startStopAll();
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    QCOMPARE(f.st().LN_STATUS[2], LaneStatus::RUN);
    QCOMPARE(f.st().LN_STATUS[3], LaneStatus::STOP);
    QVERIFY(!f.st().ACTIVE[3]);
    // The second press stops lane 2, which shows that neither the paused nor the empty lane counts
    // as waiting. If one did, the press would be a start and lane 2 would run on.
    f.engine.startStopAll();
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    QCOMPARE(f.st().LN_STATUS[2], LaneStatus::STOP);
}

void TestLaneEngine::theStartAllCaptionFollowsTheLanes()
{
    // START ALL while a lane waits to be started or none runs, STOP ALL while lanes run and none
    // waits: however the lanes came to be as they are.
    RunFixture f;
    f.start();
    for (int n = 1; n <= 3; ++n)
        f.lane(n, {{QStringLiteral("A"), 1, 1, 100, QStringLiteral("FREE"), 10 * n}});
    const QString startAll = QStringLiteral("START ALL");
    const QString stopAll = QStringLiteral("STOP ALL");
    QCOMPARE(f.engine.startAllCaption(), startAll);
    f.engine.laneButton(1);
    QCOMPARE(f.engine.startAllCaption(), startAll); // lanes 2 and 3 wait
    f.engine.laneButton(2);
    f.engine.laneButton(3);
    QCOMPARE(f.engine.startAllCaption(), stopAll); // started one by one
    f.engine.laneButton(3);
    QCOMPARE(f.engine.startAllCaption(), startAll); // lane 3 stopped by its button waits again
    f.engine.startStopAll();
    QCOMPARE(f.st().LN_STATUS[3], LaneStatus::RUN);
    QCOMPARE(f.engine.startAllCaption(), stopAll);
    f.engine.setHold(3, true);
    QCOMPARE(f.engine.startAllCaption(), stopAll); // a held lane waits for nothing
    f.engine.setHold(3, false);
    QCOMPARE(f.engine.startAllCaption(), startAll);
    // Lane 3 was left at STOP by its release, so this press starts it, while the next two stop
    // lanes 1 and 2. The caption follows the two waiting lanes, not the running one.
    f.engine.laneButton(3);
    f.engine.laneButton(1);
    f.engine.laneButton(2);
    QCOMPARE(f.engine.startAllCaption(), startAll); // stopped one by one
    f.engine.startStopAll();
    // No second has passed before this point, so 30 seconds finish even lane 3, the longest at 10
    // * 3.
    f.seconds(30);
    QCOMPARE(f.st().LN_STATUS[3], LaneStatus::DONE);
    QCOMPARE(f.engine.startAllCaption(), startAll); // nothing left running
    f.engine.startStopAll();                        // starts nothing
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
    QCOMPARE(f.engine.startAllCaption(), startAll);
}

void TestLaneEngine::aNewIntervalOnAPausedLaneStartsFromItsBeginning_data()
{
    QTest::addColumn<int>("picked"); // the row picked: its set (1) or one of its intervals
    QTest::addColumn<bool>("set");
    QTest::addColumn<long long>("clock"); // where the clock starts
    QTest::addColumn<long long>("reps");
    QTest::newRow("the interval after the pause") << 3 << false << 45LL << 2LL;
    QTest::newRow("the interval before it") << 1 << false << 10LL << 1LL;
    // Same record as the row above, but reached through pickSet() instead of pickInterval(): both
    // must leave the lane in the same state.
    QTest::newRow("the set from its start") << 1 << true << 10LL << 1LL;
}

void TestLaneEngine::aNewIntervalOnAPausedLaneStartsFromItsBeginning()
{
    QFETCH(int, picked);
    QFETCH(bool, set);
    QFETCH(long long, clock);
    QFETCH(long long, reps);
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 1, 25, QStringLiteral("FREE"), 10, QStringLiteral("D"), 1},
               {QStringLiteral("A"), 1, 1, 0, QStringLiteral("PAUSE"), 0, QStringLiteral("D"), 2},
               {QStringLiteral("A"), 1, 2, 50, QStringLiteral("FLY"), 45, QStringLiteral("D"), 3}});
    f.engine.laneButton(1);
    f.seconds(10);
    // The first row ends after its 10 seconds and the PAUSE row loads, which stops a lane that was
    // running.
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    if (set)
        f.engine.pickSet(1, picked);
    else
        f.engine.pickInterval(1, picked);
    // Loaded whole, as a new set is: stopped at its start, waiting for the lane button.
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::STOP);
    QVERIFY(!f.st().LN_CNT[1]);
    QCOMPARE(f.st().LN_TIME[1].value, clock);
    f.engine.laneButton(1);
    f.seconds(1);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    QCOMPARE(f.st().LN_TIME[1].value, clock - 1);
    QCOMPARE(f.st().INT_REP[1].left, reps);
    QCOMPARE(f.engine.laneFile(1).recno(), qint64(picked));
    // A new time for the PAUSE row itself loads it again: the lane waits there.
    f.engine.pickInterval(1, 2);
    // Picking a PAUSE row pauses even a running lane, where picking an ordinary row would let it
    // run on.
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
    QVERIFY(f.engine.setSendOff(1, 5));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::PAUSE);
}

// A hold blanks the lane and takes it out of play. A release does not resume it: the interval is
// loaded again from its first repetition and waits for the lane button.
void TestLaneEngine::holdAndRelease()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 3, 4, 100, QStringLiteral("FREE"), 10}});
    f.engine.laneButton(1);
    f.seconds(25);
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 3/ 3"));
    // 25 seconds complete two of the four repetitions.
    QCOMPARE(f.st().INT_REP[1].left, 2LL);
    f.takeFrames();
    f.engine.setHold(1, true);
    // Sixteen blanks cover the whole lane line, so nothing of the old text stays on the board.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("210" + QByteArray(16, ' '))});
    QCOMPARE(f.line(1), QString(16, QLatin1Char(' ')));
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::HOLD);
    QVERIFY(!f.st().ACTIVE[1]);
    f.seconds(5);
    QVERIFY(f.takeFrames().isEmpty());
    f.engine.laneButton(1); // a held lane ignores its button
    f.engine.startStopAll();
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::HOLD);
    f.engine.setHold(1, false);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::STOP);
    QVERIFY(f.st().ACTIVE[1]);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("210 4X 100FREE  :10")});
    // Back to 4 of 4, although 2 were left at the hold. The first pass was not finished, so the
    // passes read 3 of 3 as before.
    QCOMPARE(f.st().INT_REP[1].text, QStringLiteral(" 4/ 4"));
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 3/ 3"));
}

void TestLaneEngine::holdOnOneLaneBoardClearsLineZero()
{
    // With a single lane line the lane's frames are on line 0, and that is the line to blank.
    RunFixture f(boardSettings(QStringLiteral("ZOR"), 0, 1));
    f.s.sb = 1;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 4, 100, QStringLiteral("FREE"), 90}});
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("200 4X 100FREE 1:30")});
    f.engine.setHold(1, true);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("200" + QByteArray(32, ' '))});
}

void TestLaneEngine::pickSetBringsDoneLaneBack()
{
    RunFixture f;
    f.start();
    f.lane(1, {{QStringLiteral("A"), 1, 1, 100, QStringLiteral("FREE"), 2, QStringLiteral("D"), 1, 1},
               {QStringLiteral("B"), 2, 3, 50, QStringLiteral("BACK"), 2, QStringLiteral("D"), 1, 2}});
    f.engine.laneButton(1);
    // Set A takes 2 seconds and set B takes 2 passes * 3 repetitions * 2 seconds = 12.
    f.seconds(2 + 12);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
    const QList<run::LaneFile::SetEntry> sets = f.engine.laneFile(1).sets();
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets.at(1).name, QStringLiteral("B"));
    f.takeFrames();
    f.engine.pickSet(1, sets.at(1).firstRecno);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::STOP);
    QVERIFY(f.st().ACTIVE[1]);
    QCOMPARE(f.st().SET_REP[1].text, QStringLiteral(" 2/ 2"));
    QCOMPARE(f.takeFrames(), QList<QByteArray>{zor("210 3X  50BACK  :02")});
    // A finished lane's interval list offers its last set; picking a row puts it back in play.
    RunFixture g;
    g.start();
    g.lane(1, {{QStringLiteral("A"), 1, 1, 100, QStringLiteral("FREE"), 2}});
    g.engine.laneButton(1);
    g.seconds(2);
    QCOMPARE(g.st().LN_STATUS[1], LaneStatus::DONE);
    // loadedRow() still gives the last row after the lane is done, so it can be used to pick that
    // row again.
    g.engine.pickInterval(1, g.engine.loadedRow(1));
    QCOMPARE(g.st().LN_STATUS[1], LaneStatus::STOP);
    g.engine.laneButton(1);
    QCOMPARE(g.st().LN_STATUS[1], LaneStatus::RUN);
}

void TestLaneEngine::sendOffEdited()
{
    RunFixture f;
    f.start();
    store::Table* t = f.lane(1, {{QStringLiteral("A"), 1, 4, 100, QStringLiteral("FREE"), 90}});
    f.engine.laneButton(1);
    f.seconds(100);
    QCOMPARE(f.st().INT_REP[1].left, 3LL);
    f.takeFrames();
    // Storing the same time still counts as a new send-off: the row loads again and the
    // repetitions go from 3 back to 4, while the lane keeps running.
    f.engine.setSendOff(1, run::LaneRunEngine::sendOffFromText(f.st().TIME[1])); // left unchanged
    QCOMPARE(t->number(QStringLiteral("TIME")), 90.0);
    QCOMPARE(f.st().INT_REP[1].left, 4LL);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::RUN);
    f.engine.setSendOff(1, run::LaneRunEngine::sendOffFromText(QStringLiteral("5")));
    QCOMPARE(f.takeFrames().last(), zor("210 4X 100FREE  :05"));
    QCOMPARE(f.st().TIME[1], QStringLiteral("  :05"));
    // Opens the table a second time from its path, so the value is read from the file and not from
    // the open table's own memory.
    auto reread = store::Table::open(t->path(), store::Table::Access::ReadOnly);
    reread->goTop();
    QCOMPARE(reread->number(QStringLiteral("TIME")), 5.0);
    f.seconds(5);
    QCOMPARE(f.st().INT_REP[1].left, 3LL);
}

// Without a colon the last two digits are seconds and the rest minutes: 130 is 1 * 60 + 30 = 90,
// and 1000 is 10 * 60 = 600. One or two digits are seconds alone. The blanks of a shown time are
// accepted, so the text on the screen can be read back.
void TestLaneEngine::sendOffFromText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<long long>("seconds");
    QTest::newRow("130") << "130" << 90LL;
    QTest::newRow("1:30") << "1:30" << 90LL;
    QTest::newRow(" 1:30 shown") << " 1:30" << 90LL;
    QTest::newRow("5") << "5" << 5LL;
    QTest::newRow("45") << "45" << 45LL;
    QTest::newRow("  :45 shown") << "  :45" << 45LL;
    QTest::newRow("1000") << "1000" << 600LL;
}

void TestLaneEngine::sendOffFromText()
{
    QFETCH(QString, typed);
    QFETCH(long long, seconds);
    QCOMPARE(run::LaneRunEngine::sendOffFromText(typed), seconds);
}

void TestLaneEngine::sendOffTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<long long>("seconds"); // -1: refused
    QTest::newRow("130") << "130" << 90LL;
    QTest::newRow("1:30") << "1:30" << 90LL;
    QTest::newRow("shown") << " 1:30" << 90LL;
    QTest::newRow("letters") << "1A0" << -1LL;
    QTest::newRow("minus") << "-5" << -1LL;
    QTest::newRow("two colons") << "1:2:3" << -1LL;
    QTest::newRow("empty") << "" << -1LL;
    QTest::newRow("colon only") << ":" << -1LL;
    // The seconds part may go above 59: 9999 * 60 + 99 = 600039.
    QTest::newRow("widest") << "9999:99" << 600039LL;
    QTest::newRow("too wide") << "99999999" << -1LL;
    // These are the Arabic-Indic digits for 130. Unicode counts them as digits, but the reader
    // takes ASCII digits alone.
    QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0663\u0660") << -1LL;
}

void TestLaneEngine::sendOffTyped()
{
    QFETCH(QString, typed);
    QFETCH(long long, seconds);
    const std::optional<long long> read = run::LaneRunEngine::readSendOff(typed);
    // The table marks a refusal with -1. The value is read afterwards just when there is one.
    QCOMPARE(read.has_value(), seconds >= 0);
    if (read)
        QCOMPARE(*read, seconds);
    // A time too wide for the lane file is refused there as well, changing nothing.
    RunFixture f;
    store::Table* t = f.lane(1, {{QStringLiteral("A"), 1, 4, 100, QStringLiteral("FREE"), 90}});
    QVERIFY(!f.engine.setSendOff(1, 1000000));
    QCOMPARE(t->number(QStringLiteral("TIME")), 90.0);
}

// Each operator event is tried on a lane without rows, including picks of a record that does not
// exist. The lane must stay at STOP and inactive, and even the hold must leave no trace.
void TestLaneEngine::emptyLaneTakesNoPart()
{
    RunFixture f;
    f.start();
    f.lane(2, {});
    QVERIFY(!f.st().ACTIVE[2]);
    QVERIFY(f.takeFrames().isEmpty());
    f.engine.laneButton(2);
    f.engine.setHold(2, true);
    f.engine.pickSet(2, 1);
    f.engine.pickInterval(2, 1);
    f.engine.setSendOff(2, 30);
    f.engine.startStopAll();
    f.seconds(3);
    QCOMPARE(f.st().LN_STATUS[2], LaneStatus::STOP);
    QVERIFY(!f.st().ACTIVE[2]);
    QVERIFY(f.takeFrames().isEmpty());
}

void TestLaneEngine::ezRules()
{
    // The EZ workout's lanes: a blank set name is an interval typed in by hand, done after its
    // repetitions whatever its set passes; NEW_SET (true) starts from the first record.
    RunFixture f(boardSettings(QStringLiteral("ZOR"), 8), run::RunRules::ezWorkout());
    f.start();
    f.lane(1, {{QString(), 5, 2, 100, QStringLiteral("FREE"), 3}});
    f.engine.laneButton(1);
    // Two repetitions of 3 seconds finish the lane; the 5 passes in the row would have taken 30.
    f.seconds(6);
    QCOMPARE(f.st().LN_STATUS[1], LaneStatus::DONE);
    QVERIFY(f.sent.endsWith(zor("210 WORK OUT DONE  ")));
    f.lane(2, {{QStringLiteral("S"), 1, 1, 100, QStringLiteral("FREE"), 3, QStringLiteral("D"), 1, 0},
               {QStringLiteral("S"), 1, 1, 100, QStringLiteral("BACK"), 3, QStringLiteral("D"), 2, 0}});
    f.engine.laneButton(2);
    // The first row ends after 3 seconds, so the lane is one second into record 2 when it is held.
    f.seconds(4);
    QCOMPARE(f.engine.laneFile(2).recno(), 2LL);
    f.engine.setHold(2, true);
    f.engine.setHold(2, false);
    // Under these rules a release goes back to the first record, not to the start of the interval
    // that was held.
    QCOMPARE(f.engine.laneFile(2).recno(), 1LL);
}

// Operator events and timer calls in a random order, over lanes with PAUSE rows, sets of 0 passes
// and rows of 0 repetitions: the statuses always agree with the flags, a lane that is not running
// never sends on a counted second, and the board understands every frame.
void TestLaneEngine::randomEventsKeepTheRules()
{
    RunFixture f;
    f.start();
    // A fixed seed gives the same events on each run, so a failing step can be reproduced. Adding
    // or moving a draw changes everything after it.
    QRandomGenerator random(20261222);
    for (int n = 1; n <= 4; ++n) {
        QList<LaneRowFixture> rows;
        int setNum = 0;
        for (int set = 0; set < 3; ++set) {
            ++setNum;
            const QString name = QStringLiteral("S%1").arg(random.bounded(3));
            const int passes = random.bounded(3);
            // The bound is drawn anew at each turn of the loop. The first row is certain, a second
            // and a third depend on the draw, and a fourth is impossible because the bound is 3 at
            // most.
            for (int i = 1; i <= 1 + random.bounded(3); ++i)
                rows.append({name, passes, random.bounded(4), 25 * random.bounded(9),
                             random.bounded(6) == 0 ? QStringLiteral("PAUSE") : QStringLiteral("FREE"),
                             random.bounded(8), random.bounded(2) ? QStringLiteral("U") : QStringLiteral("D"),
                             i, setNum});
        }
        f.lane(n, rows);
    }
    f.lane(5, {});
    // RUN goes with LN_CNT and HOLD with its flag in both directions. ACTIVE is tied less tightly:
    // a lane at STOP may be active, when it has rows, or inactive, when it is empty.
    auto check = [&](int step) {
        for (int n = 1; n <= 5; ++n) {
            const run::LaneState& st = f.st();
            const LaneStatus s = st.LN_STATUS[n];
            const QString where =
                QStringLiteral("step %1 lane %2 %3").arg(step).arg(n).arg(run::statusText(s));
            QVERIFY2(st.LN_CNT[n] == (s == LaneStatus::RUN), qPrintable(where));
            if (s == LaneStatus::RUN)
                QVERIFY2(st.ACTIVE[n], qPrintable(where));
            if (s == LaneStatus::DONE || s == LaneStatus::HOLD)
                QVERIFY2(!st.ACTIVE[n], qPrintable(where));
            QVERIFY2(st.HOLD[n] == (s == LaneStatus::HOLD), qPrintable(where));
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const int n = 1 + random.bounded(5);
        run::LaneFile& file = f.engine.laneFile(n);
        // Values 0 to 6 are operator events. The other two fall to the default, so about two steps
        // in nine let a second pass.
        switch (random.bounded(9)) {
        case 0:
            f.engine.laneButton(n);
            break;
        case 1:
            f.engine.startStopAll();
            break;
        case 2:
            f.engine.setHold(n, !f.st().HOLD[n]);
            break;
        case 3: {
            const QList<run::LaneFile::SetEntry> sets = file.sets();
            // Lane 5 has no sets, and there is nothing to draw from an empty list.
            if (!sets.isEmpty())
                f.engine.pickSet(n, sets.at(random.bounded(int(sets.size()))).firstRecno);
            break;
        }
        case 4: {
            // Uses the loaded row rather than the file's position, so that a finished lane offers
            // its last set too.
            const QList<run::LaneFile::IntervalEntry> rows = file.intervalsOfSet(f.engine.loadedRow(n));
            if (!rows.isEmpty())
                f.engine.pickInterval(n, rows.at(random.bounded(int(rows.size()))).recno);
            break;
        }
        case 5:
            f.engine.setSendOff(n, random.bounded(200));
            break;
        case 6:
            f.st().set_stop = !f.st().set_stop;
            break;
        default: {
            // Notes the idle lanes before the second passes. A lane that stops or finishes during
            // the second was running when it began, so its last frames are allowed.
            QSet<int> quiet;
            for (int m = 1; m <= 5; ++m)
                if (f.st().LN_STATUS[m] != LaneStatus::RUN)
                    quiet.insert(m);
            // Clears the frames sent by earlier events, such as a pick on a stopped lane, which
            // would otherwise be blamed on this second.
            f.takeFrames();
            f.seconds(1);
            // Frames of a counted second come from running lanes only (line m at column 0 or 11).
            for (const QByteArray& frame : f.takeFrames()) {
                // The line digit is the second character of the frame text and the third byte of
                // the frame. A frame too short to hold it gives -1, which matches no lane.
                const int line = frame.size() > 2 ? frame.at(2) - '0' : -1;
                QVERIFY2(!quiet.contains(line), frame.constData());
            }
            break;
        }
        }
        check(step);
        // A failed check inside the lambda leaves only the lambda, so the loop has to look for the
        // failure itself. Otherwise it would go on for the remaining steps.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLaneEngine)
#include "tst_laneengine.moc"
