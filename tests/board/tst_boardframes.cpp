// The frames of every board make, byte for byte, from the rows of their frame tables.
#include "board/BoardFields.h"
#include "board/BoardProtocol.h"
#include "board/ColBoardProtocol.h"
#include "board/DakBoardProtocol.h"
#include "board/KyrBoardProtocol.h"
#include "BoardFixture.h"

#include <QTest>

using namespace vornella;
using namespace vornella::board;

using Frames = QList<QByteArray>;

namespace {

// Hour, minute and second are all single digits, so one time shows both paddings of the clock: the
// hour gets a blank and the rest a zero, as in " 9:05:07".
const QTime nineOhFive(9, 5, 7);

// Fills the fields by position, so the argument order here has to match the order of the members.
// sendOff is in seconds: 90 comes out as 1:30 in the frames.
IntervalLine interval(int lane, int number, int reps, int distance, const QString& stroke, long long sendOff)
{
    return {lane, number, reps, distance, stroke, sendOff};
}

} // namespace

// Qt Test runs the private slots, and a slot with a _data partner runs once for every row the
// partner adds. The tests share no members: each makes its own settings, so a stored line changed
// in one can't reach another.
class TestBoardFrames : public QObject
{
    Q_OBJECT

private slots:
    void numberFields_data();
    void numberFields();
    void timeFields_data();
    void timeFields();
    void clockOfDay_data();
    void clockOfDay();

    void frames_data();
    void frames();

    void dakAndKyrEditTheStoredLine();
    void colEditsReadTheStoredContent();
    void laneWithoutLineStoreSendsNothing();
    void colAddressesFollowTheLineCount_data();
    void colAddressesFollowTheLineCount();
    void unknownCodeSendsNothing();
    void noFrameCarriesAControlByteInsideItsText_data();
    void noFrameCarriesAControlByteInsideItsText();
};

void TestBoardFrames::numberFields_data()
{
    QTest::addColumn<long long>("n");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("right-aligned") << 4LL << 2 << QByteArray(" 4");
    QTest::newRow("exact width") << 12LL << 2 << QByteArray("12");
    // A number that does not fit fills its whole field with asterisks. Lane 10 needs two digits,
    // so at width 1 it becomes "*", which the numeric ZOR frame shows as "L*"; 100 at width 2
    // becomes "**".
    QTest::newRow("lane 10 in one character") << 10LL << 1 << QByteArray("*");
    QTest::newRow("too wide") << 100LL << 2 << QByteArray("**");
    // The minus sign takes up a place of the width: -1 fits in two characters, while -10 needs
    // three and turns into asterisks.
    QTest::newRow("negative pass count") << -1LL << 2 << QByteArray("-1");
    QTest::newRow("negative too wide") << -10LL << 2 << QByteArray("**");
    QTest::newRow("distance") << 100LL << 4 << QByteArray(" 100");
    QTest::newRow("zero") << 0LL << 2 << QByteArray(" 0");
}

void TestBoardFrames::numberFields()
{
    QFETCH(long long, n);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    QCOMPARE(BoardFields::number(n, width), expected);
}

void TestBoardFrames::timeFields_data()
{
    QTest::addColumn<long long>("seconds");
    QTest::addColumn<QByteArray>("time5");
    QTest::addColumn<QByteArray>("mmss");
    QTest::newRow("1:30") << 90LL << QByteArray(" 1:30") << QByteArray(" 130");
    // Below one minute the minutes stay blank, and the colon remains in the third place. mmss is
    // the same text without the colon, so it is four characters wide.
    QTest::newRow(":45") << 45LL << QByteArray("  :45") << QByteArray("  45");
    // Zero is the exception to the blank padding: it is written out in full as "00:00", not as "
    // :00".
    QTest::newRow("zero") << 0LL << QByteArray("00:00") << QByteArray("0000");
    QTest::newRow("10:05") << 605LL << QByteArray("10:05") << QByteArray("1005");
    QTest::newRow("10:00") << 600LL << QByteArray("10:00") << QByteArray("1000");
    QTest::newRow("60 minutes") << 3600LL << QByteArray("60:00") << QByteArray("6000");
    // A count below zero is shown as seconds within a minute: 60 less 3 gives :57, with no sign
    // and blank minutes.
    QTest::newRow("released pause") << -3LL << QByteArray("  :57") << QByteArray("  57");
}

