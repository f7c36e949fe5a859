// The scoreboard test without its window: the loading step, Continue and the character steps of
// every board make, read back by the virtual board's decoder, with the preview the window draws.
#include "run/BoardTest.h"
#include "VirtualBoardFixture.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vornella;
using Stage = run::BoardTest::Stage;

// Qt Test runs the private slots one by one, and each slot builds its own fixture and
// run::BoardTest, so no board state passes between them. All but the last call finishLoading, step
// and finishColWait by hand where they need them, which checks the sequence without waiting
// seconds for the timers; the last one lets the real timers fire.
class tst_boardtest : public QObject
{
    Q_OBJECT

private slots:
    void zorWithScrollLine();
    void zorWithoutScrollLine();
    void zorNumeric();
    void colWithExtraPanel();
    void kyrAndDakStepThroughTheDigits_data();
    void kyrAndDakStepThroughTheDigits();
    void unknownBoardSendsNothing();
    void waitsAreTimersAndTheProgramKeepsAnswering();
};

namespace {

// Joins each preview line's number and text with a bar, so that one list comparison checks which
// lines are drawn, their order and their exact spacing. An empty preview gives an empty list.
QStringList previewTexts(const run::BoardTest& test)
{
    QStringList out;
    for (const run::BoardTest::PreviewLine& l : test.preview())
        out.append(QString::number(l.line) + QLatin1Char('|') + l.text);
    return out;
}

} // namespace

void tst_boardtest::zorWithScrollLine()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 2, 1, false, 8, 16, 8));
    run::BoardTest test(f.s, f.board);
    QCOMPARE(test.caption(), QStringLiteral("ZOR SCORE BOARD TEST"));
    QVERIFY(test.open());
    test.load();
    QCOMPARE(test.stage(), Stage::Loading);
    QCOMPARE(test.text(), QStringList{QStringLiteral("LOADING THE TEST")});
    // Loading sends this single frame at once; the line labels follow only when finishLoading
    // runs.
    QCOMPARE(f.takeFrames(), QList<QByteArray>{stxEtx("0")});
    QVERIFY(test.loadingTimer()->isActive());
    QCOMPARE(test.loadingTimer()->interval(), 3000);
    test.finishLoading();
    QCOMPARE(test.stage(), Stage::Verify);
    QCOMPARE(test.text(), (QStringList{QStringLiteral("VERIFY THAT THE SCOREBOARD LOOKS LIKE:"),
                                       QStringLiteral(" PRESS CONTINUE")}));
    QCOMPARE(f.takeFrames().size(), 4 + 2 + 2);
    QCOMPARE(f.line(0), QStringLiteral(" 0 0 0 1 0 2 0 3"));
    QCOMPARE(f.line(1), QStringLiteral(" 1 0 1 1"));
    QCOMPARE(f.line(2), QStringLiteral(" 2 0 2 1"));
    // The fixed lines are drawn in two halves under the longer scroll line.
    QCOMPARE(previewTexts(test), (QStringList{"0| 0 0 0 1 0 2 0 3", "1| 1 0     1 1", "2| 2 0     2 1"}));

    test.continueTest();
    QCOMPARE(test.stage(), Stage::Sequencing);
    QCOMPARE(test.text(), QStringList{QStringLiteral("SEQUENCING BOARD THROUGH ALL VALID CHARACTERS")});
    QVERIFY(test.preview().isEmpty());
    QVERIFY(test.stepTimer()->isActive());
    QCOMPARE(test.stepTimer()->interval(), 1000);
    QCOMPARE(test.x(), 32);
    // A step sends the current character to every line and then moves on, so these two steps send
    // 32 (space) and 33 (exclamation mark). In each frame the digit after the 2 is the line and
    // the next one the starting column.
    test.step();
    test.step();
    QCOMPARE(f.takeFrames(),
             (QList<QByteArray>{stxEtx("200" + QByteArray(16, ' ')), stxEtx("210" + QByteArray(8, ' ')),
                                stxEtx("220" + QByteArray(8, ' ')), stxEtx("200" + QByteArray(16, '!')),
                                stxEtx("210" + QByteArray(8, '!')), stxEtx("220" + QByteArray(8, '!'))}));
    QCOMPARE(f.line(0), QString(16, '!'));
    QCOMPARE(f.line(2), QString(8, '!'));
    QCOMPARE(previewTexts(test), (QStringList{"0|" + QString(16, '!'), "1|!!!!    !!!!", "2|!!!!    !!!!"}));
    // Every character up to 126, then the space again.
    for (int i = 0; i < 92; ++i)
        test.step();
    // Two steps have already been made, so the 92 in the loop send codes 34 to 125, ending on the
    // closing brace. The pass is complete only after the 95th step sends 126 and x returns to 32.
    QCOMPARE(f.line(1), QString(8, '}'));
    QVERIFY(!test.passComplete());
    test.step();
    QCOMPARE(f.line(1), QString(8, '~'));
    QVERIFY(test.passComplete());
    QCOMPARE(test.x(), 32);
    test.step();
    QCOMPARE(f.line(1), QString(8, ' '));
    QCOMPARE(f.decoder->framesIgnored(), 0LL);

    // Drops the frames of the steps so that the count below covers exit alone: three frames, as
    // many as there are lines, before the port is closed.
    f.takeFrames();
    test.exit();
    QCOMPARE(test.stage(), Stage::Closed);
    QVERIFY(!test.stepTimer()->isActive());
    QCOMPARE(f.takeFrames().size(), 3);
    QVERIFY(!f.ports.virtualBoard()->isOpen());
}

