// The time-of-day clock without its window: the stored line and column, the frame of every board
// make once a second (read back by the virtual board's decoder), the line and column choices, and
// the board handed over to another screen without blocking.
#include "run/BoardHandover.h"
#include "run/ManualRunClock.h"
#include "run/TimeOfDayClock.h"
#include "store/Table.h"
#include "VirtualBoardFixture.h"

#include <QtTest>

using namespace vornella;

// QTest carries a data column in a QVariant, and this lets the QVariant hold a SysSettings.
Q_DECLARE_METATYPE(vornella::core::SysSettings)

class tst_timeofdayclock : public QObject
{
    Q_OBJECT

private slots:
    void everyBoardShowsTheTime_data();
    void everyBoardShowsTheTime();
    void zorWithoutScrollLineKeepsLineOneColumnEight();
    void lineAndColumnAreRememberedUnderTheRecordLock();
    void linesAndColumnRange();
    void noLineConfigured();
    void closingClearsTheBoardAndReleasesThePort();
    void anotherScreenTakesTheBoardWithoutBlocking();
};

namespace {

// Writes the choice that open() reads, so it must run before the clock is opened. The column is
// stored counting from 0, while col_id() and setColumn() count from 1.
void storeChoice(VirtualBoardFixture& f, int row, int column)
{
    store::Table& syscom = f.session->GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    syscom.goTop();
    f.session->RL();
    syscom.replace(QStringLiteral("TOD_ROW"), double(row));
    syscom.replace(QStringLiteral("TOD_COL"), double(column));
    f.session->unlockRecord();
}

struct Clock
{
    Clock(VirtualBoardFixture& f, QTime time) : clock(time), tod(*f.session, f.s, f.board, f.dialogs, clock)
    {}
    // Declared before tod, whose constructor is handed it. The tests call second() themselves
    // instead of waiting for the timer.
    run::ManualRunClock clock;
    run::TimeOfDayClock tod;
};

} // namespace

void tst_timeofdayclock::everyBoardShowsTheTime_data()
{
    QTest::addColumn<core::SysSettings>("settings");
    QTest::addColumn<int>("storedRow");
    QTest::addColumn<int>("storedColumn"); // counted from 0
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");

    // The hour is shown on a twelve-hour dial, with a blank for a missing tens digit: 21:05:07
    // gives " 9:05:07". The hour after midnight shows as 0, not 12.
    const QTime morning(9, 5, 7), evening(21, 5, 7), midnight(0, 5, 7);
    const core::SysSettings zor = virtualBoardSettings(QStringLiteral("ZOR"), 4, 1);
    const core::SysSettings numeric = virtualBoardSettings(QStringLiteral("ZOR"), 4, 1, true);
    const core::SysSettings kyr = virtualBoardSettings(QStringLiteral("KYR"), 6, 0, false, 6);
    const core::SysSettings dak = virtualBoardSettings(QStringLiteral("DAK"), 6, 0, false, 6);
    const core::SysSettings col = virtualBoardSettings(QStringLiteral("COL"), 6, 0, false, 6);
    QTest::newRow("ZOR scroll line, column 1, 9:05:07")
        << zor << 0 << 0 << morning << 0 << QStringLiteral(" 9:05:07") + QString(24, ' ') << " 9:05:07";
    // Stored column 4 puts the eight characters of the time after four blanks; the blank before
    // the 9 belongs to the time. Four more blanks fill the line to 16.
    QTest::newRow("ZOR lane 2, column 5, 21:05:07")
        << zor << 2 << 4 << evening << 2 << QStringLiteral("     9:05:07    ") << " 9:05:07";
    QTest::newRow("ZOR lane 1, midnight's hour")
        << zor << 1 << 0 << midnight << 1 << QStringLiteral(" 0:05:07") + QString(8, ' ') << " 0:05:07";
    // On a numeric board the stored column has no effect: 6 here and 0 in the next row give the
    // same place. current_time() holds no separators there, while the decoder shows a colon and a
    // point.
    QTest::newRow("ZOR numeric, lane 3, 21:05:07")
        << numeric << 3 << 6 << evening << 3 << QStringLiteral("         9:05.  07") << " 905  07";
    QTest::newRow("ZOR numeric, midnight's hour")
        << numeric << 1 << 0 << midnight << 1 << QStringLiteral("         0:05.  07") << " 005  07";
    QTest::newRow("KYR lane 2, 9:05:07") << kyr << 2 << 0 << morning << 2 << "             9:05:07"
                                         << " 9:05:07";
    QTest::newRow("KYR lane 1, midnight's hour") << kyr << 1 << 0 << midnight << 1 << "             0:05:07"
                                                 << " 0:05:07";
    QTest::newRow("DAK lane 3, 21:05:07") << dak << 3 << 0 << evening << 3 << "       9:05:07 "
                                          << " 9:05:07";
    QTest::newRow("DAK lane 1, midnight's hour") << dak << 1 << 0 << midnight << 1 << "       0:05:07 "
                                                 << " 0:05:07";
    QTest::newRow("COL lane 4, 9:05:07") << col << 4 << 0 << morning << 4 << "    9:05.07"
                                         << " 9:05:07";
    QTest::newRow("COL lane 1, midnight's hour") << col << 1 << 0 << midnight << 1 << "    0:05.07"
                                                 << " 0:05:07";
}