void TestBoardFrames::timeFields()
{
    QFETCH(long long, seconds);
    QFETCH(QByteArray, time5);
    QFETCH(QByteArray, mmss);
    QCOMPARE(BoardFields::time5(seconds), time5);
    // mmss takes the finished text of time5, not the seconds, so an error in time5 shows up in
    // both comparisons.
    QCOMPARE(BoardFields::mmss(BoardFields::time5(seconds)), mmss);
}

void TestBoardFrames::clockOfDay_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QByteArray>("alphanumeric");
    QTest::addColumn<QByteArray>("numeric");
    // The numeric form is also eight characters long: hour and minute without a colon, two blanks,
    // then the seconds. " 9:05:07" becomes " 905  07".
    QTest::newRow("morning") << nineOhFive << QByteArray(" 9:05:07") << QByteArray(" 905  07");
    QTest::newRow("13 is 1") << QTime(13, 0, 0) << QByteArray(" 1:00:00") << QByteArray(" 100  00");
    QTest::newRow("23 is 11") << QTime(23, 59, 59) << QByteArray("11:59:59") << QByteArray("1159  59");
    // Twelve is taken off from 13 o'clock on. Midnight therefore stays 0 and noon stays 12, unlike
    // the usual twelve-hour clock, which shows both as 12.
    QTest::newRow("midnight stays 0") << QTime(0, 0, 1) << QByteArray(" 0:00:01") << QByteArray(" 000  01");
    QTest::newRow("noon stays 12") << QTime(12, 30, 0) << QByteArray("12:30:00") << QByteArray("1230  00");
}

void TestBoardFrames::clockOfDay()
{
    QFETCH(QTime, time);
    QFETCH(QByteArray, alphanumeric);
    QFETCH(QByteArray, numeric);
    QCOMPARE(BoardFields::clockOfDay(time), alphanumeric);
    QCOMPARE(BoardFields::numericClockOfDay(time), numeric);
}