void tst_boardtest::zorWithoutScrollLine()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 2, 0, false, 8, 0, 8));
    run::BoardTest test(f.s, f.board);
    QVERIFY(test.open());
    test.load();
    test.finishLoading();
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{stxEtx("0"), stxEtx("210 1 0"), stxEtx("214 1 1"),
                                                stxEtx("220 2 0"), stxEtx("224 2 1")}));
    QCOMPARE(previewTexts(test), (QStringList{"1| 1 0 1 1", "2| 2 0 2 1"}));
    test.continueTest();
    test.step();
    test.step();
    QCOMPARE(f.line(1), QString(8, '!'));
    QCOMPARE(f.line(2), QString(8, '!'));
    QCOMPARE(previewTexts(test), (QStringList{"1|" + QString(8, '!'), "2|" + QString(8, '!')}));
    test.exit();
}

// A numeric board runs through the digits only, so x starts at 48, the code of 0, instead of 32.
void tst_boardtest::zorNumeric()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 2, 1, true, 8, 8, 8));
    run::BoardTest test(f.s, f.board);
    QVERIFY(test.open());
    test.load();
    test.finishLoading();
    f.takeFrames();
    QCOMPARE(previewTexts(test), (QStringList{"0|  00  01", "1|  10  11", "2|  20  21"}));
    QCOMPARE(test.x(), 48);
    test.continueTest();
    for (int i = 0; i < 10; ++i)
        test.step();
    QCOMPARE(f.takeFrames().last(), stxEtx("220" + QByteArray(8, '9')));
    QVERIFY(test.passComplete());
    QCOMPARE(test.x(), 48);
    test.step();
    QCOMPARE(f.takeFrames().first(), stxEtx("200" + QByteArray(8, '0')));
    test.exit();
}

void tst_boardtest::colWithExtraPanel()
{
    // Nine lines on a pool of eight lanes: the extra panel (line 12) is stepped too.
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("COL"), 9, 0, false, 8));
    run::BoardTest test(f.s, f.board);
    QCOMPARE(test.caption(), QStringLiteral("COLORADO SCORE BOARD TEST"));
    QVERIFY(test.open());
    test.load();
    // COL has no loading wait: load goes straight to Verify, and finishLoading is not needed
    // before continueTest.
    QCOMPARE(test.stage(), Stage::Verify);
    QCOMPARE(f.takeFrames().size(), 10); // lines 1 ... 9 and the extra panel cleared
    test.continueTest();
    test.step();
    QCOMPARE(f.takeFrames().size(), 10);
    QCOMPARE(f.line(1), QStringLiteral("0.000:00.00"));
    QCOMPARE(f.line(9), QStringLiteral("0.000:00.00"));
    QCOMPARE(f.line(12), QStringLiteral("0 00   0 00"));
    QCOMPARE(test.preview().size(), 10);
    // The preview spaces the digits differently from the line text the decoder gives, so the two
    // are compared with separate strings.
    QCOMPARE(test.preview().at(0).text, QStringLiteral("0. 00  0:00.00"));
    QCOMPARE(test.preview().last().line, 12);
    QCOMPARE(test.preview().last().text, QStringLiteral("0  00     0 00"));
    // Two seconds of waiting after each step before the next character.
    QVERIFY(test.colTimer()->isActive());
    QCOMPARE(test.colTimer()->interval(), 2000);
    QVERIFY(!test.stepTimer()->isActive());
    // On this make the step leaves x where it was; the character moves on only when the wait ends.
    // The two timers take turns, and stepTimer stays stopped while colTimer runs.
    QCOMPARE(test.x(), 48);
    // Stands in for colTimer running out: x goes from 48 to 49 and stepTimer starts again, so the
    // next step shows ones.
    test.finishColWait();
    QCOMPARE(test.x(), 49);
    QVERIFY(test.stepTimer()->isActive());
    test.step();
    QCOMPARE(f.line(5), QStringLiteral("1.111:11.11"));
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
    test.exit();
    QVERIFY(!test.colTimer()->isActive());
}

