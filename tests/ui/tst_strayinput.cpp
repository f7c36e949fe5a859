// Stray keys, wheel turns and focus moves against the real screens: a running lane keeps its
// status, repetitions and clock (or shows the one change the coach asked for), the settings record
// keeps its values, and nothing is chosen, checked or written that the coach did not choose.
#include "library/EditingValues.h"
#include "ProgramFixture.h"
#include "run/ManualRunClock.h"
#include "run/ScoreboardSetup.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/ScbSetup.h"
#include "ui/shell/ProgramContext.h"
#include "ui/utilities/SystemScreen.h"

#include <functional>
#include <memory>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace vornella;

namespace {

// Finds a control by type and object name. A missing one ends the whole test program through
// qFatal, so callers use the result without a null check.
template <typename T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// A file that cannot be opened reads as empty, so comparing two readings also notices a file with
// content that appears or vanishes in between.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A turn of the mouse wheel over a control, as the window system delivers it.
void wheel(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // An angle of -120 is one notch towards the user, which would move an ordinary combo box to
    // its next entry.
    QWheelEvent turn(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &turn);
}

// Waits until the window really is active. Focus changes made before that would not reach its
// controls, so callers check the result.
bool activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Fields of the settings record that are read before and after every row and must come out equal.
const QStringList kSettingsFields{"SCOREBDMFG", "NO_LANES",   "NO_LINES", "NO_SCRL_CH",
                                  "NO_FIXD_CH", "NO_S_LINES", "CHK_NUM",  "TIME_PORT"};

} // namespace

// Declared ahead because the steps of a row take the test object itself, and Steps has to be
// complete before it becomes a column type.
class TestStrayInput;
using Steps = std::function<void(TestStrayInput&)>;
// Lets QTest store the function in a data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Steps)

class TestStrayInput : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_f;
    // Time passes on the run screen when seconds() advances this clock, so real delays while
    // windows open do not count. It lives as long as the test object and is not set back between
    // rows.
    run::ManualRunClock m_clock;
    // Built on the session and settings of m_f, so it has to be destroyed before m_f.
    std::unique_ptr<ui::Runscbd> m_run;
    std::unique_ptr<QWidget> m_elsewhere; // another window of the desktop
    // Shared by the editor rows and not renewed by init(), so a row that switches EDIT_SET on has
    // to see it off again.
    library::EditingValues m_values;

    // Valid between init() and cleanup(), while m_f holds a started program.
    ui::ProgramContext& context() { return m_f->program->context(); }

    // Two lanes of MONDAY AEROBIC started and run for five seconds.
    void openRunScreen()
    {
        // The lanes are set, built and closed before the run screen is made. Its constructor
        // receives no lane names, so it depends on what was built here.
        run::ScoreboardSetup setup(context().session, context().settings, context().dialogs);
        setup.open();
        setup.setLane(1, "MONDAY AEROBIC");
        setup.setLane(2, "MONDAY AEROBIC");
        setup.build();
        setup.close(false);
        m_run = std::make_unique<ui::Runscbd>(context().session, context().settings, context().scoreboard,
                                              context().dialogs, &m_clock);
        QVERIFY(m_run->start());
        // The screen's own timer would add calls in real time. Once it is stopped, seconds() alone
        // drives the run.
        m_run->findChild<QTimer*>("TMRCLOCK")->stop();
        // Modal as it is, the screen would keep the other windows from taking their turn.
        m_run->setWindowModality(Qt::NonModal);
        m_run->show();
        QVERIFY(activate(m_run.get()));
        QTest::mouseClick(child<QPushButton>(m_run.get(), "cmdstart"), Qt::LeftButton);
        // Five seconds on the clock make a lane wrongly started again visible: it would show :00
        // instead of :05.
        seconds(5);
    }

    // Goes forward in steps of 0.09 until the engine has counted k more seconds. Five seconds take
    // 56 steps, as 55 make 4.95 and 56 make 5.04. The loop ends through the engine's count, so the
    // run has to be started first.
    void seconds(int k)
    {
        const long long target = m_run->engine().countedSeconds() + k;
        while (m_run->engine().countedSeconds() < target) {
            m_clock.advance(0.09);
            m_run->timerCall();
        }
    }

    // Reads the text on the screen and not the engine, so a display that fell behind would be
    // noticed as well.
    QString shown(const QString& name) { return child<QLineEdit>(m_run.get(), name)->text(); }
    // Returns status, repetitions, clock and stroke in that order; the expected lists in the rows
    // below have to keep it.
    QStringList lane(int n)
    {
        const QString s = QString::number(n);
        return {shown("TXTST" + s), shown("TXTIR" + s), shown("TIME" + s), shown("STROKE" + s)};
    }
    QLineEdit* onBox(int n) { return child<QLineEdit>(m_run.get(), QStringLiteral("TXTON%1").arg(n)); }

    // Makes a second window active and gives its box the focus, so the first window loses both as
    // it does when the user switches windows. The window is kept in a member so that it stays
    // after this method returns.
    void elsewhereTakesItsTurn()
    {
        m_elsewhere = std::make_unique<QWidget>();
        auto* box = new QLineEdit(m_elsewhere.get());
        m_elsewhere->show();
        QVERIFY(activate(m_elsewhere.get()));
        box->setFocus();
    }