// The builders run here, while the rows are being made, and their results are stored in the rows;
// frames() merely compares. The order of statements therefore matters: a change such as s.sb = 1
// applies to the rows after it and not to those before.
void TestBoardFrames::frames_data()
{
    QTest::addColumn<Frames>("actual");
    QTest::addColumn<Frames>("expected");

    // ZOR, alphanumeric: 8 fixed lines of 16 characters under a 32-character scroll line.
    {
        core::SysSettings s = boardSettings("ZOR", 8, 1);
        const BoardProtocol& p = BoardProtocol::of(s);
        // After STX come '2', the line and the column, the last two counted up from the character
        // '0', then the text. The 16 characters are reps with X (3), distance (4), stroke (4) and
        // time (5).
        QTest::newRow("ZOR new interval")
            << p.newInterval(s, interval(4, 1, 4, 100, "FREE", 90)) << Frames{zor("240 4X 100FREE 1:30")};
        QTest::newRow("ZOR new interval, short stroke padded")
            << p.newInterval(s, interval(1, 2, 1, 0, "REST", 30)) << Frames{zor("210 1X   0REST  :30")};
        // The stroke has four characters, so BACKSTROKE is cut to BACK. Without the cut the time
        // would move out of column 11, where a later tick overwrites it.
        QTest::newRow("ZOR new interval, long stroke cut")
            << p.newInterval(s, interval(2, 1, 2, 200, "BACKSTROKE", 180))
            << Frames{zor("220 2X 200BACK 3:00")};
        // The column byte 59 is '0' + 11, the place of the time after 3 + 4 + 4 characters. The
        // frame is STX, three address bytes, five characters of time and ETX: 10 bytes.
        QTest::newRow("ZOR tick is 10 bytes")
            << p.tick(s, 3, 89) << Frames{bytes({2, 50, 51, 59}) + " 1:29\x03"};
        // The two digits go to column 0, over the rep count of the interval text, and the X behind
        // them stays on the board.
        QTest::newRow("ZOR rep count") << p.repCount(s, 2, 3) << Frames{zor("220 3")};
        QTest::newRow("ZOR workout done") << p.workoutDone(s, 5) << Frames{zor("250 WORK OUT DONE  ")};
        QTest::newRow("ZOR lane 10 is line :") << p.tick(s, 10, 45) << Frames{zor("2:;  :45")};
        QTest::newRow("ZOR clear scroll line")
            << p.clearLine(s, 0) << Frames{zor("200" + QByteArray(32, ' '))};
        QTest::newRow("ZOR clear fixed line")
            << p.clearLine(s, 6) << Frames{zor("260" + QByteArray(16, ' '))};
        QTest::newRow("ZOR time of day during a run")
            << p.runTimeOfDay(s, nineOhFive) << Frames{zor("200 9:05:07")};
        // The column argument counts from 1 and the column in the frame from 0: column 5 is sent
        // as '4', and column 1 in the next row as '0'.
        QTest::newRow("ZOR clock on the scroll line, column 5")
            << p.timeOfDay(s, 0, 5, nineOhFive) << Frames{zor("204 9:05:07")};
        QTest::newRow("ZOR clock on line 3, column 1")
            << p.timeOfDay(s, 3, 1, nineOhFive) << Frames{zor("230 9:05:07")};
        QTest::newRow("ZOR test start") << p.testStart(s) << Frames{zor("0")};
        QTest::newRow("ZOR character step")
            << p.testCharacterStep(s, 'A')
            << Frames{zor("200" + QByteArray(32, 'A')), zor("210" + QByteArray(16, 'A')),
                      zor("220" + QByteArray(16, 'A')), zor("230" + QByteArray(16, 'A')),
                      zor("240" + QByteArray(16, 'A')), zor("250" + QByteArray(16, 'A')),
                      zor("260" + QByteArray(16, 'A')), zor("270" + QByteArray(16, 'A')),
                      zor("280" + QByteArray(16, 'A'))};
    }
    {
        // A run with a single lane line writes lane 1 to line 0; the test walks the scroll line too.
        core::SysSettings s = boardSettings("ZOR", 2, 1, false, 8, 8, 8);
        const BoardProtocol& p = BoardProtocol::of(s);
        QTest::newRow("ZOR panel labels")
            << p.testPanelLabels(s) << Frames{zor("200 0 0"), zor("204 0 1"), zor("210 1 0"),
                                              zor("214 1 1"), zor("220 2 0"), zor("224 2 1")};
        s.sb = 1;
        QTest::newRow("ZOR one lane line, new interval")
            << p.newInterval(s, interval(1, 1, 4, 100, "FREE", 90)) << Frames{zor("200 4X 100FREE 1:30")};
        QTest::newRow("ZOR one lane line, tick") << p.tick(s, 1, 10) << Frames{zor("20;  :10")};
        QTest::newRow("ZOR one lane line, rep") << p.repCount(s, 1, 2) << Frames{zor("200 2")};
        QTest::newRow("ZOR one lane line, done") << p.workoutDone(s, 1) << Frames{zor("200 WORK OUT DONE  ")};
    }
    {
        // Without a scroll line the clock has one place, and the test starts at line 1.
        core::SysSettings s = boardSettings("ZOR", 2, 0, false, 8, 0, 8);
        const BoardProtocol& p = BoardProtocol::of(s);
        QTest::newRow("ZOR clock without scroll line")
            << p.timeOfDay(s, 2, 5, nineOhFive) << Frames{zor("218 9:05:07")};
        // No place to write to means an empty list, not a list with an empty frame, so frames()
        // expects a size of 0.
        QTest::newRow("ZOR no time of day during a run without scroll line")
            << p.runTimeOfDay(s, nineOhFive) << Frames{};
        QTest::newRow("ZOR character step without scroll line")
            << p.testCharacterStep(s, '~') << Frames{zor("210~~~~~~~~"), zor("220~~~~~~~~")};
        QTest::newRow("ZOR panel labels without scroll line")
            << p.testPanelLabels(s) << Frames{zor("210 1 0"), zor("214 1 1"), zor("220 2 0"), zor("224 2 1")};
    }

    // ZOR, numeric.
    {
        core::SysSettings s = boardSettings("ZOR", 10, 0, true, 10, 0, 16);
        const BoardProtocol& p = BoardProtocol::of(s);
        // The mark frame "C:8" goes ahead of the text. The text starts at column 2: lane (2
        // characters), interval (4), time (4) and reps (4), which ends exactly at 16. The time
        // therefore stands at column 8 and the reps at column 12.
        QTest::newRow("numeric new interval, lane 10")
            << p.newInterval(s, interval(10, 3, 4, 100, "FREE", 90))
            << Frames{zor("C:8"), zor("2:2L*   3 130   4")};
        QTest::newRow("numeric new interval, lane 2") << p.newInterval(s, interval(2, 12, 10, 50, "FLY", 45))
                                                      << Frames{zor("C28"), zor("222L2  12  45  10")};
        QTest::newRow("numeric tick") << p.tick(s, 2, 90) << Frames{zor("228 130")};
        // '>' is column 14. The rep field covers columns 12 to 15 and is right-aligned, so the two
        // digits written here replace its last two characters.
        QTest::newRow("numeric rep") << p.repCount(s, 2, 3) << Frames{zor("22> 3")};
        QTest::newRow("numeric done") << p.workoutDone(s, 2) << Frames{zor("220" + QByteArray(16, '0'))};
        QTest::newRow("numeric clear")
            << p.clearLine(s, 3) << Frames{zor("D38"), zor("230" + QByteArray(16, ' '))};
        // Both marks are joined into one entry of the list and so make one write of two frames;
        // the text follows as a second entry. The column 3 passed in is not used: the clock starts
        // at column 8, where the time of an interval stands.
        QTest::newRow("numeric clock")
            << p.timeOfDay(s, 4, 3, nineOhFive) << Frames{zor("C48") + zor("F418"), zor("248 905  07")};
        QTest::newRow("numeric panel labels, line 1")
            << p.testPanelLabels(s).mid(0, 4)
            << Frames{zor("210  10"), zor("214  11"), zor("218  12"), zor("21<  13")};
        QTest::newRow("numeric character step, line 1")
            << p.testCharacterStep(s, '7').mid(0, 1) << Frames{zor("210" + QByteArray(16, '7'))};
        QTest::newRow("no run time of day without a scroll line")
            << p.runTimeOfDay(s, nineOhFive) << Frames{};
        s.sb = 1;
        QTest::newRow("numeric one lane line: new interval stays on line 1")
            << p.newInterval(s, interval(1, 1, 4, 100, "FREE", 90))
            << Frames{zor("C18"), zor("212L1   1 130   4")};
        QTest::newRow("numeric one lane line: tick stays on line 1")
            << p.tick(s, 1, 90) << Frames{zor("218 130")};
        QTest::newRow("numeric one lane line without a scroll line: done stays on line 1")
            << p.workoutDone(s, 1) << Frames{zor("210" + QByteArray(16, '0'))};
    }

    // DAKTRONICS.
    {
        core::SysSettings s = boardSettings("DAK", 4);
        const BoardProtocol& p = BoardProtocol::of(s);
        const QByteArray lead = bytes({1, 6, 8});
        QTest::newRow("DAK new interval, line 1 has no line feed")
            << p.newInterval(s, interval(1, 2, 4, 100, "FREE", 90)) << Frames{lead + " 1\x02 2  1:30  4 S"};
        // The literal is split after \x02 because a hex escape takes in all hex digits that
        // follow; joined to "12" it would be read as one number too large for a character.
        QTest::newRow("DAK new interval, line 3") << p.newInterval(s, interval(3, 12, 10, 100, "FREE", 605))
                                                  << Frames{lead + "\n\n 3\x02"
                                                                   "12 10:05 10 S"};
        QTest::newRow("DAK done") << p.workoutDone(s, 2)
                                  << Frames{lead + "\n 2\x02"
                                                   "00 00:00 00 S"};
        QTest::newRow("DAK clear") << p.clearLine(s, 1)
                                   << Frames{lead + "  \x02" + QByteArray(12, ' ') + "S"};
        QTest::newRow("DAK clock on line 2")
            << p.timeOfDay(s, 2, 1, nineOhFive) << Frames{lead + "\n  \x02    9:05:07 S"};
        QTest::newRow("DAK clock on line 0")
            << p.timeOfDay(s, 0, 1, nineOhFive) << Frames{lead + "    \x02    9:05:07 S"};
        s.sb = 2;
        QTest::newRow("DAK character step") << p.testCharacterStep(s, '5')
                                            << Frames{lead + "55\x02"
                                                             "55 55:55.555S",
                                                      lead + "\n55\x02"
                                                             "55 55:55.555S"};
    }

    // KYROTEC.
    {
        core::SysSettings s = boardSettings("KYR", 4);
        const BoardProtocol& p = BoardProtocol::of(s);
        // The text is 20 characters: lane (5), interval (6), a blank, time (5), a blank and reps
        // (2). The time starts at offset 12, which is why the clock rows below have 12 blanks
        // before their eight characters.
        QTest::newRow("KYR new interval, line 1 has no line feed")
            << p.newInterval(s, interval(1, 2, 4, 100, "FREE", 90)) << Frames{"\x12    1     2  1:30  4"};
        QTest::newRow("KYR new interval, lane 10")
            << p.newInterval(s, interval(10, 3, 12, 100, "FREE", 45))
            << Frames{"\x12" + QByteArray(9, '\n') + "   10     3   :45 12"};
        QTest::newRow("KYR done") << p.workoutDone(s, 3) << Frames{"\x12\n\n    3    00 00:00 00"};
        QTest::newRow("KYR clear") << p.clearLine(s, 2) << Frames{"\x12\n" + QByteArray(20, ' ')};
        QTest::newRow("KYR clock on line 1")
            << p.timeOfDay(s, 1, 1, nineOhFive) << Frames{"\x12" + QByteArray(12, ' ') + " 9:05:07"};
        QTest::newRow("KYR clock on line 0")
            << p.timeOfDay(s, 0, 1, nineOhFive) << Frames{"\x12  " + QByteArray(12, ' ') + " 9:05:07"};
        s.sb = 2;
        QTest::newRow("KYR character step")
            << p.testCharacterStep(s, '0')
            << Frames{"\x12   00    00 00:00.00", "\x12\n   00    00 00:00.00"};
    }

    // COLORADO: writes are a line in two characters and an 11-character content.
    {
        core::SysSettings s = boardSettings("COL", 10, 0, false, 8);
        const BoardProtocol& p = BoardProtocol::of(s);
        QTest::newRow("COL new interval")
            << p.newInterval(s, interval(1, 3, 4, 100, "FREE", 90)) << Frames{" 11.3 1:30  4"};
        // The lane has one character of the content and shows its last digit, so lane 10 is "0"
        // behind the line number "10". Interval 12 does not fit its single character and becomes
        // "*".
        QTest::newRow("COL new interval, lane 10, interval 12")
            << p.newInterval(s, interval(10, 12, 4, 100, "FREE", 90)) << Frames{"100.* 1:30  4"};
        QTest::newRow("COL clear") << p.clearLine(s, 4) << Frames{" 4" + QByteArray(11, ' ')};
        QTest::newRow("COL clock") << p.timeOfDay(s, 2, 1, nineOhFive) << Frames{" 2    9:05:07"};
        s.sb = 2;
        s.imaxlane = 1;
        QTest::newRow("COL character step with the extra panel")
            << p.testCharacterStep(s, '7') << Frames{" 17.777:77.77", " 27.777:77.77", "127 77   7 77"};
        s.imaxlane = 8;
        s.sb = 8;
        QTest::newRow("COL character step, lines = lanes")
            << p.testCharacterStep(s, '1').mid(7) << Frames{" 81.111:11.11"};
    }
}