// Supplies one row per make; Qt Test runs the test function of the same name once for each. The
// column names must match those in QFETCH, and the previews are those of the digit 7.
void tst_boardtest::kyrAndDakStepThroughTheDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("preview");
    QTest::newRow("KYR") << "KYR"
                         << "KYROTEC SCORE BOARD TEST"
                         << "77    77 77:77.77";
    QTest::newRow("DAK") << "DAK"
                         << "DAKTRONICS SCORE BOARD TEST"
                         << "77 77 77:77.777S";
}

void tst_boardtest::kyrAndDakStepThroughTheDigits()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, preview);
    VirtualBoardFixture f(virtualBoardSettings(code, 3, 0, false, 8));
    run::BoardTest test(f.s, f.board);
    QCOMPARE(test.caption(), caption);
    QVERIFY(test.open());
    test.load();
    QCOMPARE(test.stage(), Stage::Verify);
    QCOMPARE(f.takeFrames().size(), 3);
    test.continueTest();
    for (int i = 0; i < 8; ++i)
        test.step();
    // Three lines for each of eight steps. The steps send 0 to 7, which is why the preview below
    // shows sevens; two more steps reach 9 and complete the pass.
    QCOMPARE(f.takeFrames().size(), 3 * 8);
    QCOMPARE(test.preview().size(), 3);
    QCOMPARE(test.preview().at(2).text, preview);
    QVERIFY(!f.line(3).trimmed().isEmpty());
    test.step();
    test.step(); // 9, then 0 again
    QVERIFY(test.passComplete());
    QCOMPARE(test.x(), 48);
    QCOMPARE(f.decoder->framesIgnored(), 0LL);
    test.exit();
}

// With a make it doesn't know, the test still opens and accepts each call in the usual order, but
// no frame reaches the board and the caption shows question marks.
void tst_boardtest::unknownBoardSendsNothing()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("XYZ"), 3));
    run::BoardTest test(f.s, f.board);
    QCOMPARE(test.caption(), QStringLiteral("??? SCORE BOARD TEST"));
    QVERIFY(test.open());
    test.load();
    test.continueTest();
    test.step();
    test.exit();
    QVERIFY(f.takeFrames().isEmpty());
}

// Uses the real timers. The QTRY macros keep the event loop running while they wait, so a wait
// that blocked the program would hold back the 50 ms call until loading was over and fail the
// test.
void tst_boardtest::waitsAreTimersAndTheProgramKeepsAnswering()
{
    VirtualBoardFixture f(virtualBoardSettings(QStringLiteral("ZOR"), 1, 0, false, 8, 0, 8));
    run::BoardTest test(f.s, f.board);
    QVERIFY(test.open());
    QElapsedTimer waited;
    waited.start();
    test.load();
    bool otherEventHandled = false;
    bool handledWhileLoading = false;
    // Receiver of the single-shot call, whose lambda refers to local variables. Should the test
    // return early, destroying this object cancels the call before it can touch them.
    QObject context;
    QTimer::singleShot(50, &context, [&] {
        otherEventHandled = true;
        handledWhileLoading = test.stage() == Stage::Loading;
    });
    QTRY_VERIFY_WITH_TIMEOUT(test.stage() == Stage::Verify, 10000);
    // The loading timer is set to 3000 ms; the bound leaves 100 ms for timer inaccuracy and still
    // shows that the wait took place.
    QVERIFY(waited.elapsed() >= 2900);
    QVERIFY(otherEventHandled && handledWhileLoading);
    QCOMPARE(f.takeFrames(), (QList<QByteArray>{stxEtx("0"), stxEtx("210 1 0"), stxEtx("214 1 1")}));
    test.continueTest();
    // continueTest sends nothing itself, so two frames on this one-line board mean that stepTimer
    // has fired twice.
    QTRY_VERIFY_WITH_TIMEOUT(f.frames.size() >= 2, 10000);
    // Only the first two frames are compared, since more steps may have run by the time the wait
    // notices the count.
    QCOMPARE(f.takeFrames().mid(0, 2),
             (QList<QByteArray>{stxEtx("210" + QByteArray(8, ' ')), stxEtx("210" + QByteArray(8, '!'))}));
    test.exit();
}

// Gives the tests a core application without a GUI, which is enough for the timers' event loop.
QTEST_GUILESS_MAIN(tst_boardtest)
#include "tst_boardtest.moc"
