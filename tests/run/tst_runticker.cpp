// The 90 ms calls of the lane engine: each armed for its own slot after CLK_START, so that a late
// call costs the counted second only its own stall.
#include "run/LaneRunEngine.h"
#include "run/ManualRunClock.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "VirtualBoardFixture.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vornella;

class tst_runticker : public QObject
{
    Q_OBJECT

private slots:
    void armsEachCallForItsSlot();
    void countedSecondsStayInTheirWindowUnderShortStalls();
    void aLongStallDropsTheMissedCalls();
    void restartedClockCountsSlotsAfresh();
    void theTimerMakesTheCalls();
};

namespace {

struct Ticking
{
    Ticking() : board(virtualBoardSettings(QStringLiteral("ZOR"), 4)), engine(board.s, board.board, clock)
    {
        board.board.TIMRINIT();
        clock.set(100.0);
        engine.startClock();
    }
    VirtualBoardFixture board;
    run::ManualRunClock clock;
    run::LaneRunEngine engine;
};

} // namespace

void tst_runticker::armsEachCallForItsSlot()
{
    Ticking t;
    run::RunTicker ticker(t.engine);
    ticker.start();
    QCOMPARE(ticker.armedSlot(), 1);
    QCOMPARE(ticker.armedDelay(), 90);
    // 30 ms late: the next call keeps its slot, 60 ms on.
    t.clock.set(100.0 + 0.09 + 0.03);
    ticker.call();
    QCOMPARE(ticker.armedSlot(), 2);
    QCOMPARE(ticker.armedDelay(), 60);
    // Already past the next slot: that call comes at once, and the one after it on time.
    t.clock.set(100.0 + 0.18 + 0.05);
    ticker.call();
    QCOMPARE(ticker.armedSlot(), 3);
    QCOMPARE(ticker.armedDelay(), 40);
    t.clock.set(100.0 + 0.27 + 0.001);
    ticker.call();
    QCOMPARE(ticker.armedSlot(), 4);
    QCOMPARE(ticker.armedDelay(), 89);
    ticker.stop();
}

void tst_runticker::countedSecondsStayInTheirWindowUnderShortStalls()
{
    // The calls come when the ticker armed them, a fifth of them up to five milliseconds late. Every
    // counted second then falls 0.17 ... 0.25 s before the real second, less its own stall.
    Ticking t;
    run::RunTicker ticker(t.engine);
    ticker.start();
    QRandomGenerator random(7);
    double minLead = 1e9, maxLead = -1e9;
    for (int call = 0; call < 12 * 600; ++call) {
        const double due = 100.0 + double(ticker.armedSlot()) * run::RunTicker::period;
        const double stall = random.bounded(5) == 0 ? random.bounded(0.005) : 0.0;
        t.clock.set(due + stall);
        if (!ticker.call() || t.engine.countedSeconds() < 2)
            continue;
        const double lead = double(t.engine.countedSeconds()) - (t.clock.elapsed() - t.engine.CLK_START());
        minLead = std::min(minLead, lead);
        maxLead = std::max(maxLead, lead);
    }
    ticker.stop();
    QVERIFY2(minLead >= 0.17 - 0.005 - 1e-9, qPrintable(QString::number(minLead)));
    QVERIFY2(maxLead <= 0.25 + 1e-9, qPrintable(QString::number(maxLead)));
    QVERIFY(t.engine.countedSeconds() >= 599);
}

void tst_runticker::aLongStallDropsTheMissedCalls()
{
    Ticking t;
    run::RunTicker ticker(t.engine);
    ticker.start();
    // Stalled for a second: the calls go on from the slot then due, not in a burst.
    t.clock.set(100.0 + 0.09 + 1.0);
    ticker.call();
    QCOMPARE(ticker.armedSlot(), 13);
    QCOMPARE(ticker.armedDelay(), 80);
    ticker.stop();
}

void tst_runticker::restartedClockCountsSlotsAfresh()
{
    Ticking t;
    run::RunTicker ticker(t.engine);
    ticker.start();
    t.clock.set(200.0);
    t.engine.startClock();
    t.clock.set(200.0 + 0.095);
    ticker.call();
    QCOMPARE(ticker.armedSlot(), 2);
    QCOMPARE(ticker.armedDelay(), 85);
    ticker.stop();
}

void tst_runticker::theTimerMakesTheCalls()
{
    VirtualBoardFixture board(virtualBoardSettings(QStringLiteral("ZOR"), 4));
    board.board.TIMRINIT();
    run::SteadyRunClock clock(10.0); // ten times fast: a counted second in a tenth of a second
    run::LaneRunEngine engine(board.s, board.board, clock);
    engine.startClock();
    run::RunTicker ticker(engine);
    QVERIFY(ticker.timer()->isSingleShot());
    QCOMPARE(ticker.timer()->timerType(), Qt::PreciseTimer);
    int told = 0;
    ticker.setOnSecond([&told] { ++told; });
    ticker.start();
    QTRY_VERIFY_WITH_TIMEOUT(engine.countedSeconds() >= 3, 10000);
    ticker.stop();
    QCOMPARE(told, int(engine.countedSeconds()));
}

QTEST_GUILESS_MAIN(tst_runticker)
#include "tst_runticker.moc"
