// A ZOR board with a single lane line: with a scroll line the lane is shown on it (line 0); without
// one the board has no line 0, so the lane keeps to line 1, the line the clock and the board test
// use on such a board.
#include "board/BoardProtocol.h"
#include "boardsim/BoardDecoder.h"
#include "VirtualBoardFixture.h"

#include <QtTest>

using namespace vornella;

class tst_zoronelaneline : public QObject
{
    Q_OBJECT

private slots:
    void laneFramesKeepToALineTheBoardHas_data();
    void laneFramesKeepToALineTheBoardHas();
    void clockKeepsLineOneColumnEightWithoutScrollLine();
};

void tst_zoronelaneline::laneFramesKeepToALineTheBoardHas_data()
{
    QTest::addColumn<int>("scrollLines");
    QTest::addColumn<int>("fixedLines");
    QTest::addColumn<int>("line");
    QTest::newRow("no scroll line, one fixed line") << 0 << 1 << 1;
    QTest::newRow("no scroll line, several fixed lines") << 0 << 4 << 1;
    QTest::newRow("scroll line only") << 1 << 0 << 0;
}

void tst_zoronelaneline::laneFramesKeepToALineTheBoardHas()
{
    QFETCH(int, scrollLines);
    QFETCH(int, fixedLines);
    QFETCH(int, line);
    VirtualBoardFixture f(
        virtualBoardSettings(QStringLiteral("ZOR"), fixedLines, scrollLines, false, 8, 16, 16));
    f.s.sb = 1; // the run screens' lane count
    QVERIFY(f.board.TIMRINIT());
    const board::BoardProtocol& p = f.board.protocol();
    QCOMPARE(p.laneLine(f.s, 1), line);
    const QByteArray l = QByteArray::number(line);
    f.board.send(p.newInterval(f.s, board::IntervalLine{1, 1, 4, 100, QStringLiteral("FREE"), 90}));
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("2" + l + "0 4X 100FREE 1:30")});
    QCOMPARE(f.line(line), QStringLiteral(" 4X 100FREE 1:30"));
    f.board.send(p.tick(f.s, 1, 89));
    f.board.send(p.repCount(f.s, 1, 3));
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{stxEtx("2" + l + "; 1:29"), stxEtx("2" + l + "0 3")}));
    QCOMPARE(f.line(line), QStringLiteral(" 3X 100FREE 1:29"));
    f.board.send(p.workoutDone(f.s, 1));
    QCOMPARE(f.line(line), QStringLiteral(" WORK OUT DONE  "));
    f.board.SBCLR(p.laneLine(f.s, 1));
    QCOMPARE(f.line(line), QString(16, QLatin1Char(' ')));
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
}

void tst_zoronelaneline::clockKeepsLineOneColumnEightWithoutScrollLine()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 1, 0, false, 8, 0, 16));
    f.s.sb = 1;
    QVERIFY(f.board.TIMRINIT());
    f.board.send(f.board.protocol().timeOfDay(f.s, 0, 1, QTime(21, 5, 7)));
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("218 9:05:07")});
    QCOMPARE(f.line(1), QStringLiteral("         9:05:07"));
}

QTEST_GUILESS_MAIN(tst_zoronelaneline)
#include "tst_zoronelaneline.moc"
