// The EZ workout screen driven offscreen by its control names, on the virtual board with a manual
// clock: a library set chosen from the lists runs to WORK OUT DONE, a typed interval counts up and
// ends with its repetitions, START ALL passes a paused lane by, clearing blanks the lane's board
// line, values that do not fit load nothing, and the setup's lane files and the library are left
// as they were. From the menu: the screen is not modal, comes forward when chosen again, and keeps
// the run screen and the setup out while it holds the lanes.
#include "BoxText.h"
#include "IntervalRowFixture.h"
#include "ProgramFixture.h"
#include "run/ManualRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/ScbSetup.h"
#include "ui/shell/MainWindow.h"
#include "VirtualBoardFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vornella;
using run::LaneStatus;
using Answer = core::Dialogs::Answer;
using Names = ui::MainMenu::Names;

namespace {

// Searches all levels below the screen. A wrong name ends the test program instead of returning
// null, so results are used unchecked.
template <typename T> T* child(QWidget& screen, const QString& name)
{
    T* w = screen.findChild<T*>(name);
    if (w == nullptr)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Reads line edits only and returns the text with its padding. That is why some checks expect
// leading spaces and others trim first.
QString text(QWidget& screen, const QString& name)
{
    return child<QLineEdit>(screen, name)->text();
}

// A file that cannot be opened gives the word "missing", which no 32-byte SHA-256 digest can
// equal. A file that appears or disappears between two calls therefore counts as changed, and one
// absent both times as unchanged.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A choice from the list's open popup, as a click on its entry makes it.
void choose(QComboBox* list, const QString& entry)
{
    // setCurrentIndex() alone does not emit activated(), the signal QComboBox keeps for a user's
    // choice, so it is emitted by hand. The entry must match in full and in case. When it is not
    // found the check leaves only this function, and the calling test goes on with the failure
    // recorded.
    const int at = list->findText(entry);
    QVERIFY2(at >= 0, qPrintable(entry));
    list->setCurrentIndex(at);
    emit list->activated(at);
}

// Types into a box and leaves it for another control of the window.
void typeAndLeave(QLineEdit* box, const QString& typed, QWidget* next)
{
    // Selecting everything first makes the typed text replace the old. Moving the focus on is what
    // makes the box take its value, and that works only in an active window, so open() must have
    // succeeded before.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    next->setFocus();
}

// The screen on a four-lane ZOR board whose library holds, beside the sample sets, a set that
// starts with a PAUSE row.
struct Ez
{
    // The member order matters at destruction: the screen is declared last and so goes first,
    // while the board, the dialogs, the session and the clock it was given still exist.
    VirtualBoardFixture f{boardSettings(QStringLiteral("ZOR"), 4)};
    run::ManualRunClock clock;
    std::unique_ptr<ui::Ezwork> screen;

    Ez()
    {
        store::Table& set = f.session->GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        for (const IntervalRowFixture& row : {IntervalRowFixture{1, 1, 0, QStringLiteral("PAUSE"), 0},
                                              IntervalRowFixture{1, 2, 50, QStringLiteral("FLY"), 45}})
            set.appendRecord(
                QList<QPair<QString, QVariant>>{{QStringLiteral("CATEGORY"), QStringLiteral("MISC")},
                                                {QStringLiteral("NAME"), QStringLiteral("WAIT")}} +
                row.values());
        // A set done in ten seconds.
        for (const IntervalRowFixture& row : {IntervalRowFixture{1, 1, 25, QStringLiteral("FREE"), 5},
                                              IntervalRowFixture{1, 1, 25, QStringLiteral("BACK"), 5}})
            set.appendRecord(
                QList<QPair<QString, QVariant>>{{QStringLiteral("CATEGORY"), QStringLiteral("MISC")},
                                                {QStringLiteral("NAME"), QStringLiteral("QUICK")}} +
                row.values());
        f.session->closeAll();
    }

    // Returns false both when start() refuses and when the window does not become active in time.
    // Tests that type or move the focus rely on the second part.
    bool open()
    {
        screen = std::make_unique<ui::Ezwork>(*f.session, f.s, f.board, f.dialogs, &clock);
        if (!screen->start())
            return false;
        // The test moves the clock itself.
        child<QTimer>(*screen, QStringLiteral("TMRCLOCK"))->stop();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }

    // Opened with lane 1 on WAIT, which starts with a PAUSE row, and lane 2 on another set.
    bool openWithAPause(const QString& category, const QString& set)
    {
        if (!open())
            return false;
        chooseSet(1, QStringLiteral("MISC"), QStringLiteral("WAIT"));
        chooseSet(2, category, set);
        return true;
    }

    // Moves the manual clock in steps of 0.09 s and lets the engine tick after each, until the
    // engine has counted k more seconds. A step is far below a second, so no tick jumps over one:
    // about twelve steps make a second (12 x 0.09 = 1.08). The engine's count ends the loop, not
    // the clock, so the screen must have been started.
    void seconds(long long k)
    {
        const long long target = screen->engine().countedSeconds() + k;
        while (screen->engine().countedSeconds() < target) {
            clock.advance(0.09);
            screen->engine().UP_CLK();
        }
    }
    // Looks at the lane before each second, so a lane already in the wanted state costs no time.
    // The limit is the greatest number of seconds to spend, and the result tells whether the state
    // was reached within it.
    bool runUntil(int lane, LaneStatus status, int limit)
    {
        for (int i = 0; i < limit && screen->engine().lane_state.LN_STATUS[lane] != status; ++i)
            seconds(1);
        return screen->engine().lane_state.LN_STATUS[lane] == status;
    }

    // The category has to come first, because the set list is disabled until one is chosen.
    void chooseSet(int lane, const QString& category, const QString& set)
    {
        const QString n = QString::number(lane);
        choose(child<QComboBox>(*screen, QStringLiteral("CMBCAT") + n), category);
        choose(child<QComboBox>(*screen, QStringLiteral("CMBSET") + n), set);
    }

    // Repetitions, distance and stroke typed in, then the ON box left.
    void typeInterval(int lane, const QString& reps, const QString& dist, const QString& stroke,
                      const QString& on)
    {
        // The order counts: leaving the ON box is what loads the lane and asks about the count
        // direction, so the other three values must be in place by then. An answer has to be
        // queued before the call. The start button serves only as a place to put the focus and is
        // not pressed.
        const QString n = QString::number(lane);
        auto* button = child<QWidget>(*screen, QStringLiteral("cmdstart"));
        typeAndLeave(child<QLineEdit>(*screen, QStringLiteral("TXTIR") + n), reps, button);
        typeAndLeave(child<QLineEdit>(*screen, QStringLiteral("DIST") + n), dist, button);
        typeAndLeave(child<QLineEdit>(*screen, QStringLiteral("STROKE") + n), stroke, button);
        // Enter in the ON box moves on, leaving it.
        auto* onBox = child<QLineEdit>(*screen, QStringLiteral("TXTON") + n);
        onBox->setFocus();
        onBox->selectAll();
        QTest::keyClicks(onBox, on);
        QTest::keyClick(onBox, Qt::Key_Return);
    }

    // The right button on a lane's button asks to clear that lane, so the caller queues the answer
    // first.
    void rightClick(int lane)
    {
        QTest::mouseClick(child<QPushButton>(*screen, QStringLiteral("btnLANE%1").arg(lane)),
                          Qt::RightButton);
    }

    void click(const QString& button)
    {
        QTest::mouseClick(child<QPushButton>(*screen, button), Qt::LeftButton);
    }
    QString status(int lane) { return text(*screen, QStringLiteral("TXTST%1").arg(lane)); }
};

} // namespace

class tst_ezwork : public QObject
{
    Q_OBJECT

private slots:
    void librarySetRunsToDoneAndTouchesNoLibraryOrLaneFile();
    void typedIntervalCountsUpAndEndsWithItsRepetitions();
    void aLineOfNotationLoadsTheLaneItNames();
    void startAllLeavesAPausedLaneAlone();
    void startAllFollowsTheLanes();
    void clocksOfAnHourShowWhole();
    void clearingALaneBlanksItsBoardLine();
    void holdBlanksTheLineAndReleaseRestartsTheSet();
    void aValueThatDoesNotFitLoadsNothing_data();
    void aValueThatDoesNotFitLoadsNothing();
    void closingWhileLanesRunReleasesTheBoard();
    void aPortThatDoesNotOpenEndsTheScreen();
    void aSetDeletedSinceTheListWasBuiltLoadsNothing();
    void fromTheMenuBesideTheOtherLaneScreens();
    void exitWithLanesRunningAsksFirst_data();
    void exitWithLanesRunningAsksFirst();
    void aCategoryChosenOnARunningLaneKeepsItsSet();
    void aNewTimeOnAFinishedSetIsTaken();
    void anIntervalChosenOnAFinishedLaneWaitsForItsButton();
    void typeIntervalOffersTheFirstFreeLane();
    void aRightClickOnAnEmptyLaneAsksNothing();
};

// Takes digests of the library and lane files, runs a set from the lists to its end, and takes the
// digests again once everything is closed.
void tst_ezwork::librarySetRunsToDoneAndTouchesNoLibraryOrLaneFile()
{
    Ez ez;
    const QDir data(ez.f.installation.dataDir());
    // The setup's lane files as a run would find them.
    for (int n = 1; n <= 10; ++n) {
        // All ten files are made although the board has four lanes, so a write to any of them
        // would be noticed. Each gets a row named SETUP, content the screen has no reason to
        // produce.
        const QString path = data.filePath(QStringLiteral("WORK%1.DBF").arg(n));
        store::Table::create(path, store::Schema::workxxTable());
        auto t = store::Table::open(path, store::Table::Access::Exclusive);
        t->appendRecord(
            {{QStringLiteral("NAME"), QStringLiteral("SETUP")}, {QStringLiteral("INT_REP"), 3.0}});
    }
    // The index is compared along with its table, so a change to the index alone shows too.
    QStringList files{QStringLiteral("SET.DBF"), QStringLiteral("SET.CDX"), QStringLiteral("WORKOUT.DBF")};
    for (int n = 1; n <= 10; ++n)
        files << QStringLiteral("WORK%1.DBF").arg(n);
    // Taken after the fixture has added its WAIT set and closed the tables, so that addition is
    // not mistaken for a change made by the screen.
    QMap<QString, QByteArray> before;
    for (const QString& name : files)
        before[name] = digest(data.filePath(name));

    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    QCOMPARE(screen.objectName(), QStringLiteral("RUNSCBD"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("EZ WORKOUT"));
    QVERIFY(!screen.isModal());
    // The board is set up for four lanes, so row 4 is the last to show. The controls of lane 5
    // still exist but stay hidden and have no tooltip.
    QVERIFY(child<QWidget>(screen, QStringLiteral("rowLANE4"))->isVisible());
    QVERIFY(!child<QWidget>(screen, QStringLiteral("rowLANE5"))->isVisible());
    // Nothing is loaded: only the lists and the boxes of a typed interval work.
    auto* button = child<QPushButton>(screen, QStringLiteral("btnLANE2"));
    for (const char* name : {"btnLANE2", "TXTST2", "TIME2", "CHKHOLD2", "CMBSET2", "CMBINT2", "TXTIS2"})
        QVERIFY2(!child<QWidget>(screen, QString::fromLatin1(name))->isEnabled(), name);
    for (const char* name : {"CMBCAT2", "DIST2", "STROKE2", "TXTON2", "TXTIR2"})
        QVERIFY2(child<QWidget>(screen, QString::fromLatin1(name))->isEnabled(), name);
    QCOMPARE(child<QWidget>(screen, QStringLiteral("CMBCAT5"))->toolTip(), QString());
    QCOMPARE(child<QWidget>(screen, QStringLiteral("CMBCAT2"))->toolTip(),
             QStringLiteral("SELECT A CATEGORY"));
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBCAT2"))->currentIndex(), -1);

    // A wheel turn over the closed category list chooses nothing.
    auto* categories = child<QComboBox>(screen, QStringLiteral("CMBCAT2"));
    // An angle of -120 is one notch downwards, which would move a plain QComboBox to its next
    // entry. It must stay at -1, or a lane would get a category by scrolling.
    QWheelEvent wheel(QPointF(5, 5), categories->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(categories, &wheel);
    QCOMPARE(categories->currentIndex(), -1);
    // An arrow key opens the list rather than choose from it.
    categories->setFocus();
    QTest::keyClick(categories, Qt::Key_Down);
    // Closes the list that the key opened, so that the next check sees the box with nothing
    // chosen.
    categories->hidePopup();
    QCOMPARE(categories->currentIndex(), -1);
    QVERIFY(!child<QWidget>(screen, QStringLiteral("CMBSET2"))->isEnabled());

    choose(categories, QStringLiteral("WARM UP"));
    auto* sets = child<QComboBox>(screen, QStringLiteral("CMBSET2"));
    QVERIFY(sets->isEnabled());
    QCOMPARE(sets->count(), 2);
    choose(sets, QStringLiteral("SWIM KICK PULL"));
    // Index 0 holds the category and index 1 the set name of the lane.
    QCOMPARE(screen.workout().LN_SET(2, 0), QStringLiteral("WARM UP"));
    QCOMPARE(screen.workout().LN_SET(2, 1), QStringLiteral("SWIM KICK PULL"));
    QVERIFY(button->isEnabled());
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBINT2"))->count(), 3);
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("STOP"));
    QCOMPARE(text(screen, QStringLiteral("DIST2")), QStringLiteral("200"));
    // The line is 16 characters wide: three for the repetitions " 1X", four for the distance "
    // 200", four for the stroke "FREE" and five for the time " 4:00". Shorter values are padded,
    // so FLY takes a trailing space. A stopped lane shows the interval's full time.
    QCOMPARE(ez.f.line(2), QStringLiteral(" 1X 200FREE 4:00"));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("RUN"));
    // Three counted seconds turn the time on the board from 4:00 into :03. The lane's TIME box
    // shows the same, padded, hence the trim.
    ez.seconds(3);
    QCOMPARE(ez.f.line(2), QStringLiteral(" 1X 200FREE  :03"));
    QCOMPARE(text(screen, QStringLiteral("TIME2")).trimmed(), QStringLiteral(":03"));
    // The second interval picked from the list starts it, the lane running on.
    choose(child<QComboBox>(screen, QStringLiteral("CMBINT2")), QStringLiteral("2"));
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBINT2"))->currentText(), QStringLiteral("2"));
    // At most 1200 counted seconds are allowed for the rest of the set. They pass without real
    // waiting, since the clock is moved by hand.
    QVERIFY(ez.runUntil(2, LaneStatus::DONE, 1200));
    QCOMPARE(ez.f.line(2), QStringLiteral(" WORK OUT DONE  "));
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("DONE"));