private slots:
    // Runs before every row, so each one starts on a new installation. The record is written
    // before start(), which reads the settings.
    void init()
    {
        m_f = std::make_unique<ProgramFixture>();
        m_f->setRecord({{"SCOREBDMFG", "ZOR"}, {"NO_S_LINES", 1}, {"CHK_NUM", true}});
        QVERIFY(m_f->start());
    }

    // Runs after failed rows too, so m_run may be null or still open. The windows go before the
    // program whose session they use.
    void cleanup()
    {
        m_elsewhere.reset();
        if (m_run)
            m_run->close();
        m_run.reset();
        m_f.reset();
    }

    // Each row carries its own steps as a function, along with the lane displays expected
    // afterwards. The steps reach the screens through the test object passed to them.
    void nothingChangesThatWasNotChosen_data()
    {
        QTest::addColumn<bool>("running"); // the run screen is open with two lanes running
        QTest::addColumn<Steps>("steps");
        // Lanes 1 and 2 afterwards (status, repetitions, clock, stroke); empty: as before the steps.
        QTest::addColumn<QStringList>("lane1");
        QTest::addColumn<QStringList>("lane2");

        const QStringList unchanged;
        // A dialog closes on Escape by default; a running workout must not vanish that way.
        QTest::newRow("Escape on the run screen") << true << Steps([](TestStrayInput& t) {
            QTest::keyClick(t.m_run.get(), Qt::Key_Escape);
            QVERIFY(t.m_run->isVisible());
        }) << unchanged << unchanged;
        // Enter in a dialog can press a default button. Here it may apply the typed time to lane
        // 2, which starts again at :00, while lane 1 keeps its five seconds.
        QTest::newRow("Enter in lane 2's ON box presses no lane button")
            << true << Steps([](TestStrayInput& t) {
                   t.onBox(2)->setFocus();
                   t.onBox(2)->selectAll();
                   // The digits are read from the right as seconds and minutes, so 100 becomes
                   // 1:00, padded to five places.
                   QTest::keyClicks(t.onBox(2), "100");
                   QTest::keyClick(t.onBox(2), Qt::Key_Return);
                   QCOMPARE(t.onBox(2)->text(), QString(" 1:00"));
               })
            << unchanged << QStringList{"RUN", " 1/ 1", "  :00", "FREE"}; // its new time, from the start
        // Enter neither ticks the box nor presses a button elsewhere on the screen.
        QTest::newRow("Enter on the STOP AFTER SET box") << true << Steps([](TestStrayInput& t) {
            auto* box = child<QCheckBox>(t.m_run.get(), "CHKSTOP");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(!box->isChecked());
        }) << unchanged << unchanged;
        // Enter applies the time and moves the focus on, and that move is itself a leave of the
        // box. The time must not be applied a second time by it.
        QTest::newRow("Enter in the ON box applies the time once and moves on")
            << true << Steps([](TestStrayInput& t) {
                   t.onBox(1)->setFocus();
                   t.onBox(1)->selectAll();
                   QTest::keyClicks(t.onBox(1), "730");
                   QTest::keyClick(t.onBox(1), Qt::Key_Return);
                   QVERIFY(!t.onBox(1)->hasFocus());
                   // Three seconds tell one application from two: lane 1 must show :03, whereas a
                   // second one on the later focus change would put it back to :00. Lane 2 runs on
                   // to 5 + 3 = 8 seconds.
                   t.seconds(3);
                   // A click elsewhere afterwards is no second leave.
                   child<QCheckBox>(t.m_run.get(), "CHKSTOP")->setFocus(Qt::MouseFocusReason);
               })
            << QStringList{"RUN", " 1/ 1", "  :03", "FREE"} << QStringList{"RUN", " 1/ 1", "  :08", "FREE"};
        // Switching windows takes the focus from the box without the coach leaving it, so the time
        // in it must not be applied. On return the focus is back in the same box.
        QTest::newRow("the ON box while another window takes its turn")
            << true << Steps([](TestStrayInput& t) {
                   t.onBox(1)->setFocus();
                   t.elsewhereTakesItsTurn();
                   QVERIFY(activate(t.m_run.get()));
                   QVERIFY(t.onBox(1)->hasFocus());
               })
            << unchanged << unchanged;
        // A popup menu also takes the focus for a moment, and that must not count as leaving the
        // box either.
        QTest::newRow("the ON box's context menu") << true << Steps([](TestStrayInput& t) {
            t.onBox(1)->setFocus();
            QMenu menu(t.onBox(1));
            menu.addAction("Copy");
            menu.popup(t.onBox(1)->mapToGlobal(QPoint(2, 2)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        }) << unchanged << unchanged;
        QTest::newRow("a wheel turn over a running lane's set list")
            << true << Steps([](TestStrayInput& t) { wheel(child<QComboBox>(t.m_run.get(), "CMBSET1")); })
            << unchanged << unchanged;
        // Down opens the list instead of stepping to the next set. Once it is closed again, the
        // remaining keys must not move the choice; the E could otherwise jump to EASY 200.
        QTest::newRow("arrow keys, a letter and Enter on a closed set list")
            << true << Steps([](TestStrayInput& t) {
                   auto* list = child<QComboBox>(t.m_run.get(), "CMBSET1");
                   list->setFocus();
                   QTest::keyClick(list, Qt::Key_Down); // opens the list to choose from
                   QVERIFY(list->view()->isVisible());
                   list->hidePopup();
                   for (Qt::Key key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_E, Qt::Key_Return})
                       QTest::keyClick(list, key);
                   QCOMPARE(list->currentIndex(), 0);
               })
            << unchanged << unchanged;
        // Walks lane 2 through its last set to DONE, leaves its ON box once without typing and
        // once with a new time.
        QTest::newRow("a finished lane's ON box left untouched, then given a time")
            << true << Steps([](TestStrayInput& t) {
                   auto* sets = child<QComboBox>(t.m_run.get(), "CMBSET2");
                   // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the
                   // user, so the signal is emitted by hand.
                   sets->setCurrentIndex(sets->count() - 1);
                   emit sets->activated(sets->count() - 1); // the last set, EASY 200
                   QTest::mouseClick(child<QPushButton>(t.m_run.get(), "btnLANE2"), Qt::LeftButton);
                   // Lane 1 runs on meanwhile: 5 + 241 = 246 seconds, the 4:06 expected of it
                   // below.
                   t.seconds(241);
                   QCOMPARE(t.shown("TXTST2"), QString("DONE"));
                   // Remembered to show that neither leave of the box asks a question.
                   const qsizetype asked = t.m_f->dialogs.asked.size();
                   // Entering and leaving the box without typing must not wake the finished lane.
                   t.onBox(2)->setFocus();
                   child<QCheckBox>(t.m_run.get(), "CHKSTOP")->setFocus(Qt::MouseFocusReason);
                   QCOMPARE(t.shown("TXTST2"), QString("DONE"));
                   t.onBox(2)->setFocus();
                   t.onBox(2)->selectAll();
                   // 500 is taken as 5:00 and makes the lane ready again: back at repetition 1,
                   // stopped, with its clock at :00 until it is started.
                   QTest::keyClicks(t.onBox(2), "500");
                   child<QCheckBox>(t.m_run.get(), "CHKSTOP")->setFocus(Qt::MouseFocusReason);
                   QCOMPARE(t.m_f->dialogs.asked.size(), asked);
                   QCOMPARE(t.shown("TXTST2"), QString("STOP"));
                   QCOMPARE(t.onBox(2)->text(), QString(" 5:00"));
                   QCOMPARE(t.shown("TXTIR2"), QString(" 1/ 1"));
               })
            << QStringList{"RUN", " 1/ 1", " 4:06", "FREE"} << QStringList{"STOP", " 1/ 1", "  :00", "BACK"};
        // Opens the settings over a running workout. Both the record and the lanes have to come
        // through unchanged.
        QTest::newRow("a wheel turn over the settings' board make") << true << Steps([](TestStrayInput& t) {
            t.m_f->program->openSystemScreen();
            ui::SystemScreen* screen = t.m_f->program->systemScreen();
            QVERIFY(activate(screen));
            auto* make = child<QComboBox>(screen, "LSTSBMFG");
            wheel(make);
            make->setFocus();
            // On a closed list a letter would normally jump to an entry that begins with it.
            QTest::keyClick(make, Qt::Key_D);
            // Leaves the chooser as Tab does, so anything done on leaving happens before the
            // comparison.
            child<QPushButton>(screen, "CMDEXIT")->setFocus(Qt::TabFocusReason);
            QCOMPARE(make->currentText(), QString("ZOR"));
            QVERIFY(activate(t.m_run.get()));
        }) << unchanged << unchanged;
        // The chosen device concerns PORTS.INI besides the record, so that file is compared byte
        // for byte.
        QTest::newRow("a wheel turn and Down over the settings' device chooser")
            << true << Steps([](TestStrayInput& t) {
                   const QString ports = t.context().settings.main_dir + "PORTS.INI";
                   const QByteArray before = fileBytes(ports);
                   t.m_f->program->openSystemScreen();
                   ui::SystemScreen* screen = t.m_f->program->systemScreen();
                   QVERIFY(activate(screen));
                   auto* device = child<QComboBox>(screen, "cmbDevice");
                   const QString shown = device->currentText();
                   device->setFocus();
                   wheel(device);
                   // Keys go to whichever part of the chooser holds the focus, which may be its
                   // line edit, as they would from the keyboard.
                   QTest::keyClick(device->focusWidget() ? device->focusWidget() : device, Qt::Key_Down);
                   device->hidePopup();
                   // The line still takes a typed path, as typed.
                   QTest::keyClick(device->lineEdit(), Qt::Key_End);
                   // The x stays small because a device path is exempt from capitals. Backspace
                   // then restores the old text, so leaving the box brings no new value.
                   QTest::keyClick(device->lineEdit(), Qt::Key_X);
                   QCOMPARE(device->currentText(), shown + "x");
                   QTest::keyClick(device->lineEdit(), Qt::Key_Backspace);
                   child<QPushButton>(screen, "CMDEXIT")->setFocus(Qt::TabFocusReason);
                   QCOMPARE(device->currentText(), shown);
                   QCOMPARE(fileBytes(ports), before);
                   QVERIFY(activate(t.m_run.get()));
               })
            << unchanged << unchanged;
        // Works on the setup screen without a run, so the lane columns are not looked at.
        QTest::newRow("a wheel turn over the setup's workout list, and a window switch from a lane box")
            << false << Steps([](TestStrayInput& t) {
                   ui::ScbSetup setup(t.context().session, t.context().settings, t.context().dialogs);
                   setup.start();
                   setup.show();
                   QVERIFY(activate(&setup));
                   auto* lane1 = child<QLineEdit>(&setup, "LANE1");
                   lane1->setFocus();
                   wheel(child<QComboBox>(&setup, "IWORK"));
                   QVERIFY(lane1->text().isEmpty());
                   // MONDAY is just the beginning of MONDAY AEROBIC. Checking it on a mere window
                   // switch would interrupt the coach with a message about an unfinished name.
                   QTest::keyClicks(lane1, "MONDAY");
                   t.elsewhereTakesItsTurn(); // to look the name up
                   QVERIFY(t.m_f->dialogs.asked.isEmpty());
                   QCOMPARE(lane1->text(), QString("MONDAY"));
                   setup.close();
               })
            << unchanged << unchanged;
        // While a set is being edited, opening the chooser or turning the wheel must not pick
        // another category or raise a question.
        QTest::newRow("Down on the set editor's category chooser while editing")
            << false << Steps([](TestStrayInput& t) {
                   ui::SetMain editor(t.context().session, t.m_values, t.context().dialogs,
                                      t.context().settings.main_dir);
                   editor.show();
                   editor.start();
                   QVERIFY(activate(&editor));
                   child<QPushButton>(&editor, "btnEDITSET")->click();
                   QVERIFY(t.m_values.EDIT_SET);
                   auto* category = child<QComboBox>(&editor, "cmbCATEGORY");
                   const QString before = category->currentText();
                   category->setFocus();
                   QTest::keyClick(category, Qt::Key_Down);
                   category->hidePopup();
                   wheel(category);
                   QCOMPARE(category->currentText(), before);
                   QVERIFY(t.m_f->dialogs.asked.isEmpty()); // no whole-category question
                   // Finishing the edit has to clear EDIT_SET and must not bring in a category the
                   // coach did not choose.
                   child<QPushButton>(&editor, "btnDONEEDIT")->click();
                   QVERIFY(!t.m_values.EDIT_SET);
                   QCOMPARE(category->currentText(), before);
               })
            << unchanged << unchanged;
        // The click goes to the spin box, yet the focus has to end in the AM/PM box, with 730
        // turned into 7:30.
        QTest::newRow("the workout editor's start box left with the mouse")
            << false << Steps([](TestStrayInput& t) {
                   ui::WorkMain editor(t.context().session, t.m_values, t.context().dialogs,
                                       t.context().settings.main_dir);
                   editor.show();
                   editor.start();
                   QVERIFY(activate(&editor));
                   child<QPushButton>(&editor, "btnPRINTWORK")->click();
                   auto* start = child<QLineEdit>(&editor, "txtSTIME");
                   start->setFocus();
                   QTest::keyClicks(start, "730");
                   child<QSpinBox>(&editor, "spnBETWN")->setFocus(Qt::MouseFocusReason);
                   // Polled, as the focus may move on after the click's own change has been
                   // handled.
                   QTRY_VERIFY(child<QComboBox>(&editor, "cmbAMPM")->hasFocus());
                   QCOMPARE(start->text(), QString(" 7:30"));
               })
            << unchanged << unchanged;
    }

    // Reads the settings record, opens the run screen if the row wants it, notes both lanes, runs
    // the steps and compares.
    void nothingChangesThatWasNotChosen()
    {
        QFETCH(bool, running);
        QFETCH(Steps, steps);
        QFETCH(QStringList, lane1);
        QFETCH(QStringList, lane2);
        // Read before the run screen opens, so a change made by opening it would be found as well.
        QMap<QString, QVariant> record;
        for (const QString& field : kSettingsFields)
            record[field] = m_f->recordValue(field);
        if (running)
            openRunScreen();
        // Taken after openRunScreen(), so unchanged means the display at five seconds.
        const QStringList before = running ? lane(1) : QStringList();
        const QStringList before2 = running ? lane(2) : QStringList();

        steps(*this);
        // A failed check inside the steps leaves the lambda but not this method, so the row is
        // ended here before follow-on failures hide the first.
        if (QTest::currentTestFailed())
            return;

        if (running) {
            // An empty list from the row stands for the display noted before the steps.
            QCOMPARE(lane(1), lane1.isEmpty() ? before : lane1);
            QCOMPARE(lane(2), lane2.isEmpty() ? before2 : lane2);
            QVERIFY(m_run->isVisible());
        }
        // Compared for rows without a run too, since the setup screen and the editors must leave
        // the settings alone as well.
        for (const QString& field : kSettingsFields)
            QCOMPARE(m_f->recordValue(field), record.value(field));
    }
};

VORNELLA_UI_TEST_MAIN(TestStrayInput)
#include "tst_strayinput.moc"