void TestBoardFrames::frames()
{
    QFETCH(Frames, actual);
    QFETCH(Frames, expected);
    // The sizes are compared first because QCOMPARE leaves the function on failure; the loop then
    // can't index past the end of the shorter list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
}

void TestBoardFrames::dakAndKyrEditTheStoredLine()
{
    const QByteArray lead = bytes({1, 6, 8});
    core::SysSettings s = boardSettings("DAK", 4);
    const BoardProtocol& dak = BoardProtocol::of(s);
    // The returned frames are dropped on purpose: the call is made for its side effect, the line
    // it stores in s.line_data[2].
    dak.newInterval(s, interval(2, 1, 4, 100, "FREE", 90));
    // The store holds the bare line, without lead-in, line feeds or the closing " S", which are
    // added when a frame is built.
    QCOMPARE(s.line_data[2], QString::fromLatin1(" 2\x02 1  1:30  4"));
    QCOMPARE(dak.tick(s, 2, 89), Frames{lead + "\n 2\x02 1  1:29  4 S"});
    // The time is still 1:29 here, so the tick before it has written its edit back to the store.
    // Each edit builds on the last one.
    QCOMPARE(dak.repCount(s, 2, 3), Frames{lead + "\n 2\x02 1  1:29  3 S"});
    QCOMPARE(s.line_data[2], QString::fromLatin1(" 2\x02 1  1:29  3"));
    dak.workoutDone(s, 2);
    dak.clearLine(s, 2);
    // Done and clear build their frames without touching the store, so it still holds the interval
    // as last edited, not zeros or blanks.
    QCOMPARE(s.line_data[2], QString::fromLatin1(" 2\x02 1  1:29  3"));

    core::SysSettings k = boardSettings("KYR", 4);
    const BoardProtocol& kyr = BoardProtocol::of(k);
    kyr.newInterval(k, interval(1, 2, 4, 100, "FREE", 90));
    QCOMPARE(kyr.tick(k, 1, 61), Frames{"\x12    1     2  1:01  4"});
    QCOMPARE(kyr.repCount(k, 1, 10), Frames{"\x12    1     2  1:01 10"});
    QCOMPARE(k.line_data[1].size(), 20);
    kyr.workoutDone(k, 1);
    QCOMPARE(k.line_data[1], QStringLiteral("    1     2  1:01 10"));

    // A tick that comes before any new interval still gives a whole line.
    core::SysSettings fresh = boardSettings("KYR", 4);
    // The missing line counts as blank: 12 blanks, the time "  :05", then 3 blanks for the gap and
    // the reps, again 20 characters.
    QCOMPARE(kyr.tick(fresh, 3, 5), Frames{"\x12\n\n" + QByteArray(12, ' ') + "  :05   "});
}