void tst_timeofdayclock::everyBoardShowsTheTime()
{
    QFETCH(core::SysSettings, settings);
    QFETCH(int, storedRow);
    QFETCH(int, storedColumn);
    QFETCH(QTime, time);
    QFETCH(int, line);
    QFETCH(QString, shown);
    QFETCH(QString, current);

    VirtualBoardFixture f(settings);
    storeChoice(f, storedRow, storedColumn);
    Clock c(f, time);
    QCOMPARE(c.tod.open(), run::TimeOfDayClock::Opened::Running);
    QCOMPARE(c.tod.row(), storedRow);
    QCOMPARE(c.tod.col_id(), storedColumn + 1);
    QVERIFY(c.tod.timer()->isActive());
    QCOMPARE(c.tod.timer()->interval(), 1000);
    // open() leaves the time blank, eight spaces, until the first second() fills it.
    QCOMPARE(c.tod.current_time(), QString(8, ' '));
    c.tod.second();
    QCOMPARE(c.tod.current_time(), current);
    QCOMPARE(f.line(line), shown);
    QCOMPARE(c.tod.caption(false), QStringLiteral("Time of Day"));
    QCOMPARE(c.tod.caption(true), current);
    // A frame the decoder could not use fails the row even if the line reads right. The LL suffix
    // gives both sides the same type, as QCOMPARE requires.
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
    c.tod.close();
}

void tst_timeofdayclock::zorWithoutScrollLineKeepsLineOneColumnEight()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 3, 0, false, 8, 0, 16));
    storeChoice(f, 3, 2);
    Clock c(f, QTime(9, 5, 7));
    c.tod.open();
    QCOMPARE(c.tod.disp_row(), QStringLiteral("lane3"));
    // Throws away the frames sent by open(), so that the next call returns just what second()
    // sent.
    f.takeFrames();
    c.tod.second();
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("218 9:05:07")});
    QCOMPARE(f.line(1), QStringLiteral("        ") + QStringLiteral(" 9:05:07"));
    // Choosing another line still clears the one chosen before; the time stays where it was.
    c.tod.chooseLine(1);
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("230" + QByteArray(16, ' '))});
    c.tod.setColumn(4);
    f.takeFrames();
    c.tod.second();
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("218 9:05:07")});
    c.tod.close();
}

void tst_timeofdayclock::lineAndColumnAreRememberedUnderTheRecordLock()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 4, 1));
    storeChoice(f, 0, 0);
    {
        Clock c(f, QTime(9, 5, 7));
        c.tod.open();
        c.tod.chooseLine(3); // lane3
        // The line number is padded to two characters, unlike the plain "0" that noLineConfigured
        // gets.
        QCOMPARE(c.tod.row_id(), QStringLiteral(" 3"));
        QCOMPARE(c.tod.setColumn(6), 6);
        c.tod.close();
    }
    // Written to the file: another program reading the table sees the choice.
    {
        auto syscom =
            store::Table::open(f.session->tablePath(QStringLiteral("SYSCOM")), store::Table::Access::Shared);
        syscom->goTop();
        QCOMPARE(syscom->number(QStringLiteral("TOD_ROW")), 3.0);
        QCOMPARE(syscom->number(QStringLiteral("TOD_COL")), 5.0);
    }
    Clock again(f, QTime(9, 5, 7));
    again.tod.open();
    // The scroll line is entry 0, so entry numbers and lane numbers agree. A board without a
    // scroll line would not have this match.
    QCOMPARE(again.tod.chosenEntry(), 3);
    QCOMPARE(again.tod.disp_row(), QStringLiteral("lane3"));
    QCOMPARE(again.tod.col_id(), 6);
    f.takeFrames();
    again.tod.second();
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("235 9:05:07")});
    again.tod.close();
}

