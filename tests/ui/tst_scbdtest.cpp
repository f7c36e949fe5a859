// The scoreboard test's window driven offscreen by its control names: the words and the preview box
// of each stage against what the virtual board shows, Continue and Exit, the loading step repeated
// on coming back to the window, the COL board's extra panel; from the menu, beside the other
// windows, which answer during the test's waits, and after an open time-of-day clock has let go.
#include "Answers.h"
#include "ProgramFixture.h"
#include "ui/scoreboard/Scbdtest.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/MainWindow.h"
#include "VirtualBoardFixture.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

using namespace vornella;
using Names = ui::MainMenu::Names;
using Stage = run::BoardTest::Stage;

namespace {

QString previewBox(ui::Scbdtest& window)
{
    return window.findChild<QLabel*>("lblPreview")->text();
}

} // namespace

class TestScbdtest : public QObject
{
    Q_OBJECT

private slots:
    void zorLoadContinueStepsExit()
    {
        VirtualBoardFixture f(boardSettings(QStringLiteral("ZOR"), 2, 1, false, 8, 16, 8));
        ui::Scbdtest window(f.s, f.board);
        QCOMPARE(window.windowTitle(), QStringLiteral("ZOR SCORE BOARD TEST"));
        QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(window.start());
        window.show();
        auto* words = window.findChild<QLabel*>("lblTest");
        auto* next = window.findChild<QPushButton*>("cmdContinue");
        QCOMPARE(words->text(), QStringLiteral("LOADING THE TEST"));
        QVERIFY(!next->isEnabled());
        QVERIFY(QFontInfo(window.findChild<QLabel*>("lblPreview")->font()).fixedPitch());
        // The three seconds of loading are a timer: the window answers meanwhile.
        QVERIFY(window.test().loadingTimer()->isActive());
        QVERIFY(answers(&window));
        window.test().finishLoading();
        QCOMPARE(words->text(), QStringLiteral("VERIFY THAT THE SCOREBOARD LOOKS LIKE:\n PRESS CONTINUE"));
        QVERIFY(next->isEnabled());
        // The fixed lines in two halves under the longer scroll line, as the board labels them.
        QCOMPARE(previewBox(window), QStringLiteral(" 0 0 0 1 0 2 0 3\n 1 0     1 1\n 2 0     2 1"));
        QCOMPARE(f.line(0), QStringLiteral(" 0 0 0 1 0 2 0 3"));

        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(words->text(), QStringLiteral("SEQUENCING BOARD THROUGH ALL VALID CHARACTERS"));
        QVERIFY(previewBox(window).isEmpty());
        QVERIFY(!next->isEnabled());
        window.test().step(); // the space
        window.test().step();
        QCOMPARE(previewBox(window), QStringLiteral("!!!!!!!!!!!!!!!!\n!!!!    !!!!\n!!!!    !!!!"));
        QCOMPARE(f.line(0), QString(16, QLatin1Char('!')));
        QCOMPARE(f.line(2), QString(8, QLatin1Char('!')));

        QTest::mouseClick(window.findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.test().stage(), Stage::Closed);
        QVERIFY(!f.board.timer_ok());
        QCOMPARE(f.line(0).trimmed(), QString());
        QCOMPARE(f.line(1).trimmed(), QString());
    }

    void colExtraPanel()
    {
        // Nine lines on a pool of eight lanes: the extra panel is drawn under the lane lines.
        VirtualBoardFixture f(boardSettings(QStringLiteral("COL"), 9, 0, false, 8));
        ui::Scbdtest window(f.s, f.board);
        QCOMPARE(window.windowTitle(), QStringLiteral("COLORADO SCORE BOARD TEST"));
        QVERIFY(window.start());
        window.show();
        QCOMPARE(window.findChild<QLabel*>("lblTest")->text(),
                 QStringLiteral("VERIFY THAT THE SCOREBOARD LOOKS LIKE:\n PRESS CONTINUE"));
        QTest::mouseClick(window.findChild<QPushButton*>("cmdContinue"), Qt::LeftButton);
        window.test().step();
        const QStringList rows = previewBox(window).split(QLatin1Char('\n'));
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), QStringLiteral("0. 00  0:00.00"));
        QCOMPARE(rows.last(), QStringLiteral("0  00     0 00"));
        QCOMPARE(f.line(12), QStringLiteral("0 00   0 00"));
        // The two seconds after a COL step are a timer too.
        QVERIFY(window.test().colTimer()->isActive());
        QVERIFY(answers(&window));
        // Another window taken and the test's window come back to: the board is loaded afresh.
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QCOMPARE(window.test().stage(), Stage::Sequencing);
        window.activateWindow();
        QTRY_COMPARE(window.test().stage(), Stage::Verify);
        QVERIFY(previewBox(window).isEmpty());
        QVERIFY(!window.test().colTimer()->isActive());
        window.close();
        QVERIFY(!window.test().colTimer()->isActive());
        QVERIFY(!f.board.timer_ok());
    }

    void fromTheMenuAfterTheClock()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* item = f.menuItem(Names::testScoreboard);
        QVERIFY(item->isEnabled());
        f.menuItem(Names::timeOfDayClock)->trigger();
        QVERIFY(ui::Tod::current() != nullptr);

        QElapsedTimer waited;
        waited.start();
        item->trigger();
        QVERIFY(ui::Tod::current() == nullptr);
        QVERIFY(answers(f.program->mainWindow()));
        QTRY_VERIFY_WITH_TIMEOUT(f.program->mainWindow()->findChild<ui::Scbdtest*>("scbdtest") != nullptr,
                                 3000);
        QVERIFY(waited.elapsed() >= 900);
        auto* window = f.program->mainWindow()->findChild<ui::Scbdtest*>("scbdtest");
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(window->test().stage(), Stage::Loading);
        // The loading wait runs while the main window answers.
        QVERIFY(answers(f.program->mainWindow()));
        item->trigger(); // a second choice brings the open window forward
        QCOMPARE(f.program->mainWindow()->findChildren<ui::Scbdtest*>().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window->test().stage(), Stage::Verify, 5000);
        QVERIFY(f.program->context().scoreboard.timer_ok());
        // The clock would take the port from under the test: refused, the test keeps the board.
        f.dialogs.asked.clear();
        f.menuItem(Names::timeOfDayClock)->trigger();
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.first().text,
                 QStringLiteral(
                     "The board is in use by the ZOR SCORE BOARD TEST. Exit it first, then open the clock."));
        QVERIFY(ui::Tod::current() == nullptr);
        QVERIFY(f.program->context().scoreboard.timer_ok());
        window->close();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Scbdtest*>("scbdtest") == nullptr);
        QVERIFY(!f.program->context().scoreboard.timer_ok());
        f.menuItem(Names::timeOfDayClock)->trigger(); // the test gone, the clock opens again
        QVERIFY(ui::Tod::current() != nullptr);
        QVERIFY(f.ends.isEmpty());
    }
};

VORNELLA_UI_TEST_MAIN(TestScbdtest)
#include "tst_scbdtest.moc"
