// End to end: frames composed by the board procedures travel through the serial layer over a real
// pseudo-terminal, and the decoder at the far end shows the board a coach would see.
#include "../board/BoardFixture.h"
#include "../board/PtyBoard.h"
#include "boardsim/BoardDecoder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vornella;
using namespace vornella::board;
using namespace vornella::boardsim;

namespace {

// Three lanes: lane 1 ticks, lane 2 finishes a repetition, lane 3 finishes its workout.
void runThreeLanes(Scoreboard& board, core::SysSettings& s)
{
    const BoardProtocol& p = board.protocol();
    board.send(p.newInterval(s, {1, 1, 4, 100, "FREE", 90}));
    board.send(p.newInterval(s, {2, 2, 4, 200, "BACK", 180}));
    board.send(p.newInterval(s, {3, 1, 2, 50, "FLY", 45}));
    board.send(p.tick(s, 1, 89));
    board.send(p.repCount(s, 2, 3));
    board.send(p.workoutDone(s, 3));
}

} // namespace

class TestBoardLink : public QObject
{
    Q_OBJECT

private slots:
    void boardShowsTheRun_data();
    void boardShowsTheRun();
    void clearedBoardIsBlank();
};

void TestBoardLink::boardShowsTheRun_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("ZOR") << "ZOR" << false
                         << QStringList{" 4X 100FREE 1:29", " 3X 200BACK 3:00", " WORK OUT DONE  "};
    QTest::newRow("ZOR numeric") << "ZOR" << true
                                 << QStringList{"  L1   1 1:29   4", "  L2   2 3:00   3",
                                                "0000000000:000000"};
    QTest::newRow("DAK") << "DAK" << false
                         << QStringList{" 1  1  1:29  4 ", " 2  2  3:00  3 ", " 3 00 00:00 00 "};
    QTest::newRow("KYR") << "KYR" << false
                         << QStringList{"    1     1  1:29  4", "    2     2  3:00  3",
                                        "    3    00 00:00 00"};
    QTest::newRow("COL") << "COL" << false << QStringList{"1.1 1:29  4", "2.2 3:00  3", "3.000:00.00"};
}

void TestBoardLink::boardShowsTheRun()
{
    QFETCH(QString, code);
    QFETCH(bool, numeric);
    QFETCH(QStringList, lines);
    PtyPair pty;
    QVERIFY(pty.isRunning());
    PtyBoard link(pty, boardSettings(code, 8, 0, numeric, 8, 0, 16));
    QVERIFY(link.mapped());
    QVERIFY(link.board.TIMRINIT());

    // What the same run sends, byte for byte, recorded on the virtual board of a second program.
    QTemporaryDir otherFolder;
    core::SysSettings copy = boardSettings(code, 8, 0, numeric, 8, 0, 16);
    SerialPorts virtualPorts(otherFolder.path());
    QByteArray expected;
    connect(virtualPorts.virtualBoard(), &VirtualBoardLink::received,
            [&](const QByteArray& b) { expected += b; });
    Scoreboard recorder(copy, virtualPorts, link.dialogs);
    QVERIFY(recorder.TIMRINIT());
    runThreeLanes(recorder, copy);

    runThreeLanes(link.board, link.settings);
    const QByteArray wire = pty.readFar(expected.size());
    QCOMPARE(wire, expected);

    BoardConfig config = BoardConfig::fromSettings(link.settings);
    auto decoder = BoardDecoder::create(config);
    decoder->feed(wire);
    QCOMPARE(decoder->framesIgnored(), 0);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(decoder->face().lineText(config, i + 1), lines.at(i));
    link.board.close_port();
    QVERIFY(link.dialogs.asked.isEmpty());
}

void TestBoardLink::clearedBoardIsBlank()
{
    PtyPair pty;
    QVERIFY(pty.isRunning());
    PtyBoard link(pty, boardSettings("ZOR", 3, 1, false, 8, 12, 16));
    QVERIFY(link.mapped());
    QVERIFY(link.board.TIMRINIT());
    runThreeLanes(link.board, link.settings);
    link.board.send(link.board.protocol().runTimeOfDay(link.settings, QTime(21, 5, 7)));
    // A screen clears the board as it closes and releases the port at once; the clear still
    // reaches the board.
    link.board.SBCLR(Scoreboard::wholeBoard);
    link.board.close_port();

    const BoardConfig config = BoardConfig::fromSettings(link.settings);
    auto decoder = BoardDecoder::create(config);
    QString seenClock;
    decoder->setFrameHandler([&] {
        if (seenClock.isEmpty())
            seenClock = decoder->face().lineText(config, 0).trimmed();
    });
    // 3 lane frames, tick, rep, done, the clock and four clear frames.
    while (decoder->framesShown() < 11) {
        const QByteArray more = pty.readFar(1, 3000);
        if (more.isEmpty())
            break;
        decoder->feed(more);
    }
    QCOMPARE(decoder->framesShown(), 11);
    QCOMPARE(seenClock, QStringLiteral("9:05:07"));
    QCOMPARE(decoder->face().toText(config), BoardFace::blank(config).toText(config));
}

QTEST_GUILESS_MAIN(TestBoardLink)
#include "tst_boardlink.moc"