void tst_timeofdayclock::linesAndColumnRange()
{
    {
        VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 2, 1, false, 8, 32, 16));
        storeChoice(f, 0, 20);
        Clock c(f, QTime(9, 5, 7));
        c.tod.open();
        QCOMPARE(c.tod.lines().size(), 3);
        QCOMPARE(c.tod.lines().at(0).shown, QStringLiteral("Scroll"));
        QCOMPARE(c.tod.lines().at(2).shown, QStringLiteral("lane2"));
        QCOMPARE(c.tod.lines().at(2).row, QStringLiteral(" 2"));
        // The time takes eight characters, so the last column is the line length less 8 plus 1: a
        // scroll line of 32 gives 25, a fixed line of 16 gives 9.
        QCOMPARE(c.tod.columnTop(), 25);
        QCOMPARE(c.tod.col_id(), 21);
        QVERIFY(c.tod.columnShown() && c.tod.columnEnabled());
        // A fixed line of 16 characters holds the time from column 1 to 9.
        c.tod.chooseLine(1);
        // The move to the shorter line pulls column 21 back to 9. setColumn() returns the column
        // it kept: 40 becomes 9, and 0 becomes 1.
        QCOMPARE(c.tod.columnTop(), 9);
        QCOMPARE(c.tod.col_id(), 9);
        QCOMPARE(c.tod.setColumn(40), 9);
        QCOMPARE(c.tod.setColumn(0), 1);
        c.tod.close();
    }
    {
        VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 0, 1));
        storeChoice(f, 0, 0);
        Clock c(f, QTime(9, 5, 7));
        c.tod.open();
        QCOMPARE(c.tod.lines().size(), 1);
        QCOMPARE(c.tod.lines().at(0).shown, QStringLiteral("Scroll"));
        c.tod.close();
    }
    {
        // A stored line the board no longer has gives the first line.
        VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 4, 1, true));
        // The entries run from 0 to 4 here, so the stored 9 falls back to entry 0. The board is
        // numeric, where the column choice is shown but cannot be changed.
        storeChoice(f, 9, 3);
        Clock c(f, QTime(9, 5, 7));
        c.tod.open();
        QCOMPARE(c.tod.chosenEntry(), 0);
        QVERIFY(c.tod.columnShown());
        QVERIFY(!c.tod.columnEnabled());
        c.tod.close();
    }
    {
        VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("DAK"), 4));
        Clock c(f, QTime(9, 5, 7));
        c.tod.open();
        QVERIFY(!c.tod.columnShown());
        c.tod.close();
    }
}

void tst_timeofdayclock::noLineConfigured()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("KYR"), 0));
    storeChoice(f, 2, 0);
    Clock c(f, QTime(9, 5, 7));
    QCOMPARE(c.tod.open(), run::TimeOfDayClock::Opened::NoLine);
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked.at(0).title, QStringLiteral("Error in score board settings"));
    QCOMPARE(f.dialogs.asked.at(0).text,
             QStringLiteral("Your score board is setup incorrectly, please go to System and check settings"));
    QCOMPARE(c.tod.row_id(), QStringLiteral("0"));
    QVERIFY(c.tod.timer()->isActive());
    f.takeFrames();
    c.tod.second();
    // KYR line 0: two spaces in place of the line feeds.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{QByteArray("\x12  ") + QByteArray(12, ' ') + " 9:05:07"});
    c.tod.close();
}

void tst_timeofdayclock::closingClearsTheBoardAndReleasesThePort()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 2, 1, false, 8, 8, 8));
    storeChoice(f, 1, 0);
    Clock c(f, QTime(9, 5, 7));
    c.tod.open();
    c.tod.second();
    QVERIFY(f.ports.virtualBoard()->isOpen());
    f.takeFrames();
    c.tod.close();
    // The parentheses around the list keep the commas between its braces from being taken as
    // separators of macro arguments.
    QCOMPARE(f.takeFrames(),
             (QList<QByteArray>{stxEtx("200        "), stxEtx("210        "), stxEtx("220        ")}));
    QVERIFY(!f.ports.virtualBoard()->isOpen());
    QVERIFY(!c.tod.timer()->isActive());
    QVERIFY(!f.board.timer_ok());
}

void tst_timeofdayclock::anotherScreenTakesTheBoardWithoutBlocking()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 4, 1));
    Clock c(f, QTime(9, 5, 7));
    c.tod.open();
    bool closeBoxPressed = false;
    bool tookOver = false;
    bool otherEventHandled = false;
    bool handledBeforeTakeOver = false;
    // Declared after the flags, so it is destroyed before them. singleShot drops a pending call
    // once its context is gone, so the lambda cannot write to a flag that no longer exists.
    QObject context;
    // takeOver returns true when an open clock had to be closed. By then the close callback has
    // run and the port is shut, but the callback of the other screen still waits for the event
    // loop.
    QVERIFY(run::BoardHandover::takeOver(
        &c.tod, [&] { closeBoxPressed = true; }, &context,
        [&] {
            tookOver = true;
            handledBeforeTakeOver = otherEventHandled;
        }));
    QVERIFY(closeBoxPressed);
    QVERIFY(!c.tod.isOpen());
    QVERIFY(!f.ports.virtualBoard()->isOpen());
    QVERIFY(!tookOver);
    // Another window's event while the board is waited for: handled at once, not after the wait.
    QTimer::singleShot(50, &context, [&] { otherEventHandled = true; });
    // Keeps the event loop running for up to five seconds. The 50 ms event has to be handled
    // before the takeover, which a blocking wait would prevent.
    QTRY_VERIFY_WITH_TIMEOUT(tookOver, 5000);
    QVERIFY(handledBeforeTakeOver);

    // Without an open clock the screen goes on at once.
    bool atOnce = false;
    // With the clock already closed, takeOver returns false and runs the callback before it
    // returns. The close function is not needed, so an empty one will do.
    QVERIFY(!run::BoardHandover::takeOver(&c.tod, {}, &context, [&] { atOnce = true; }));
    QVERIFY(atOnce);
}

QTEST_GUILESS_MAIN(tst_timeofdayclock)
#include "tst_timeofdayclock.moc"
