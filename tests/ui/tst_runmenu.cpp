// The desktop program opens the scoreboard setup and the run screen from Download Options, and
// RUN SCOREBOARD goes on from one to the other.
#include "ProgramFixture.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/ScbSetup.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace vornella;
using Names = ui::MainMenu::Names;

class TestRunMenu : public QObject
{
    Q_OBJECT

private slots:
    void setupThenRun()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* setupItem = f.menuItem(Names::setupScoreboard);
        QVERIFY(setupItem->isEnabled());
        setupItem->trigger();
        auto* setup = f.program->mainWindow()->findChild<ui::ScbSetup*>("SCB_SETUP");
        QVERIFY(setup);
        QVERIFY(setup->isVisible());
        setupItem->trigger(); // a second choice brings the open screen forward
        QCOMPARE(f.program->mainWindow()->findChildren<ui::ScbSetup*>().size(), 1);
        // The sample library's first workout, chosen for lane 1.
        setup->setup().setLane(1, setup->setup().workoutNames().value(0));
        setup->findChild<QLineEdit*>("LANE1")->setText(setup->setup().lane(1));
        QTest::mouseClick(setup->findChild<QPushButton*>("cmdRunScoreboard"), Qt::LeftButton);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr);
        auto* run = f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        QTRY_VERIFY(run->isVisible());
        QVERIFY(run->isModal());
        QVERIFY(!run->findChild<QLineEdit*>("TXTWK1")->text().isEmpty());
        QCOMPARE(run->findChild<QLineEdit*>("TXTST1")->text(), QStringLiteral("STOP"));
        QTest::mouseClick(run->findChild<QPushButton*>("cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);

        // From the menu straight to the run screen, on the lanes just built.
        f.menuItem(Names::runScoreboard)->trigger();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr);
        run = f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        QTest::mouseClick(run->findChild<QPushButton*>("btnLANE1"), Qt::LeftButton);
        QCOMPARE(run->findChild<QLineEdit*>("TXTST1")->text(), QStringLiteral("RUN"));
        QTRY_VERIFY_WITH_TIMEOUT(run->engine().countedSeconds() >= 1, 3000);
        run->close();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);

        // Escape leaves the lanes running; the close box ends the screen, releasing the port for
        // the next screen.
        f.menuItem(Names::runScoreboard)->trigger();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr);
        run = f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        QTest::keyClick(run, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(run->isVisible());
        QVERIFY(f.program->context().scoreboard.timer_ok());
        run->close();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);
        QVERIFY(!f.program->context().scoreboard.timer_ok());
        QVERIFY(f.ends.isEmpty());
    }

    // vornella --deck: the run screen and the EZ workout open their deck display as they open, and
    // it goes when they close.
    void deckWithEveryRun()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.program->context().deckWithEveryRun = true;
        f.menuItem(Names::runScoreboard)->trigger();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") != nullptr);
        auto* run = f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        QPointer<ui::DeckDisplay> deck = ui::DeckDisplay::of(run);
        QVERIFY(deck);
        QVERIFY(deck->isVisible());
        run->close();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Runscbd*>("RUNSCBD") == nullptr);
        QVERIFY(!deck);

        f.menuItem(Names::ezWorkout)->trigger();
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::Ezwork*>("RUNSCBD") != nullptr);
        auto* ez = f.program->mainWindow()->findChild<ui::Ezwork*>("RUNSCBD");
        deck = ui::DeckDisplay::of(ez);
        QVERIFY(deck);
        QCOMPARE(deck->cues().lanes(), ez->engine().lane_state.work_lines);
        ez->close();
        QTRY_VERIFY(!deck);
        QVERIFY(f.ends.isEmpty());
    }

    // The set and workout editors share the tables of the screens still open beside them: leaving
    // one leaves the setup screen's library and lane files as they were.
    void setupOutlivesAnEditorClosedBesideIt_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("window");
        QTest::newRow("sets") << QString::fromLatin1(Names::sets) << "set_main";
        QTest::newRow("workouts") << QString::fromLatin1(Names::workouts) << "work_main";
    }

    void setupOutlivesAnEditorClosedBesideIt()
    {
        QFETCH(QString, editor);
        QFETCH(QString, window);
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(Names::setupScoreboard)->trigger();
        QPointer<ui::ScbSetup> setup = f.program->mainWindow()->findChild<ui::ScbSetup*>("SCB_SETUP");
        QVERIFY(setup);
        const QString workout = setup->setup().workoutNames().value(0).trimmed();
        QVERIFY(!workout.isEmpty());

        f.program->menu()->action(editor)->trigger();
        auto* screen = f.program->mainWindow()->findChild<QWidget*>(window);
        QVERIFY(screen && screen->isVisible());
        QVERIFY(screen->close());

        const int askedBefore = int(f.dialogs.asked.size());
        setup->findChild<QLineEdit*>("LANE1")->setText(workout);
        QTest::mouseClick(setup->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        QCOMPARE(int(f.dialogs.asked.size()), askedBefore); // no "does not exist"
        QTRY_VERIFY(setup.isNull());
        QVERIFY(f.ends.isEmpty());
    }
};

VORNELLA_UI_TEST_MAIN(TestRunMenu)
#include "tst_runmenu.moc"