    QVERIFY(ez.f.ports.virtualBoard()->isOpen());
    // The exit button hides the window, closes the port and blanks the lane's line, all before the
    // screen object is destroyed.
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("cmdexit")), Qt::LeftButton);
    QVERIFY(!screen.isVisible());
    QVERIFY(!ez.f.ports.virtualBoard()->isOpen());
    QCOMPARE(ez.f.line(2).trimmed(), QString());
    // The screen and then the session let go of their tables before the files are read again, so
    // that the digests are of closed files.
    ez.screen.reset();
    ez.f.session->closeAll();
    for (const QString& name : files)
        QVERIFY2(digest(data.filePath(name)) == before[name], qPrintable(name));
}

void tst_ezwork::typedIntervalCountsUpAndEndsWithItsRepetitions()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    // Queued before the typing, because the question comes while typeInterval() is still running.
    ez.f.dialogs.answers.enqueue(Answer::Yes);
    // The values are typed carelessly on purpose: "free" must come out in capitals, and "130"
    // without a colon must be read as 1:30.
    ez.typeInterval(1, QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("free"),
                    QStringLiteral("130"));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QCOMPARE(ez.f.dialogs.asked.first().text, QStringLiteral("DO YOU WANT TO COUNT UP?"));
    QCOMPARE(ez.f.dialogs.asked.first().title, QStringLiteral("SET COUNT DIRECTION"));
    QCOMPARE(text(screen, QStringLiteral("STROKE1")), QStringLiteral("FREE"));
    QCOMPARE(text(screen, QStringLiteral("TXTON1")), QStringLiteral(" 1:30"));
    // The first number is the repetitions left, the second the total. It falls to " 1/ 2" once the
    // first repetition is over.
    QCOMPARE(text(screen, QStringLiteral("TXTIR1")), QStringLiteral(" 2/ 2"));
    store::Table* lane = screen.workout().laneTable(1);
    // Fields are read from the current record, so the table is moved to the first one before each
    // look.
    lane->goTop();
    // 1:30 is kept in seconds: 60 + 30 = 90. The Yes to counting up is kept as U, and the No
    // further down as D.
    QCOMPARE(lane->number(QStringLiteral("TIME")), 90.0);
    QCOMPARE(lane->text(QStringLiteral("COUNT")), QStringLiteral("U"));
    // A typed interval has no set: its set list, interval list and set passes stay off.
    QVERIFY(child<QWidget>(screen, QStringLiteral("btnLANE1"))->isEnabled());
    QVERIFY(!child<QWidget>(screen, QStringLiteral("CMBINT1"))->isEnabled());
    QVERIFY(!child<QWidget>(screen, QStringLiteral("TXTIS1"))->isEnabled());

    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE1")), Qt::LeftButton);
    ez.seconds(5);
    QCOMPARE(ez.f.line(1), QStringLiteral(" 2X 100FREE  :05"));
    // 5 + 90 = 95 seconds into the run: the first repetition ended at 90, so the lane is in its
    // second.
    ez.seconds(90);
    QCOMPARE(text(screen, QStringLiteral("TXTIR1")), QStringLiteral(" 1/ 2"));
    QVERIFY(ez.runUntil(1, LaneStatus::DONE, 100));
    // Two repetitions of 90 seconds make 180, and one second more is allowed for the change to
    // DONE. The limit of 100 above covers the 85 seconds that were left.
    QVERIFY(ez.screen->engine().countedSeconds() <= 181);
    QCOMPARE(ez.f.line(1), QStringLiteral(" WORK OUT DONE  "));
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("DONE"));
    // Nothing more goes to the board for the finished lane.
    ez.f.takeFrames();
    ez.seconds(10);
    QVERIFY(ez.f.takeFrames().isEmpty());

    // The ON box left as it was asks again and loads the lane anew from its first record.
    ez.f.dialogs.answers.enqueue(Answer::No);
    auto* on = child<QLineEdit>(screen, QStringLiteral("TXTON1"));
    // Giving the box the focus and taking it away is enough. Nothing is typed, which shows that
    // leaving the box loads the lane even when its text has not changed.
    on->setFocus();
    child<QWidget>(screen, QStringLiteral("cmdstart"))->setFocus();
    QCOMPARE(ez.f.dialogs.asked.size(), 2);
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("STOP"));
    QCOMPARE(text(screen, QStringLiteral("TXTIR1")), QStringLiteral(" 2/ 2"));
    // Stopped again, the line shows the full 1:30 instead of WORK OUT DONE.
    QCOMPARE(ez.f.line(1), QStringLiteral(" 2X 100FREE 1:30"));
    lane->goTop();
    QCOMPARE(lane->text(QStringLiteral("COUNT")), QStringLiteral("D"));
}

