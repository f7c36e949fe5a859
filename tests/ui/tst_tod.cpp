// The time-of-day clock's window driven offscreen by its control names: the line list and the
// column spinner with their ranges, the time shown and sent every second, the caption while
// minimised, the choice kept for the next opening; from the menu, the window beside the others and
// the run screen taking the board from it a second later while the program keeps answering.
#include "Answers.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "EmptyLibraryFixture.h"
#include "ProgramFixture.h"
#include "run/ManualRunClock.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/MainWindow.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace vornella;
using Names = ui::MainMenu::Names;

namespace {

struct Clock
{
    EmptyLibraryFixture lib;
    core::ScriptedDialogs dialogs;
    board::SerialPorts ports{lib.installation.mainDir()};
    board::Scoreboard board{lib.settings, ports, dialogs};
    run::ManualRunClock clock{QTime(21, 5, 6)};
    QByteArray sent;

    Clock()
    {
        lib.settings.sys_scroll = 1;
        QObject::connect(ports.virtualBoard(), &board::VirtualBoardLink::received,
                         [this](const QByteArray& b) { sent += b; });
    }

    std::unique_ptr<ui::Tod> window()
    {
        auto tod = std::make_unique<ui::Tod>(*lib.session, lib.settings, board, dialogs, &clock);
        if (!tod->start())
            return nullptr;
        tod->clock().timer()->stop(); // the test gives the seconds itself
        tod->show();
        return tod;
    }

    void second(ui::Tod& tod)
    {
        clock.advance(1);
        tod.clock().second();
    }
};

} // namespace

class TestTod : public QObject
{
    Q_OBJECT

private slots:
    void linesColumnAndTheChoiceKept()
    {
        Clock c;
        auto tod = c.window();
        QVERIFY(tod);
        QCOMPARE(tod->windowTitle(), QStringLiteral("Time of Day"));
        QVERIFY(!tod->isModal());
        QVERIFY(!(tod->windowFlags() & Qt::WindowMaximizeButtonHint));
        auto* lines = tod->findChild<QComboBox*>("cmbLane");
        auto* column = tod->findChild<QSpinBox*>("spnColumn");
        auto* time = tod->findChild<QLineEdit*>("txtCurrentTime");
        QVERIFY(lines && column && time);
        QCOMPARE(lines->count(), 9);
        QCOMPARE(lines->itemText(0), QStringLiteral("Scroll"));
        QCOMPARE(lines->itemText(8), QStringLiteral("lane8"));
        QCOMPARE(lines->maxVisibleItems(), 11);
        // The new settings record's scroll line, at its stored column (counted from 0 on the wire).
        QCOMPARE(lines->currentIndex(), 0);
        QCOMPARE(column->value(), 2);
        QCOMPARE(column->maximum(), 32 - 7);
        QVERIFY(column->isVisible() && column->isEnabled());

        c.second(*tod);
        QCOMPARE(time->text(), QStringLiteral(" 9:05:07"));
        QVERIFY(c.sent.contains(QByteArray("\x02"
                                           "201 9:05:07\x03")));

        // A fixed line: its own range, and a column beyond it becomes its top.
        column->setValue(20);
        lines->activated(3);
        lines->setCurrentIndex(3);
        QCOMPARE(column->maximum(), 16 - 7);
        QCOMPARE(column->value(), 9);
        column->setValue(5);
        QCOMPARE(tod->clock().col_id(), 5);
        c.sent.clear();
        c.second(*tod);
        QVERIFY(c.sent.contains(QByteArray("\x02"
                                           "234 9:05:08\x03")));

        // Minimised, the caption is the time.
        tod->showMinimized();
        c.second(*tod);
        QCOMPARE(tod->windowTitle(), QStringLiteral(" 9:05:09"));
        tod->showNormal();
        QCOMPARE(tod->windowTitle(), QStringLiteral("Time of Day"));

        // Closing clears the board and keeps the choice; the next opening comes back to it.
        c.sent.clear();
        tod->close();
        QVERIFY(!c.board.timer_ok());
        QVERIFY(c.sent.contains(QByteArray("\x02"
                                           "230") +
                                QByteArray(16, ' ') + "\x03"));
        tod.reset();
        tod = c.window();
        QCOMPARE(tod->findChild<QComboBox*>("cmbLane")->currentText(), QStringLiteral("lane3"));
        QCOMPARE(tod->findChild<QSpinBox*>("spnColumn")->value(), 5);
        QCOMPARE(tod->findChild<QSpinBox*>("spnColumn")->maximum(), 9);
    }