void TestBoardFrames::colEditsReadTheStoredContent()
{
    core::SysSettings s = boardSettings("COL", 8);
    const BoardProtocol& p = BoardProtocol::of(s);
    // The line is stored by hand because the COL builders do not write it. It is the 11-character
    // content without the line number in front.
    s.line_data[1] = QStringLiteral("1.3 1:30  4");
    QCOMPARE(p.tick(s, 1, 89), Frames{" 11.3 1:29  4"});
    // The time is back at 1:30 although the tick above built 1:29: that edit went into the
    // returned write alone, and this one starts from the unchanged store.
    QCOMPARE(p.repCount(s, 1, 3), Frames{" 11.3 1:30  3"});
    QCOMPARE(p.workoutDone(s, 1), Frames{" 11.000:00.00"});
    // The builders leave the store to SENDSTR.
    QCOMPARE(s.line_data[1], QStringLiteral("1.3 1:30  4"));
}

void TestBoardFrames::laneWithoutLineStoreSendsNothing()
{
    for (const char* code : {"DAK", "KYR", "COL"}) {
        core::SysSettings s = boardSettings(code, 8);
        const BoardProtocol& p = BoardProtocol::of(s);
        // Lanes 13, 0 and -1 lie outside the lanes that have a stored line. The builders have to
        // check the number before they use it as an index, and answer with an empty list.
        QVERIFY(p.newInterval(s, interval(13, 1, 1, 100, "FREE", 90)).isEmpty());
        QVERIFY(p.tick(s, 0, 1).isEmpty());
        QVERIFY(p.repCount(s, -1, 1).isEmpty());
        QVERIFY(p.clearLine(s, 0).isEmpty());
        QVERIFY(p.timeOfDay(s, 13, 1, nineOhFive).isEmpty());
    }
    core::SysSettings z = boardSettings("ZOR", 8, 1);
    QVERIFY(BoardProtocol::of(z).tick(z, 300, 1).isEmpty());
    QVERIFY(BoardProtocol::of(z).clearLine(z, -1).isEmpty());
}