// Types first a line that cannot be read and then a good one for a lane that is already running,
// to show that the first changes nothing and the second replaces the whole set.
void tst_ezwork::aLineOfNotationLoadsTheLaneItNames()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(3, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE3")), Qt::LeftButton);
    ez.seconds(2);
    // Taken with the lane loaded and running. No time is counted between this and the comparisons,
    // so any difference would come from the typed line.
    const QByteArray before = digest(screen.workout().laneTable(3)->path());

    auto* popup = child<QWidget>(screen, QStringLiteral("fraTYPE"));
    QVERIFY(!popup->isVisible());
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("cmdTYPE")), Qt::LeftButton);
    QVERIFY(popup->isVisible());
    auto* lanes = child<QComboBox>(*popup, QStringLiteral("cmbTYPELANE"));
    // One entry for each of the board's four lanes.
    QCOMPARE(lanes->count(), 4);
    auto* type = child<QLineEdit>(*popup, QStringLiteral("txtTYPE"));
    auto* error = child<QLabel>(*popup, QStringLiteral("lblTYPEERROR"));
    QVERIFY(!type->toolTip().isEmpty());
    QVERIFY(type->hasFocus());

    // A line that cannot be read says where, keeps what was typed and loads nothing.
    choose(lanes, QStringLiteral("LANE 3"));
    type->setFocus();
    // The last character is the letter O and not a zero, which is what makes the time unreadable.
    QTest::keyClicks(type, QStringLiteral("8 x 50 FREE @ 1:3O"));
    QTest::keyClick(type, Qt::Key_Return);
    QVERIFY(popup->isVisible());
    QVERIFY(error->isVisible());
    QVERIFY2(error->text().startsWith(QStringLiteral("column ")), qPrintable(error->text()));
    QCOMPARE(type->text(), QStringLiteral("8 x 50 FREE @ 1:3O"));
    QCOMPARE(digest(screen.workout().laneTable(3)->path()), before);
    // The lane is still running: the refused line did not even stop it.
    QCOMPARE(text(screen, QStringLiteral("TXTST3")), QStringLiteral("RUN"));
    QVERIFY(ez.f.dialogs.asked.isEmpty());
    // Escape leaves it all as it was.
    QTest::keyClick(type, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(digest(screen.workout().laneTable(3)->path()), before);

    // Mended, it replaces the running set: stopped at its start, counting up, no question asked.
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("cmdTYPE")), Qt::LeftButton);
    QCOMPARE(lanes->currentText(), QStringLiteral("LANE 3"));
    QVERIFY(!error->isVisible());
    // Typed without clearing the box first, so it is read correctly only if the refused text is
    // gone or selected when the popup opens again.
    QTest::keyClicks(type, QStringLiteral("8x50 fly@:45"));
    QTest::keyClick(type, Qt::Key_Return);
    QVERIFY(ez.f.dialogs.asked.isEmpty());
    QVERIFY(!popup->isVisible());
    QCOMPARE(type->text(), QString());
    QCOMPARE(text(screen, QStringLiteral("TXTST3")), QStringLiteral("STOP"));
    QCOMPARE(text(screen, QStringLiteral("DIST3")), QStringLiteral("50"));
    QCOMPARE(text(screen, QStringLiteral("STROKE3")), QStringLiteral("FLY"));
    QCOMPARE(text(screen, QStringLiteral("TXTON3")).trimmed(), QStringLiteral(":45"));
    QCOMPARE(text(screen, QStringLiteral("TXTIR3")), QStringLiteral(" 8/ 8"));
    // The lane no longer comes from the library, so its category, its set name and the two lists
    // that depend on them must all be cleared or disabled.
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBCAT3"))->currentIndex(), -1);
    QVERIFY(!child<QWidget>(screen, QStringLiteral("CMBSET3"))->isEnabled());
    QVERIFY(!child<QWidget>(screen, QStringLiteral("CMBINT3"))->isEnabled());
    QCOMPARE(screen.workout().LN_SET(3, 1), QString());
    store::Table* lane = screen.workout().laneTable(3);
    lane->goTop();
    QCOMPARE(lane->text(QStringLiteral("COUNT")), QStringLiteral("U"));
    QCOMPARE(ez.f.line(3), QStringLiteral(" 8X  50FLY   :45"));
    // Lanes 1 and 2 were not touched.
    QVERIFY(!child<QWidget>(screen, QStringLiteral("btnLANE1"))->isEnabled());

    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE3")), Qt::LeftButton);
    ez.seconds(4);
    QCOMPARE(ez.f.line(3), QStringLiteral(" 8X  50FLY   :04"));
    // The whole interval ends the lane as a typed one does.
    QVERIFY(ez.runUntil(3, LaneStatus::DONE, 8 * 45 + 5));
    QCOMPARE(ez.f.line(3), QStringLiteral(" WORK OUT DONE  "));
}