    // A column typed into the spinner above its range gives the range's top, on the board too; one
    // within it is taken as typed.
    void aColumnTypedAboveTheRangeGivesItsTop_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("column");
        QTest::newRow("12 on a line of 9") << "12" << 9;
        QTest::newRow("99 on a line of 9") << "99" << 9;
        QTest::newRow("7") << "7" << 7;
    }
    void aColumnTypedAboveTheRangeGivesItsTop()
    {
        QFETCH(QString, typed);
        QFETCH(int, column);
        Clock c;
        auto tod = c.window();
        QVERIFY(tod);
        auto* lines = tod->findChild<QComboBox*>("cmbLane");
        lines->setCurrentIndex(3);
        emit lines->activated(3);
        auto* spinner = tod->findChild<QSpinBox*>("spnColumn");
        QCOMPARE(spinner->maximum(), 16 - 7);
        QApplication::setActiveWindow(tod.get());
        spinner->setFocus();
        spinner->selectAll();
        QTest::keyClicks(spinner, typed);
        QTest::keyClick(spinner, Qt::Key_Return);
        QCOMPARE(spinner->value(), column);
        QCOMPARE(tod->clock().col_id(), column);
        c.sent.clear();
        c.second(*tod);
        // Line 3 from the chosen column (counted from 0 on the wire).
        QVERIFY2(c.sent.contains(QByteArray("\x02"
                                            "23") +
                                 QByteArray::number(column - 1) + " 9:05:07\x03"),
                 c.sent.constData());
    }

    // The column spinner on the other boards: hidden but for ZOR, disabled on a numeric ZOR board.
    void columnByBoard_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ZOR") << "ZOR" << false << true << true;
        QTest::newRow("ZOR numeric") << "ZOR" << true << true << false;
        QTest::newRow("DAK") << "DAK" << false << false << false;
        QTest::newRow("COL") << "COL" << false << false << false;
    }
    void columnByBoard()
    {
        QFETCH(QString, make);
        QFETCH(bool, numeric);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        Clock c;
        c.lib.settings.sys_sbmfg = make;
        c.lib.settings.mess_num = numeric;
        c.lib.settings.sys_scroll = make == QLatin1String("ZOR") ? 1 : 0;
        auto tod = c.window();
        QVERIFY(tod);
        auto* column = tod->findChild<QSpinBox*>("spnColumn");
        QCOMPARE(column->isVisible(), shown);
        QCOMPARE(tod->findChild<QLabel*>("lblColumn")->isVisible(), shown);
        QCOMPARE(column->isEnabled(), enabled);
        c.second(*tod);
        QCOMPARE(tod->findChild<QLineEdit*>("txtCurrentTime")->text(),
                 numeric ? QStringLiteral(" 905  07") : QStringLiteral(" 9:05:07"));
    }

    void fromTheMenuBesideOtherWork()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* item = f.menuItem(Names::timeOfDayClock);
        QVERIFY(item->isEnabled());
        item->trigger();
        auto* tod = f.program->mainWindow()->findChild<ui::Tod*>("TOD");
        QVERIFY(tod);
        QTRY_VERIFY(tod->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(f.program->context().scoreboard.timer_ok());
        tod->showMinimized();
        item->trigger(); // a second choice brings the open window forward
        QCOMPARE(f.program->mainWindow()->findChildren<ui::Tod*>().size(), 1);
        QVERIFY(!tod->isMinimized());
        QTRY_VERIFY(!tod->findChild<QLineEdit*>("txtCurrentTime")->text().trimmed().isEmpty());

        // The run screen takes the board over: the clock closes at once, the screen opens a second
        // later, and meanwhile the main window answers.
        QElapsedTimer waited;
        waited.start();
        f.menuItem(Names::runScoreboard)->trigger();
        QVERIFY(!tod->clock().isOpen());
        QVERIFY(!f.program->context().scoreboard.timer_ok());
        QVERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);
        QVERIFY(answers(f.program->mainWindow()));
        f.menuItem(Names::runScoreboard)->trigger(); // chosen again while waiting: still one screen
        QTRY_VERIFY_WITH_TIMEOUT(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr,
                                 3000);
        QVERIFY(waited.elapsed() >= 900);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Tod*>("TOD") == nullptr);
        QTest::qWait(100);
        QCOMPARE(f.program->mainWindow()->findChildren<ui::Runscbd*>().size(), 1);
        auto* run = f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        QVERIFY(f.program->context().scoreboard.timer_ok());
        run->close();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);

        // Without a clock the run screen opens at once.
        f.menuItem(Names::runScoreboard)->trigger();
        QVERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr);
        f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD")->close();
        QVERIFY(f.ends.isEmpty());
    }
};

VORNELLA_UI_TEST_MAIN(TestTod)
#include "tst_tod.moc"