void TestBoardFrames::colAddressesFollowTheLineCount_data()
{
    QTest::addColumn<int>("sb");
    QTest::addColumn<int>("lanes");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("first");
    QTest::newRow("one line") << 1 << 8 << true << 160;
    // Here the lines also equal the lanes, which alone would give 156. The row pins the
    // precedence: a single line comes first and gives 160.
    QTest::newRow("one line, one lane") << 1 << 1 << true << 160;
    QTest::newRow("lines = lanes") << 8 << 8 << true << 156;
    QTest::newRow("more lines than lanes") << 10 << 8 << true << 188;
    // With fewer lines than lanes the first address pair is left unset; the 0 is a filler that the
    // test does not compare.
    QTest::newRow("fewer lines than lanes") << 4 << 8 << false << 0;
}

void TestBoardFrames::colAddressesFollowTheLineCount()
{
    QFETCH(int, sb);
    QFETCH(int, lanes);
    QFETCH(bool, set);
    QFETCH(int, first);
    core::SysSettings s = boardSettings("COL", sb, 0, false, lanes);
    QCOMPARE(s.lad[1].set, set);
    if (set) {
        QCOMPARE(int(s.lad[1].first), first);
        QCOMPARE(int(s.lad[1].second), first + 1);
    }
    QCOMPARE(int(s.lad[2].first), 186);
    QCOMPARE(int(s.lad[2].second), 187);
    QCOMPARE(int(s.lad[10].first), 170);
    QCOMPARE(int(s.lad[12].first), 166);
    QCOMPARE(int(s.lad[12].second), 167);
    // The underscore is needed because template is a C++ keyword. The eight values rise by 16,
    // from 11 to 123.
    const std::array<unsigned char, 8> template_{11, 27, 43, 59, 75, 91, 107, 123};
    QVERIFY(s.punc_i == template_);
}