void tst_ezwork::startAllLeavesAPausedLaneAlone()
{
    Ez ez;
    QVERIFY(ez.openWithAPause(QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL")));
    ui::Ezwork& screen = *ez.screen;
    // A set that starts with a PAUSE row waits in PAUSE from the moment it is loaded.
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("PAUSE"));
    auto* all = child<QPushButton>(screen, QStringLiteral("cmdstart"));
    QCOMPARE(all->text(), QStringLiteral("START ALL"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(all->text(), QStringLiteral("STOP ALL"));
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("RUN"));
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("PAUSE"));
    ez.seconds(3);
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("PAUSE"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("STOP"));
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("PAUSE"));
    // Its own button ends the pause; the next interval starts at the next second.
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE1")), Qt::LeftButton);
    QCOMPARE(text(screen, QStringLiteral("TXTST1")), QStringLiteral("RUN"));
    ez.seconds(1);
    QCOMPARE(ez.f.line(1), QStringLiteral(" 2X  50FLY   :45"));
}

// The caption reads as the lanes are, started one by one too; a paused lane given another
// interval waits at that interval's start for its button.
void tst_ezwork::startAllFollowsTheLanes()
{
    Ez ez;
    QVERIFY(ez.openWithAPause(QStringLiteral("MISC"), QStringLiteral("QUICK")));
    ui::Ezwork& screen = *ez.screen;
    QCOMPARE(ez.status(1), QStringLiteral("PAUSE"));
    choose(child<QComboBox>(screen, QStringLiteral("CMBINT1")), QStringLiteral("2"));
    QCOMPARE(ez.status(1), QStringLiteral("STOP"));
    QCOMPARE(text(screen, QStringLiteral("STROKE1")), QStringLiteral("FLY"));
    auto* all = child<QPushButton>(screen, QStringLiteral("cmdstart"));
    ez.click(QStringLiteral("btnLANE1"));
    QCOMPARE(all->text(), QStringLiteral("START ALL")); // lane 2 waits
    ez.click(QStringLiteral("btnLANE2"));
    QCOMPARE(all->text(), QStringLiteral("STOP ALL"));
    ez.seconds(1);
    QCOMPARE(ez.status(1), QStringLiteral("RUN"));
    QCOMPARE(text(screen, QStringLiteral("TIME1")), QStringLiteral("  :44"));
    QCOMPARE(text(screen, QStringLiteral("TXTIR1")), QStringLiteral(" 2/ 2"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(ez.status(1), QStringLiteral("STOP"));
    QCOMPARE(ez.status(2), QStringLiteral("STOP"));
    QCOMPARE(all->text(), QStringLiteral("START ALL"));
}

// A clock of an hour or more (a typed send-off of an hour and a half, a clock counting up without
// a send-off) and the long send-off show whole in their boxes.
void tst_ezwork::clocksOfAnHourShowWhole()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    screen.resize(1024, 700);
    ez.f.dialogs.answers.enqueue(Answer::No); // counts down
    ez.typeInterval(1, QStringLiteral("1"), QStringLiteral("3000"), QStringLiteral("FREE"),
                    QStringLiteral("9000"));
    ez.f.dialogs.answers.enqueue(Answer::Yes); // counts up, without a send-off
    ez.typeInterval(2, QStringLiteral("1"), QStringLiteral("1500"), QStringLiteral("FREE"),
                    QStringLiteral("0"));
    ez.click(QStringLiteral("cmdstart"));
    const auto verifyWhole = [&screen] {
        for (const char* box : {"TIME1", "TIME2", "TXTON1", "TXTON2"})
            QVERIFY2(textShownWhole(child<QLineEdit>(screen, QString::fromLatin1(box))),
                     qPrintable(QLatin1String(box) + QStringLiteral(" \"") +
                                text(screen, QString::fromLatin1(box)) + QStringLiteral("\"")));
    };
    ez.seconds(1);
    QCOMPARE(text(screen, QStringLiteral("TXTON1")), QStringLiteral(" 1:30.00"));
    QCOMPARE(text(screen, QStringLiteral("TIME1")), QStringLiteral(" 1:29.59"));
    verifyWhole();
    ez.seconds(3660);
    QCOMPARE(text(screen, QStringLiteral("TIME2")), QStringLiteral(" 1: 1.01"));
    verifyWhole();
}

void tst_ezwork::clearingALaneBlanksItsBoardLine()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(1, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.chooseSet(3, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    // Starts both loaded lanes, so that clearing lane 3 can be checked against lane 1, which must
    // keep running.
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("cmdstart")), Qt::LeftButton);
    ez.seconds(2);
    QVERIFY(!ez.f.line(3).trimmed().isEmpty());

    // No: the lane runs on.
    ez.f.dialogs.answers.enqueue(Answer::No);
    ez.rightClick(3);
    // The question comes before anything is touched, so after a No the lane is still in RUN.
    QCOMPARE(ez.f.dialogs.asked.last().text, QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR THIS LANE?"));
    QCOMPARE(text(screen, QStringLiteral("TXTST3")), QStringLiteral("RUN"));

    ez.f.dialogs.answers.enqueue(Answer::Yes);
    ez.rightClick(3);
    QCOMPARE(ez.f.line(3).trimmed(), QString());
    QCOMPARE(text(screen, QStringLiteral("TXTST3")), QStringLiteral("STOP"));
    // Apart from the hold box, which is not looked at here, these are the controls that are off
    // for a lane never loaded.
    for (const char* name : {"btnLANE3", "TXTST3", "TIME3", "CMBSET3", "CMBINT3", "TXTIS3"})
        QVERIFY2(!child<QWidget>(screen, QString::fromLatin1(name))->isEnabled(), name);
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBCAT3"))->currentIndex(), -1);
    QCOMPARE(text(screen, QStringLiteral("TIME3")), QString());
    QCOMPARE(text(screen, QStringLiteral("TXTIR3")), QString());
    QCOMPARE(screen.workout().LN_SET(3, 1), QString());
    // Time has to pass here: an engine that still counted the cleared lane would write its line to
    // the board again at the next second.
    ez.seconds(2);
    QCOMPARE(ez.f.line(3).trimmed(), QString());
    QVERIFY(!ez.f.line(1).trimmed().isEmpty()); // the other lane runs on

    ez.f.dialogs.answers.enqueue(Answer::Yes);
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("cmdclear")), Qt::LeftButton);
    QCOMPARE(ez.f.dialogs.asked.last().text, QStringLiteral("ARE YOU SURE YOU WANT TO CLEAR ALL LANES?"));
    // All four lines are looked at, including those of lanes 2 and 4, which held nothing. One Yes
    // covers every lane.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(ez.f.line(n).trimmed(), QString());
    QVERIFY(!child<QWidget>(screen, QStringLiteral("btnLANE1"))->isEnabled());
}

void tst_ezwork::holdBlanksTheLineAndReleaseRestartsTheSet()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(2, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    // The second interval is picked so that the release can be told from a resume: afterwards the
    // lane must stand at interval 1.
    choose(child<QComboBox>(screen, QStringLiteral("CMBINT2")), QStringLiteral("2"));
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE2")), Qt::LeftButton);
    ez.seconds(2);
    auto* hold = child<QCheckBox>(screen, QStringLiteral("CHKHOLD2"));
    QTest::mouseClick(hold, Qt::LeftButton);
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("HOLD"));
    QCOMPARE(ez.f.line(2).trimmed(), QString());
    // The blank line has to survive counted seconds, not just the moment of the click.
    ez.seconds(3);
    QCOMPARE(ez.f.line(2).trimmed(), QString());
    // The lane button does nothing while the lane is on hold.
    QTest::mouseClick(child<QPushButton>(screen, QStringLiteral("btnLANE2")), Qt::LeftButton);
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("HOLD"));
    QTest::mouseClick(hold, Qt::LeftButton);
    // Releasing the hold leaves the lane stopped at the start of its set, with the full 4:00 of
    // the first interval on the board. It runs again only when its button is pressed.
    QCOMPARE(text(screen, QStringLiteral("TXTST2")), QStringLiteral("STOP"));
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBINT2"))->currentText(), QStringLiteral("1"));
    QCOMPARE(ez.f.line(2), QStringLiteral(" 1X 200FREE 4:00"));
}

// Each row names one box of lane 1 and a text it must refuse. Both letter mistakes and values that
// are too large are covered. In "1OO" the last two characters are the letter O.
void tst_ezwork::aValueThatDoesNotFitLoadsNothing_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters for repetitions") << "TXTIR1"
                                             << "4X";
    QTest::newRow("too many repetitions") << "TXTIR1"
                                          << "100000";
    QTest::newRow("letters for distance") << "DIST1"
                                          << "1OO";
    QTest::newRow("letters for the time") << "TXTON1"
                                          << "1X30";
    QTest::newRow("a time too long") << "TXTON1"
                                     << "99999999";
}