void TestBoardFrames::unknownCodeSendsNothing()
{
    for (const char* code : {"NON", "XYZ", ""}) {
        core::SysSettings s = boardSettings(code, 8, 1);
        // A code that names no make still yields a usable object, so callers need no check before
        // they call it; its builders return empty lists.
        const BoardProtocol& p = BoardProtocol::of(s);
        QVERIFY(p.newInterval(s, interval(1, 1, 4, 100, "FREE", 90)).isEmpty());
        QVERIFY(p.tick(s, 1, 1).isEmpty());
        QVERIFY(p.clearLine(s, 1).isEmpty());
        QVERIFY(p.timeOfDay(s, 1, 1, nineOhFive).isEmpty());
        QVERIFY(p.testCharacterStep(s, '0').isEmpty());
    }
}

// Whatever reaches a builder (a stroke with ETX and STX in it, a stored line gone astray, a test
// character the board cannot show), no frame carries a control byte inside its text: a ZOR frame
// holds STX and ETX only at its ends, a DAK or KYR frame nothing but its lead-in and field mark, a
// COL write none before it is encoded.
void TestBoardFrames::noFrameCarriesAControlByteInsideItsText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("ZOR") << "ZOR" << false;
    QTest::newRow("ZOR numeric") << "ZOR" << true;
    QTest::newRow("DAK") << "DAK" << false;
    QTest::newRow("KYR") << "KYR" << false;
    QTest::newRow("COL") << "COL" << false;
}

void TestBoardFrames::noFrameCarriesAControlByteInsideItsText()
{
    QFETCH(QString, code);
    QFETCH(bool, numeric);
    core::SysSettings settings = boardSettings(code, 6, code == "ZOR" ? 1 : 0, numeric);
    const BoardProtocol& make = BoardProtocol::of(settings);
    // The strokes bring in ETX and STX, DEL, a line break, an escape sequence, characters above
    // 127 and NUL. Two literals are split because 2, 5 and E are hex digits and would join the
    // escape; NUL is added as a QChar because it would end a literal.
    const QStringList strokes{QString::fromLatin1("\x03\x02"
                                                  "25"),
                              "FR\x7f"
                              "EE",
                              "A\r\nB",
                              "\x1b[2J",
                              QString::fromUtf8("É\u0085\u009b"),
                              QString(QChar(0)) + "FLY"};
    Frames frames;
    for (int lane = 1; lane <= 6; ++lane) {
        // Lane 1 runs as the single lane line, the others on a board of six lines, so both ways of
        // choosing the line are covered.
        settings.sb = lane == 1 ? 1 : 6;
        for (const QString& stroke : strokes)
            frames += make.newInterval(settings, interval(lane, 3, 4, 100, stroke, 90));
        // A stored line that holds what no builder wrote.
        settings.line_data[size_t(lane)] = QString::fromLatin1("\x03\x02\x01\x12\n\x7f"
                                                               "12345678901234");
        // The stored line is six control characters and 14 digits, 20 in all. That is the length
        // of a proper KYR line, so the length does not give it away.
        frames += make.tick(settings, lane, 75);
        frames += make.repCount(settings, lane, 3);
        frames += make.workoutDone(settings, lane);
        frames += make.clearLine(settings, lane);
    }
    frames += make.timeOfDay(settings, 1, 1, nineOhFive);
    frames += make.runTimeOfDay(settings, nineOhFive);
    frames += make.testPanelLabels(settings);
    // All byte values are tried, so the control characters and everything from 127 up must be
    // replaced or left out by the builder.
    for (int x = 0; x < 256; ++x)
        frames += make.testCharacterStep(settings, x);
    // Without this check, builders that returned nothing would pass, as the loop below would have
    // no frame to look at.
    QVERIFY(!frames.isEmpty());

    auto control = [](char c) {
        // char may be signed, and then 0x85 would compare as negative. The test is strict: only 32
        // to 126 pass, so an accented letter counts as a failure too.
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b >= 127;
    };
    for (const QByteArray& f : frames) {
        QByteArray text;
        if (code == "ZOR") {
            // One write may hold several frames (the numeric board's clock marks), each STX ... ETX.
            QVERIFY2(f.startsWith('\x02') && f.endsWith('\x03'), f.toHex(' ').constData());
            for (qsizetype at = 0; at < f.size();) {
                const qsizetype end = f.indexOf('\x03', at);
                // At least three bytes must stand between STX and ETX: the kind, the line and the
                // column. A missing ETX gives -1 and fails here as well, so the lengths below
                // can't be negative.
                QVERIFY2(f.at(at) == '\x02' && end > at + 3, f.toHex(' ').constData());
                // The text starts four bytes in. For the 10-byte tick, ETX is at 9 and the text is
                // the 9 - 4 = 5 characters of the time; for a mark such as "C48" it is empty. A
                // stray ETX ends the frame early, and the next byte is then not STX.
                text += f.mid(at + 4, end - at - 4);
                at = end + 1;
            }
        } else if (code == "DAK") {
            QVERIFY(f.startsWith(settings.d168));
            // Line feeds are allowed here because they choose the line. The loop stops at the
            // first other byte, so a line feed further on stays in the text and fails.
            qsizetype at = settings.d168.size();
            while (at < f.size() && f.at(at) == '\n')
                ++at;
            text = f.mid(at);
            // The field mark after the lane is the make's own.
            if (text.size() > 2 && text.at(2) == '\x02')
                text[2] = ' ';
        } else if (code == "KYR") {
            QVERIFY(f.startsWith('\x12'));
            qsizetype at = 1;
            while (at < f.size() && f.at(at) == '\n')
                ++at;
            text = f.mid(at);
        } else {
            // The line number is part of the text here, so it is checked along with the content.
            text = f; // the line and the content SENDSTR takes, before the encoder
        }
        for (char c : text)
            QVERIFY2(!control(c), qPrintable(code + ": " + f.toHex(' ')));
    }
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBoardFrames)
#include "tst_boardframes.moc"