// A refused value has to leave no trace: not in the box, the lane table or the engine, and not on
// the board.
void tst_ezwork::aValueThatDoesNotFitLoadsNothing()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    // Drops what opening the screen sent to the board, so the last check covers the refused value
    // alone.
    ez.f.takeFrames();
    typeAndLeave(child<QLineEdit>(screen, box), typed, child<QWidget>(screen, QStringLiteral("cmdstart")));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QCOMPARE(ez.f.dialogs.asked.first().title, QStringLiteral("INTERVAL NOT LOADED"));
    // One message and not this question: the count direction must not be asked for an interval
    // that will not be loaded.
    QVERIFY(ez.f.dialogs.asked.first().text != QStringLiteral("DO YOU WANT TO COUNT UP?"));
    QVERIFY(!child<QWidget>(screen, QStringLiteral("btnLANE1"))->isEnabled());
    QVERIFY(!screen.engine().lane_state.ACTIVE[1]);
    // A refused time falls back to 00:00, while the repetitions and distance boxes become empty.
    QCOMPARE(text(screen, box).trimmed(),
             box == QLatin1String("TXTON1") ? QStringLiteral("00:00") : QString());
    store::Table* lane = screen.workout().laneTable(1);
    // An empty lane still has a record to read, so zeros here mean that nothing was stored and not
    // that the table is empty.
    lane->goTop();
    for (const char* field : {"INT_REP", "DIST", "TIME"})
        QCOMPARE(lane->number(QString::fromLatin1(field)), 0.0);
    QVERIFY(ez.f.takeFrames().isEmpty());
}

void tst_ezwork::closingWhileLanesRunReleasesTheBoard()
{
    Ez ez;
    QVERIFY(ez.open());
    ez.chooseSet(1, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    QTest::mouseClick(child<QPushButton>(*ez.screen, QStringLiteral("btnLANE1")), Qt::LeftButton);
    ez.seconds(2);
    QVERIFY(!ez.f.line(1).trimmed().isEmpty());
    // The window's close box, the coach saying yes to ending the running lane.
    ez.f.dialogs.answers.enqueue(Answer::Yes);
    ez.screen->close();
    QVERIFY(!ez.f.ports.virtualBoard()->isOpen());
    QVERIFY(!ez.f.board.timer_ok());
    QCOMPARE(ez.f.line(1).trimmed(), QString());
    ez.screen.reset();
    // Its lanes opened again start empty.
    QVERIFY(ez.open());
    QVERIFY(!child<QWidget>(*ez.screen, QStringLiteral("btnLANE1"))->isEnabled());
    QCOMPARE(ez.screen->workout().laneTable(1)->recordCount(), 1);
}

// The test takes the board's channel first, so start() must fail, say so once and let go of
// everything it had opened.
void tst_ezwork::aPortThatDoesNotOpenEndsTheScreen()
{
    Ez ez;
    // Another hand holds the board's channel.
    QVERIFY(ez.f.board.TIMRINIT());
    // Built here and not through open(), which also returns false for a window that does not
    // become active and so could not show that start() itself refused.
    ez.screen = std::make_unique<ui::Ezwork>(*ez.f.session, ez.f.s, ez.f.board, ez.f.dialogs, &ez.clock);
    QVERIFY(!ez.screen->start());
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QVERIFY(ez.f.dialogs.asked.first().title.startsWith(QStringLiteral("Error on COM port")));
    // A clock timer left running would go on driving lanes whose tables are closed.
    QVERIFY(!child<QTimer>(*ez.screen, QStringLiteral("TMRCLOCK"))->isActive());
    // Nothing of the screen is left holding the lane tables.
    QVERIFY(ez.screen->workout().laneTable(1) == nullptr);
    ez.screen.reset();
    // The test opened this channel itself, so it closes it too.
    ez.f.board.close_port();
}

void tst_ezwork::aSetDeletedSinceTheListWasBuiltLoadsNothing()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    // Fills the set list while the set still exists, so that its entry stays in the list after the
    // rows are gone.
    choose(child<QComboBox>(screen, QStringLiteral("CMBCAT1")), QStringLiteral("WARM UP"));
    // The set editor beside the screen deletes the set.
    store::Table& set = ez.f.session->GF(QStringLiteral("0"), QStringLiteral("SET"), false);
    // A filter left on the table would hide rows from the loop and leave part of the set behind.
    set.clearFilter();
    // A set has one row for each interval, three for this one, so the loop goes on to the end of
    // the table instead of stopping at the first match.
    for (set.goTop(); !set.eof(); set.skip())
        if (set.text(QStringLiteral("NAME")).trimmed() == QLatin1String("SWIM KICK PULL"))
            set.deleteRecord();
    choose(child<QComboBox>(screen, QStringLiteral("CMBSET1")), QStringLiteral("SWIM KICK PULL"));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QVERIFY(ez.f.dialogs.asked.first().text.contains(QStringLiteral("NO LONGER")));
    // The list returns to no choice, so it does not show a set that the lane does not hold.
    QCOMPARE(child<QComboBox>(screen, QStringLiteral("CMBSET1"))->currentIndex(), -1);
    QVERIFY(!child<QWidget>(screen, QStringLiteral("btnLANE1"))->isEnabled());
    QVERIFY(!screen.engine().lane_state.ACTIVE[1]);
}

// Uses the whole program with its menu, since the rules on which lane screens may be open together
// concern several windows. The messages are counted through the sequence of refusals, so the order
// of the menu choices matters to the sizes checked.
void tst_ezwork::fromTheMenuBesideTheOtherLaneScreens()
{
    ProgramFixture f;
    QVERIFY(f.start());
    QWidget* main = f.program->mainWindow();
    f.menuItem(Names::ezWorkout)->trigger();
    // QTRY_VERIFY repeats the check while events are processed, so the screen may open after the
    // menu action has returned.
    QTRY_VERIFY(main->findChild<ui::Ezwork*>() != nullptr);
    auto* ez = main->findChild<ui::Ezwork*>();
    QTRY_VERIFY(ez->isVisible());
    QVERIFY(!ez->isModal());
    QVERIFY(QGuiApplication::modalWindow() == nullptr);
    QCOMPARE(ez->windowTitle(), QStringLiteral("EZ WORKOUT"));
    f.menuItem(Names::ezWorkout)->trigger(); // a second choice brings the open screen forward
    QCOMPARE(main->findChildren<ui::Ezwork*>().size(), 1);

    // The run screen and the setup would take the lanes' work areas from under it.
    f.dialogs.asked.clear();
    f.menuItem(Names::runScoreboard)->trigger();
    // A window that must not appear cannot be waited for. The short wait gives a late one the
    // chance to show before its absence is checked.
    QTest::qWait(50);
    QVERIFY(main->findChild<ui::Runscbd*>() == nullptr);
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked.first().title, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    QVERIFY2(f.dialogs.asked.first().text.contains(QStringLiteral("EZ WORKOUT")),
             qPrintable(f.dialogs.asked.first().text));
    f.menuItem(Names::setupScoreboard)->trigger();
    QTest::qWait(50);
    QVERIFY(main->findChild<ui::ScbSetup*>() == nullptr);
    QCOMPARE(f.dialogs.asked.size(), 2);
    // The board test and the clock would take its port.
    f.menuItem(Names::testScoreboard)->trigger();
    QTest::qWait(50);
    QVERIFY(f.program->mainWindow()->findChild<QWidget*>(QStringLiteral("scbdtest")) == nullptr);
    f.menuItem(Names::timeOfDayClock)->trigger();
    QTest::qWait(50);
    QVERIFY(f.program->mainWindow()->findChild<QWidget*>(QStringLiteral("TOD")) == nullptr);
    f.menuItem(Names::messageBoard)->trigger();
    QTest::qWait(50);
    QVERIFY(f.program->mainWindow()->findChild<QWidget*>(QStringLiteral("message")) == nullptr);
    // One refusal each for the run screen, the setup, the board test, the clock and the message
    // board makes five.
    QCOMPARE(f.dialogs.asked.size(), 5);
    QVERIFY2(f.dialogs.asked.last().text.contains(QStringLiteral("EZ WORKOUT")),
             qPrintable(f.dialogs.asked.last().text));
    // The EZ screen still holds the board, so none of the refused choices took it away.
    QVERIFY(f.program->context().scoreboard.timer_ok());

    // Closed, it gives the board and the lanes back.
    ez->close();
    // From here on ez points to a destroyed screen. It must not be used until it is set again
    // further down.
    QTRY_VERIFY(main->findChild<ui::Ezwork*>() == nullptr);
    QVERIFY(!f.program->context().scoreboard.timer_ok());
    f.menuItem(Names::runScoreboard)->trigger();
    QTRY_VERIFY(main->findChild<ui::Runscbd*>() != nullptr);
    auto* run = main->findChild<ui::Runscbd*>();
    QTRY_VERIFY(run->isVisible());
    // While the run screen is open the EZ workout is refused the same way.
    f.dialogs.asked.clear();
    // Called directly and not through the menu, so the refusal is shown to come from open()
    // itself.
    ui::Ezwork::open(f.program->context());
    QTest::qWait(50);
    QVERIFY(main->findChild<ui::Ezwork*>() == nullptr);
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked.first().title, QStringLiteral("EZ WORKOUT"));
    run->close();
    QTRY_VERIFY(main->findChild<ui::Runscbd*>() == nullptr);

    // The program ending with the screen open and a lane running takes the screen with it.
    f.menuItem(Names::ezWorkout)->trigger();
    QTRY_VERIFY(main->findChild<ui::Ezwork*>() != nullptr);
    ez = main->findChild<ui::Ezwork*>();
    auto* categories = child<QComboBox>(*ez, QStringLiteral("CMBCAT1"));
    QVERIFY(categories->count() > 0);
    // The first entry is taken whatever its name is. The test needs some set to run, not a
    // particular one.
    choose(categories, categories->itemText(0));
    auto* sets = child<QComboBox>(*ez, QStringLiteral("CMBSET1"));
    QVERIFY(sets->count() > 0);
    choose(sets, sets->itemText(0));
    QTest::mouseClick(child<QPushButton>(*ez, QStringLiteral("btnLANE1")), Qt::LeftButton);
    QCOMPARE(text(*ez, QStringLiteral("TXTST1")), QStringLiteral("RUN"));
    // The fixture goes out of scope right after this with the screen open and lane 1 running, so
    // its teardown is part of what is tested.
    QVERIFY(f.ends.isEmpty());
}

void tst_ezwork::exitWithLanesRunningAsksFirst_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<bool>("yes");
    QTest::newRow("EXIT, No") << false << false;
    QTest::newRow("EXIT, Yes") << false << true;
    QTest::newRow("close box, No") << true << false;
    QTest::newRow("close box, Yes") << true << true;
}

// EXIT or the close box with a lane running asks first: No leaves every lane running on the board,
// Yes ends them and gives the board back. With no lane running nothing is asked.
void tst_ezwork::exitWithLanesRunningAsksFirst()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, yes);
    Ez ez;
    QVERIFY(ez.open());
    ez.chooseSet(1, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.chooseSet(2, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.click(QStringLiteral("btnLANE1"));
    ez.seconds(2);
    ez.f.dialogs.answers.enqueue(yes ? Answer::Yes : Answer::No);
    if (closeBox)
        ez.screen->close();
    else
        ez.click(QStringLiteral("cmdexit"));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    const core::Dialogs::Message& asked = ez.f.dialogs.asked.first();
    QCOMPARE(asked.title, QStringLiteral("EZ WORKOUT"));
    QCOMPARE(asked.buttons, core::Dialogs::Buttons::YesNo);
    QCOMPARE(asked.defaultAnswer, Answer::No);
    QVERIFY2(asked.text.contains(QStringLiteral("RUNNING")), qPrintable(asked.text));
    if (yes) {
        QVERIFY(!ez.screen->isVisible());
        QVERIFY(!ez.f.ports.virtualBoard()->isOpen());
        QCOMPARE(ez.f.line(1).trimmed(), QString());
        return;
    }
    QVERIFY(ez.screen->isVisible());
    QVERIFY(ez.f.board.timer_ok());
    QCOMPARE(ez.status(1), QStringLiteral("RUN"));
    ez.f.takeFrames();
    ez.seconds(1);
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X 200FREE  :03"));
    // Stopped, the lanes are left without a question.
    ez.click(QStringLiteral("btnLANE1"));
    ez.click(QStringLiteral("cmdexit"));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QVERIFY(!ez.screen->isVisible());
}

// A category chosen on a running lane only offers its sets: the lane runs on with its set, its set
// passes and its interval list, and nothing goes to the board but the lane's ticks.
void tst_ezwork::aCategoryChosenOnARunningLaneKeepsItsSet()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(2, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.click(QStringLiteral("btnLANE2"));
    ez.seconds(2);
    ez.f.takeFrames();
    choose(child<QComboBox>(screen, QStringLiteral("CMBCAT2")), QStringLiteral("DRILL"));
    QCOMPARE(screen.workout().LN_SET(2, 0), QStringLiteral("DRILL"));
    QCOMPARE(screen.workout().LN_SET(2, 1), QStringLiteral("SWIM KICK PULL"));
    QCOMPARE(text(screen, QStringLiteral("TXTIS2")), QStringLiteral(" 1/ 1"));
    auto* intervals = child<QComboBox>(screen, QStringLiteral("CMBINT2"));
    QCOMPARE(intervals->count(), 3);
    QCOMPARE(intervals->currentText(), QStringLiteral("1"));
    QVERIFY(intervals->isEnabled());
    auto* sets = child<QComboBox>(screen, QStringLiteral("CMBSET2"));
    QVERIFY(sets->isEnabled());
    QCOMPARE(sets->findText(QStringLiteral("CATCH UP 8X50")), 0);
    QVERIFY(ez.f.takeFrames().isEmpty());
    QCOMPARE(ez.status(2), QStringLiteral("RUN"));
    ez.seconds(1);
    QCOMPARE(ez.f.line(2), QStringLiteral(" 1X 200FREE  :03"));
    // The category's own set then replaces it, stopped at its start.
    choose(sets, QStringLiteral("CATCH UP 8X50"));
    QCOMPARE(screen.workout().LN_SET(2, 1), QStringLiteral("CATCH UP 8X50"));
    QCOMPARE(ez.status(2), QStringLiteral("STOP"));
    QCOMPARE(ez.f.line(2), QStringLiteral(" 8X  50DRIL 1:00"));
}

// A finished library set takes a new time typed in its ON box: the count direction is asked, the
// first interval gets the time and the set waits at its start for the lane button.
void tst_ezwork::aNewTimeOnAFinishedSetIsTaken()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(1, QStringLiteral("MISC"), QStringLiteral("QUICK"));
    ez.click(QStringLiteral("btnLANE1"));
    QVERIFY(ez.runUntil(1, LaneStatus::DONE, 20));
    QCOMPARE(ez.f.line(1), QStringLiteral(" WORK OUT DONE  "));
    ez.f.takeFrames();
    ez.f.dialogs.answers.enqueue(Answer::No);
    typeAndLeave(child<QLineEdit>(screen, QStringLiteral("TXTON1")), QStringLiteral("45"),
                 child<QWidget>(screen, QStringLiteral("cmdstart")));
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QCOMPARE(ez.f.dialogs.asked.first().title, QStringLiteral("SET COUNT DIRECTION"));
    QCOMPARE(text(screen, QStringLiteral("TXTON1")).trimmed(), QStringLiteral(":45"));
    QCOMPARE(ez.status(1), QStringLiteral("STOP"));
    store::Table* lane = screen.workout().laneTable(1);
    lane->goTop();
    QCOMPARE(lane->number(QStringLiteral("TIME")), 45.0);
    QVERIFY(!ez.f.takeFrames().isEmpty());
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X  25FREE  :45"));
    ez.click(QStringLiteral("btnLANE1"));
    QCOMPARE(ez.status(1), QStringLiteral("RUN"));
    ez.seconds(2);
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X  25FREE  :43"));
}

// An interval chosen on a finished lane loads it stopped, its line on the board, and the lane button
// and START ALL start it.
void tst_ezwork::anIntervalChosenOnAFinishedLaneWaitsForItsButton()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(1, QStringLiteral("MISC"), QStringLiteral("QUICK"));
    ez.chooseSet(2, QStringLiteral("MISC"), QStringLiteral("QUICK"));
    ez.click(QStringLiteral("cmdstart"));
    QVERIFY(ez.runUntil(2, LaneStatus::DONE, 20));
    QCOMPARE(ez.status(1), QStringLiteral("DONE"));
    // Nothing runs any more: START ALL, which finds nothing to start.
    QCOMPARE(child<QPushButton>(screen, QStringLiteral("cmdstart"))->text(), QStringLiteral("START ALL"));
    ez.click(QStringLiteral("cmdstart"));
    QCOMPARE(ez.status(1), QStringLiteral("DONE"));
    ez.f.takeFrames();
    for (int lane : {1, 2})
        choose(child<QComboBox>(screen, QStringLiteral("CMBINT%1").arg(lane)), QStringLiteral("2"));
    QCOMPARE(ez.status(1), QStringLiteral("STOP"));
    QCOMPARE(ez.status(2), QStringLiteral("STOP"));
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X  25BACK  :05"));
    QVERIFY(!ez.f.takeFrames().isEmpty());
    // Lane 1 by its button, lane 2 by START ALL.
    ez.click(QStringLiteral("btnLANE1"));
    QCOMPARE(ez.status(1), QStringLiteral("RUN"));
    QCOMPARE(child<QPushButton>(screen, QStringLiteral("cmdstart"))->text(), QStringLiteral("START ALL"));
    ez.click(QStringLiteral("cmdstart"));
    QCOMPARE(ez.status(2), QStringLiteral("RUN"));
    ez.seconds(2);
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X  25BACK  :03"));
    QCOMPARE(ez.f.line(2), QStringLiteral(" 1X  25BACK  :03"));
    QVERIFY(ez.runUntil(1, LaneStatus::DONE, 10));
}

// TYPE INTERVAL offers the first lane with nothing loaded, then the next.
void tst_ezwork::typeIntervalOffersTheFirstFreeLane()
{
    Ez ez;
    QVERIFY(ez.open());
    ui::Ezwork& screen = *ez.screen;
    ez.chooseSet(1, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.click(QStringLiteral("btnLANE1"));
    ez.chooseSet(3, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    auto* popup = child<QWidget>(screen, QStringLiteral("fraTYPE"));
    auto* lanes = child<QComboBox>(*popup, QStringLiteral("cmbTYPELANE"));
    auto* type = child<QLineEdit>(*popup, QStringLiteral("txtTYPE"));
    ez.click(QStringLiteral("cmdTYPE"));
    QVERIFY(popup->isVisible());
    QCOMPARE(lanes->currentText(), QStringLiteral("LANE 2"));
    QTest::keyClicks(type, QStringLiteral("4 x 100 FREE @ 1:30"));
    QTest::keyClick(type, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(ez.f.line(2), QStringLiteral(" 4X 100FREE 1:30"));
    QCOMPARE(ez.status(1), QStringLiteral("RUN"));
    ez.click(QStringLiteral("cmdTYPE"));
    QCOMPARE(lanes->currentText(), QStringLiteral("LANE 4"));
    QTest::keyClick(type, Qt::Key_Escape);
}

// A right-click on the button of a lane with nothing loaded (it is disabled) asks nothing and sends
// nothing.
void tst_ezwork::aRightClickOnAnEmptyLaneAsksNothing()
{
    Ez ez;
    QVERIFY(ez.open());
    ez.chooseSet(1, QStringLiteral("WARM UP"), QStringLiteral("SWIM KICK PULL"));
    ez.f.takeFrames();
    QVERIFY(!child<QWidget>(*ez.screen, QStringLiteral("btnLANE2"))->isEnabled());
    ez.rightClick(2);
    QVERIFY(ez.f.dialogs.asked.isEmpty());
    QVERIFY(ez.f.takeFrames().isEmpty());
    // A loaded lane's button still asks.
    ez.rightClick(1);
    QCOMPARE(ez.f.dialogs.asked.size(), 1);
    QCOMPARE(ez.status(1), QStringLiteral("STOP"));
    QCOMPARE(ez.f.line(1), QStringLiteral(" 1X 200FREE 4:00"));
}

QTEST_MAIN(tst_ezwork)
#include "tst_ezwork.moc"
