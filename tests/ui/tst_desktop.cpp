// The screens on a real desktop with a window manager (Xvfb and openbox, started by the test
// itself), as a coach meets them: a refused name leaves its window where and as big as it was, the
// library screens open over the main window at a size to work in and come back where they were
// left, and the run screen fits the desktop with the virtual board inside it. The desktop's size is
// VORNELLA_DESKTOP (1280x800 unless told), so that the same checks run at every size that counts.
#include "boardsim/BoardPanel.h"
#include "boardsim/BoardView.h"
#include "boardsim/VirtualBoardWindow.h"
#include "BoxText.h"
#include "DesktopSession.h"
#include "library/EditingValues.h"
#include "ProgramFixture.h"
#include "run/ScoreboardSetup.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/LaneRows.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WidgetDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>

using namespace vornella;
using Names = ui::MainMenu::Names;

namespace {

QSize desktopSize()
{
    const QStringList parts = qEnvironmentVariable("VORNELLA_DESKTOP", QStringLiteral("1280x800")).split('x');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

QWidget* shown(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible())
            return top;
    return nullptr;
}

template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (c == nullptr)
        qFatal("no control %s", name);
    return c;
}

// A lane screen maximised on the desktop: within it, no scroll bar, every heading whole, the ten
// lane rows and their last column inside the screen.
void verifyLanesFit(QWidget* screen)
{
    const QRect desk = screen->screen()->availableGeometry();
    QVERIFY2(screen->frameGeometry().height() <= desk.height(),
             qPrintable(QStringLiteral("%1 high, at least %2; a lane %3")
                            .arg(screen->frameGeometry().height())
                            .arg(screen->minimumSizeHint().height())
                            .arg(child<QWidget>(screen, "rowLANE1")->height())));
    QVERIFY2(screen->frameGeometry().width() <= desk.width(),
             qPrintable(QStringLiteral("%1 wide, at least %2")
                            .arg(screen->frameGeometry().width())
                            .arg(screen->minimumSizeHint().width())));
    for (QScrollBar* bar : screen->findChildren<QScrollBar*>())
        QVERIFY(!bar->isVisible() || bar->parentWidget()->inherits("QComboBoxPrivateContainer"));
    // Every heading whole (a label that wraps, on as many lines as it needs), every lane row inside
    // the screen.
    for (QLabel* heading : screen->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (heading->wordWrap())
            QVERIFY2(heading->height() >= heading->heightForWidth(heading->width()) &&
                         heading->width() >= heading->minimumSizeHint().width(),
                     qPrintable(heading->text()));
        else
            QVERIFY2(heading->width() >= heading->sizeHint().width(), qPrintable(heading->text()));
    }
    for (int n = 1; n <= 10; ++n) {
        auto* row = child<QWidget>(screen, qPrintable(QStringLiteral("rowLANE%1").arg(n)));
        QVERIFY(row->isVisible());
        QVERIFY(screen->rect().contains(QRect(row->mapTo(screen, QPoint()), row->size())));
        for (QWidget* control : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(screen->rect().contains(QRect(control->mapTo(screen, QPoint()), control->size())),
                     qPrintable(control->objectName()));
        // What a box shows is whole; the boxes of names cut theirs with "…" (verifyNameShown).
        for (QLineEdit* box : row->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<ui::NameDisplay*>(box) != nullptr)
                continue;
            const int wide = box->fontMetrics().horizontalAdvance(box->text());
            const int room = textRoom(box);
            QVERIFY2(wide <= room, qPrintable(QStringLiteral("%1 \"%2\" %3 wide in %4")
                                                  .arg(box->objectName(), box->text())
                                                  .arg(wide)
                                                  .arg(room)));
        }
    }
}

// The screen with its REMOTE pressed (on a free loopback port): the panel with the address, the QR
// code and the pairing code shows beside the buttons, and the lanes and the board inside still fit.
void verifyLanesFitWithTheRemote(QWidget* screen, const QString& mainDir)
{
    {
        QSettings ini(mainDir + QStringLiteral("VORNELLA.INI"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Remote/Port"), 0);
        ini.setValue(QStringLiteral("Remote/Address"), QStringLiteral("127.0.0.1"));
    }
    QTest::mouseClick(child<QPushButton>(screen, "cmdREMOTE"), Qt::LeftButton);
    auto* remote = child<QWidget>(screen, "fraREMOTE");
    QTRY_VERIFY(remote->isVisible());
    QTest::qWait(400);
    verifyLanesFit(screen);
    QVERIFY(screen->rect().contains(QRect(remote->mapTo(screen, QPoint()), remote->size())));
    for (const char* name : {"lblREMOTEQR", "lblREMOTEURL", "lblREMOTECODE", "lblREMOTELOCK"}) {
        auto* label = child<QLabel>(screen, name);
        QVERIFY2(label->width() >= label->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 %2 wide for %3")
                                .arg(QLatin1String(name))
                                .arg(label->width())
                                .arg(label->sizeHint().width())));
    }
    auto* board = screen->findChild<boardsim::BoardPanel*>();
    QVERIFY(!board || board->height() >= 60);
}

// Names as long as the library keeps them (30 characters), wider than any lane column.
const QString longCategory = QStringLiteral("DISTANCE AND THRESHOLD SWIMS 1");
const QString longSet = QStringLiteral("BROKEN 1500 WITH DESCENDING 50");
const QString longWorkout = QStringLiteral("SATURDAY LONG COURSE ENDURANCE");

// Adds a set of one interval to the library, and a workout of that set alone when one is named.
void addToLibrary(ProgramFixture& f, const QString& category, const QString& set, const QString& workout = {},
                  double sendOff = 90)
{
    store::Session session(f.installation.mainDir(), f.installation.dataDir());
    session.GF(QStringLiteral("0"), QStringLiteral("SET"), true)
        .appendRecord({{"CATEGORY", category},
                       {"NAME", set},
                       {"SET_REP", 1.0},
                       {"INT_REP", 4.0},
                       {"DIST", 100.0},
                       {"STROKE", "FREE"},
                       {"TIME", sendOff},
                       {"COUNT", "D"}});
    if (!workout.isEmpty())
        session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true)
            .appendRecord({{"NAME", workout}, {"SET", set}});
    session.closeAll();
}

// The pointer rests on the control: the tip it shows, if any.
QString tipShown(QWidget* control)
{
    // The tip of the control before goes first: a tip hides a moment after it is told to.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the tip before stays)");
    QHelpEvent rest(QEvent::ToolTip, QPoint(4, 4), control->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(control, &rest);
    QTest::qWait(100);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A name in a lane's box or closed list is whole in the room its text has, or its start and "…"
// in that room with the whole name in the control's tip, above the control's own tip if it has one.
void verifyNameShown(QWidget* control, const QString& shown, const QString& whole, int room,
                     const QString& ownTip)
{
    const QString what = control->objectName() + QStringLiteral(": ") + shown;
    QVERIFY2(control->fontMetrics().horizontalAdvance(shown) <= room,
             qPrintable(QStringLiteral("%1 is %2 wide in %3")
                            .arg(what)
                            .arg(control->fontMetrics().horizontalAdvance(shown))
                            .arg(room)));
    if (shown == whole) {
        QCOMPARE(tipShown(control), ownTip);
        return;
    }
    QVERIFY2(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)) && shown.size() > 1,
             qPrintable(what));
    QCOMPARE(tipShown(control), ownTip.isEmpty() ? whole : whole + QLatin1Char('\n') + ownTip);
}

void verifyNameShown(ui::NameDisplay* box, const QString& whole)
{
    QCOMPARE(box->text(), whole);
    verifyNameShown(box, box->shownText(), whole, textRoom(box), box->toolTip());
}

void verifyNameShown(ui::NameList* list, const QString& whole)
{
    QCOMPARE(list->currentText(), whole);
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.currentText = whole;
    const int room = list->style()
                         ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                         .width();
    verifyNameShown(list, list->shownText(), whole, room, list->toolTip());
}

// Types into a box and leaves it with Tab, as the coach does.
void typeAndTab(QWidget* window, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(window, box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Lets the window manager answer what the program asked of it.
void settle()
{
    QTest::qWait(400);
}

// The set editor from the menu, up and placed by the window manager; null when it did not come up.
QWidget* openSetEditor(ProgramFixture& f)
{
    f.menuItem(Names::sets)->trigger();
    QWidget* editor = shown("set_main");
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    settle();
    return editor;
}

// The rows of the interval list that are in sight without scrolling.
int rowsInSight(QTreeWidget* list)
{
    int rowHeight = list->sizeHintForRow(0);
    if (rowHeight <= 0)
        rowHeight = list->fontMetrics().height();
    return list->viewport()->height() / rowHeight;
}

// Real message boxes, as the coach meets them, each answered with a click on its button once it
// is up: a box is a window of its own, and the window manager answers it too.
class ClickedBoxes : public ui::WidgetDialogs
{
public:
    QStringList titles;

    Answer ask(const Message& message) override
    {
        titles.append(message.title);
        QTimer::singleShot(300, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        return WidgetDialogs::ask(message);
    }
};

bool closeBoxShown(QWidget* window)
{
    return window->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint);
}

// What the X server holds, as xprop prints it: empty when xprop is not there or says nothing.
QString xprop(const QStringList& arguments)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

// The windows the window manager manages, from the bottom of its stack to the top.
QList<WId> stacking()
{
    const QString said = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> windows;
    const qsizetype ids = said.indexOf(QLatin1Char('#'));
    if (ids < 0)
        return windows;
    for (const QString& id : said.mid(ids + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows.append(WId(id.trimmed().toULongLong(nullptr, 0)));
    return windows;
}

// The window manager keeps `over` above `under`.
bool stackedAbove(QWidget* over, QWidget* under)
{
    const QList<WId> windows = stacking();
    const qsizetype o = windows.indexOf(over->winId());
    const qsizetype u = windows.indexOf(under->winId());
    return o >= 0 && u >= 0 && o > u;
}

// What the window manager lets the coach do with a window: its _NET_WM_ALLOWED_ACTIONS.
QString allowedActions(QWidget* window)
{
    return xprop(
        {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
}

bool hasXprop()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
}

// The window manager's frame of a window as the native window reads it now: the widget's copy is
// brought up to date only when the window moves or is resized, which may come before the window
// manager has told its frame.
QRect frameOf(const QWidget* window)
{
    return window->windowHandle() ? window->windowHandle()->frameGeometry() : window->frameGeometry();
}

// The board's window above the screen, the screen still the one the keys go to and not hidden
// under the board.
void verifyBoardInFront(QWidget* board, QWidget* screen)
{
    QTRY_VERIFY2(stackedAbove(board, screen),
                 qPrintable(QStringLiteral("%1 above %2? %3")
                                .arg(board->winId(), 0, 16)
                                .arg(screen->winId(), 0, 16)
                                .arg(xprop({"-root", "_NET_CLIENT_LIST_STACKING"}))));
    QTRY_COMPARE(QApplication::activeWindow(), screen);
    // Beside the screen, or over the board drawn inside it: none of the screen's controls hidden.
    // (A board inside that is lower than the window can be, with its title, leaves no such room.)
    const boardsim::BoardPanel* inside = screen->findChild<boardsim::BoardPanel*>();
    const bool room = !inside || inside->view()->height() >= frameOf(board).height();
    for (QWidget* control : screen->findChildren<QWidget*>())
        if (room && control->isVisible() && control->focusPolicy() != Qt::NoFocus &&
            !(inside && inside->isAncestorOf(control)))
            QVERIFY2(!frameOf(board).intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())),
                     qPrintable(control->objectName()));
    QVERIFY2(inside || !frameOf(board).intersects(frameOf(screen)),
             qPrintable(QStringLiteral("board %1,%2 %3x%4, screen %5,%6 %7x%8")
                            .arg(frameOf(board).x())
                            .arg(frameOf(board).y())
                            .arg(frameOf(board).width())
                            .arg(frameOf(board).height())
                            .arg(frameOf(screen).x())
                            .arg(frameOf(screen).y())
                            .arg(frameOf(screen).width())
                            .arg(frameOf(screen).height())));
}

// What a window on the lane screen's own monitor (the deck display, the board's separate window)
// covers of the screen: the first of the screen's controls its frame meets (the board drawn inside
// the screen aside), else nothing.
QString coveredBy(const QWidget* window, const QWidget* screen)
{
    const QRect frame = frameOf(window);
    const boardsim::BoardPanel* inside = screen->findChild<boardsim::BoardPanel*>();
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        const bool leaf =
            std::none_of(control->children().begin(), control->children().end(), [](QObject* o) {
                return o->isWidgetType() && static_cast<QWidget*>(o)->isVisible() &&
                       !static_cast<QWidget*>(o)->isWindow();
            });
        if (!control->isVisible() || control->isWindow() || !leaf || (inside && inside->view() == control))
            continue;
        if (auto* label = qobject_cast<QLabel*>(control);
            label && label->text().isEmpty() && label->pixmap().isNull())
            continue;
        if (frame.intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())))
            return control->objectName() + QLatin1Char(' ') +
                   QLatin1String(control->metaObject()->className());
    }
    // The title bar of the screen too.
    return frame.top() < screen->geometry().top() ? QStringLiteral("the title bar") : QString();
}

// A window kept beside a lane screen on its own monitor (the deck display, the board's separate
// window), once the window manager has framed it: a window of its own, whole on the desktop, over
// none of the screen's controls (the board drawn inside the screen aside) however little room they
// leave, large enough to read, and above the screen.
void verifyBeside(QWidget* window, QWidget* screen, const char* when)
{
    QVERIFY(!window->isFullScreen());
    QTRY_COMPARE(coveredBy(window, screen), QString());
    const QRect frame = frameOf(window);
    const QString at = QStringLiteral("%1: %2 %3,%4 %5x%6")
                           .arg(QLatin1String(when), window->objectName())
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
    QVERIFY2(screen->screen()->availableGeometry().contains(frame), qPrintable(at));
    QVERIFY2(window->width() >= 300 && window->height() >= 40, qPrintable(at));
    if (hasXprop())
        QTRY_VERIFY2(stackedAbove(window, screen),
                     qPrintable(at + QStringLiteral(", %1 above %2? %3")
                                         .arg(window->winId(), 0, 16)
                                         .arg(screen->winId(), 0, 16)
                                         .arg(xprop({"-root", "_NET_CLIENT_LIST_STACKING"}))));
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

    static inline DesktopSession* s_desktop = nullptr;

public:
    static void setDesktop(DesktopSession* desktop) { s_desktop = desktop; }

private slots:
    void initTestCase()
    {
        if (!s_desktop->ready())
            QSKIP(qPrintable(s_desktop->problem()));
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), desktopSize());
    }

    void aRefusedWorkoutNameLeavesTheEditorAsItWas_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("opened from the menu") << true;
        // Shown first and maximised while it starts, the way that once lost the window.
        QTest::newRow("maximised once shown") << false;
    }

    void aRefusedWorkoutNameLeavesTheEditorAsItWas()
    {
        QFETCH(bool, fromMenu);
        QTemporaryDir dir;
        core::Installation(dir.path()).ensure();
        ClickedBoxes boxes;
        ui::Program program(dir.path(), &boxes);
        QVERIFY(program.start());
        QTRY_VERIFY(program.mainWindow()->isMaximized());
        library::EditingValues values;
        QWidget* editor = nullptr;
        if (fromMenu) {
            program.menu()->action(Names::workouts)->trigger();
            editor = shown("work_main");
        } else {
            auto* own = new ui::WorkMain(program.session(), values, boxes, program.settings().main_dir,
                                         program.mainWindow());
            own->setAttribute(Qt::WA_DeleteOnClose);
            own->show();
            own->start();
            editor = own;
        }
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY2(editor->isMaximized(), qPrintable(QStringLiteral("%1x%2, at least %3x%4")
                                                           .arg(editor->width())
                                                           .arg(editor->height())
                                                           .arg(editor->minimumSizeHint().width())
                                                           .arg(editor->minimumSizeHint().height())));
        settle();
        const QRect place = editor->geometry();
        const WId window = editor->winId();
        QTest::mouseClick(child<QPushButton>(editor, "btnNEWWORK"), Qt::LeftButton);
        typeAndTab(editor, "txtWORKOUT", "FRIDAY SPEED");
        QCOMPARE(boxes.titles.value(0), QString("ERROR...Workout name already used"));
        settle();
        QVERIFY(!closeBoxShown(editor));
        QCOMPARE(editor->geometry(), place);
        typeAndTab(editor, "txtWORKOUT", "TUESDAY TECHNIQUE");
        settle();
        QVERIFY(closeBoxShown(editor));
        // The same native window, as big and where it was: no image of the old one is left behind.
        QCOMPARE(editor->winId(), window);
        QVERIFY2(editor->isMaximized(), qPrintable(QStringLiteral("%1x%2, at least %3x%4")
                                                       .arg(editor->width())
                                                       .arg(editor->height())
                                                       .arg(editor->minimumSizeHint().width())
                                                       .arg(editor->minimumSizeHint().height())));
        QCOMPARE(editor->geometry(), place);
        QVERIFY(editor->isVisible());
    }

    void aRefusedSetNameLeavesTheEditorAsItWas()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QWidget* editor = openSetEditor(f);
        QVERIFY(editor);
        const QRect frame = editor->frameGeometry();
        const WId window = editor->winId();
        QTest::mouseClick(child<QPushButton>(editor, "btnADDSET"), Qt::LeftButton);
        auto* category = child<QComboBox>(editor, "cmbCATEGORY");
        category->setCurrentIndex(category->findText("WARM UP"));
        emit category->activated(category->currentIndex());
        typeAndTab(editor, "txtSETNAME", "EASY 400");
        QCOMPARE(f.dialogs.asked.last().title, QString("ERROR...Set name already used"));
        settle();
        QVERIFY(!closeBoxShown(editor));
        QCOMPARE(editor->frameGeometry().topLeft(), frame.topLeft());
        typeAndTab(editor, "txtSETNAME", "EASY 450");
        settle();
        QVERIFY(closeBoxShown(editor));
        QCOMPARE(editor->winId(), window);
        QCOMPARE(editor->frameGeometry().topLeft(), frame.topLeft());
        // The entry panel came in below the list: the window grew downwards, if at all.
        QVERIFY(editor->frameGeometry().height() >= frame.height());
    }

    void theSetEditorOpensOverTheMainWindowWithTenRowsInSight()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QWidget* main = f.program->mainWindow();
        QTRY_VERIFY(main->isMaximized());
        QWidget* editor = openSetEditor(f);
        QVERIFY(editor);
        // Kept above the main window, centred on it and whole on the desktop.
        QCOMPARE(editor->windowHandle()->transientParent(), main->windowHandle());
        const QRect desk = editor->screen()->availableGeometry();
        QVERIFY(desk.contains(editor->frameGeometry()));
        const QPoint offCentre = editor->frameGeometry().center() - main->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() < 40,
                 qPrintable(QStringLiteral("%1,%2 off the centre").arg(offCentre.x()).arg(offCentre.y())));
        auto* list = child<QTreeWidget>(editor, "lstSET");
        QVERIFY2(rowsInSight(list) >= 10, qPrintable(QString::number(rowsInSight(list))));
        int cells = 0;
        for (int c = 0; c < 4; ++c)
            cells += list->columnWidth(c);
        QVERIFY(cells <= list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());

        // Adding: the entry panel and the set repeats come in, the list keeps its ten rows.
        QTest::mouseClick(child<QPushButton>(editor, "btnADDSET"), Qt::LeftButton);
        auto* category = child<QComboBox>(editor, "cmbCATEGORY");
        category->setCurrentIndex(category->findText("WARM UP"));
        emit category->activated(category->currentIndex());
        typeAndTab(editor, "txtSETNAME", "TEN ROWS");
        QTRY_VERIFY(child<QWidget>(editor, "fraENTRY")->isVisible());
        settle();
        QVERIFY2(desk.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("%1 high, at least %2")
                                .arg(editor->frameGeometry().height())
                                .arg(editor->minimumSizeHint().height())));
        QVERIFY2(rowsInSight(list) >= 10, qPrintable(QString::number(rowsInSight(list))));
        // Tab from the set repeats passes the read-only boxes by.
        QWidget* repeats = child<QWidget>(editor, "sprSETREP");
        repeats->setFocus();
        QTRY_VERIFY(repeats->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* landed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(landed == nullptr || !landed->isReadOnly(),
                 qPrintable(landed ? landed->objectName() : QString()));

        // The main window clicked: the editor stays above it; the menu item brings it forward.
        QApplication::setActiveWindow(main);
        main->activateWindow();
        settle();
        f.menuItem(Names::sets)->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), editor);
    }

    void everyScreenFitsTheDesktop_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("sets") << Names::sets << "set_main";
        QTest::newRow("workouts") << Names::workouts << "work_main";
        QTest::newRow("library functions") << Names::libraryFunctions << "library";
        QTest::newRow("training log") << Names::trainingLog << "frmTRAININGLOG";
        QTest::newRow("setup") << Names::setupScoreboard << "SCB_SETUP";
        QTest::newRow("system settings") << Names::systemSettings << "system";
        QTest::newRow("help") << Names::helpItem << "helpWindow";
        QTest::newRow("time of day clock") << Names::timeOfDayClock << "TOD";
        QTest::newRow("scoreboard test") << Names::testScoreboard << "scbdtest";
        QTest::newRow("ez workout") << Names::ezWorkout << "RUNSCBD";
        QTest::newRow("message board") << Names::messageBoard << "message";
        QTest::newRow("export") << Names::exportItem << "export";
        QTest::newRow("import") << Names::importItem << "import";
        QTest::newRow("backup") << Names::backup << "backup";
        QTest::newRow("restore") << Names::restore << "backup";
        QTest::newRow("update") << Names::update << "update";
    }

    void everyScreenFitsTheDesktop()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        ProgramFixture f;
        QVERIFY(f.start());
        QTRY_VERIFY(f.program->mainWindow()->isMaximized());
        f.menuItem(qPrintable(item))->trigger();
        QWidget* screen = shown(qPrintable(window));
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        settle();
        const QRect desk = screen->screen()->availableGeometry();
        QVERIFY2(desk.contains(screen->frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                        .arg(screen->frameGeometry().width())
                                                                        .arg(screen->frameGeometry().height())
                                                                        .arg(screen->frameGeometry().x())
                                                                        .arg(screen->frameGeometry().y())));
        QCOMPARE(screen->windowHandle()->transientParent(), f.program->mainWindow()->windowHandle());
        // A window of a fixed size (the clock) offers no maximise box, and the window manager lets
        // nobody maximise or resize it; it keeps its minimise box, as a screen that may sit
        // minimised while the board shows the time.
        if (screen->minimumSize() == screen->maximumSize()) {
            QVERIFY(!screen->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(screen->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            if (hasXprop()) {
                const QString actions = allowedActions(screen);
                QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE") &&
                             actions.contains("_NET_WM_ACTION_MINIMIZE") &&
                             !actions.contains("_NET_WM_ACTION_MAXIMIZE") &&
                             !actions.contains("_NET_WM_ACTION_RESIZE"),
                         qPrintable(actions));
            }
        }
    }

    // The clock and the board test drive the board's window: it comes forward over them, beside
    // them, while the keys stay with the screen; so does the message board's separate window.
    void theBoardComesForwardOverTheScreensThatDriveIt()
    {
        if (!hasXprop())
            QSKIP("xprop is not installed");
        ProgramFixture f;
        QVERIFY(f.start());
        QTRY_VERIFY(f.program->mainWindow()->isMaximized());
        auto* board = f.program->mainWindow()->findChild<boardsim::VirtualBoardWindow*>("virtualBoard");
        QVERIFY(board);
        for (const auto& [item, name] :
             {std::pair{Names::timeOfDayClock, "TOD"}, std::pair{Names::testScoreboard, "scbdtest"},
              std::pair{Names::timeOfDayClock, "TOD"}}) {
            f.menuItem(item)->trigger();
            QTRY_VERIFY(shown(name) != nullptr);
            QWidget* screen = shown(name);
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QTRY_VERIFY(board->isVisible());
            settle();
            verifyBoardInFront(board, screen);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(!board->isMinimized());
            // The board test leaves with the board minimised; the clock comes back, takes the board
            // again and brings it back.
            if (QByteArray(name) == "scbdtest") {
                QTest::mouseClick(child<QPushButton>(screen, "cmdExit"), Qt::LeftButton);
                board->showMinimized();
                QTRY_VERIFY(board->isMinimized());
                settle();
            }
        }
        f.menuItem(Names::messageBoard)->trigger();
        QTRY_VERIFY(shown("message") != nullptr);
        QWidget* message = shown("message");
        QVERIFY(QTest::qWaitForWindowExposed(message));
        settle();
        QTest::mouseClick(child<QPushButton>(message, "btnSEPARATEBOARD"), Qt::LeftButton);
        QTRY_VERIFY(board->isVisible());
        settle();
        verifyBoardInFront(board, message);
    }

    void theMessageBoardFitsWithTenLines_data()
    {
        QTest::addColumn<bool>("keptFromLarger");
        QTest::newRow("opened the first time") << false;
        QTest::newRow("left on a larger desktop") << true;
    }

    // The message board of a board with ten lines of the widest texts and the board inside it: whole
    // on the desktop, every control inside it, also where it comes back to a place it was left on a
    // larger desktop; its naming dialog wide enough for its caption.
    void theMessageBoardFitsWithTenLines()
    {
        QFETCH(bool, keptFromLarger);
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 10},
                     {"NO_LINES", 10},
                     {"NO_S_LINES", 1},
                     {"NO_SCRL_CH", 36},
                     {"NO_FIXD_CH", 32},
                     {"SCOREBDMFG", "ZOR"}});
        if (keptFromLarger) {
            // Where it was left on a desktop of 1280x800.
            QWidget left;
            left.setGeometry(117, 43, 1046, 757);
            QSettings(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat)
                .setValue("Windows/message", left.saveGeometry());
        }
        QVERIFY(f.start());
        QTRY_VERIFY(f.program->mainWindow()->isMaximized());
        // Chosen from the menu of the main window on the desktop.
        QVERIFY(QTest::qWaitForWindowExposed(f.program->mainWindow()));
        settle();
        f.menuItem(Names::messageBoard)->trigger();
        QTRY_VERIFY(shown("message") != nullptr);
        QWidget* message = shown("message");
        QVERIFY(QTest::qWaitForWindowExposed(message));
        settle();
        const QRect desk = message->screen()->availableGeometry();
        const QRect frame = frameOf(message);
        // Placed by the program (the first time, or brought onto a smaller desktop), it leaves the
        // main window's menu bar in sight: it fits below it. A place left on this very desktop is
        // where the coach left it.
        const auto* menu = f.program->mainWindow()->findChild<QMenuBar*>();
        const QRect menuBar(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        const bool placed = !keptFromLarger || desktopSize() != QSize(1280, 800);
        QVERIFY2(!placed || !frame.intersects(menuBar),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 over the menu at %5")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(menuBar.bottom())));
        QVERIFY2(desk.contains(frame), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(desk.width())
                                                      .arg(desk.height())));
        for (QWidget* control : message->findChildren<QWidget*>())
            if (control->isVisible() && control->focusPolicy() != Qt::NoFocus)
                QVERIFY2(message->rect().contains(QRect(control->mapTo(message, QPoint()), control->size())),
                         qPrintable(control->objectName()));
        QVERIFY(child<QWidget>(message, "txtL10")->isVisible());
        auto* board = message->findChild<boardsim::BoardPanel*>();
        QVERIFY(board && board->isVisible() && board->view()->height() >= 60);

        QTest::mouseClick(child<QPushButton>(message, "cmdNew"), Qt::LeftButton);
        QTRY_VERIFY(message->findChild<QDialog*>("messbd") != nullptr);
        auto* naming = message->findChild<QDialog*>("messbd");
        QVERIFY(QTest::qWaitForWindowExposed(naming));
        settle();
        // The caption in the title bar's bold lettering, with room for the window manager's buttons.
        QFont title = naming->font();
        title.setBold(true);
        const int caption = QFontMetrics(title).horizontalAdvance(naming->windowTitle());
        QVERIFY2(naming->width() >= caption + 120,
                 qPrintable(QStringLiteral("%1 wide for a caption of %2").arg(naming->width()).arg(caption)));
        QVERIFY(desk.contains(naming->frameGeometry()));
        QTest::keyClick(naming, Qt::Key_Escape);
        QTRY_VERIFY(message->findChild<QDialog*>("messbd") == nullptr);
        QTest::mouseClick(child<QPushButton>(message, "cmdClose"), Qt::LeftButton);
    }

    void aLibraryScreenComesBackWhereItWasLeft()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QWidget* editor = openSetEditor(f);
        QVERIFY(editor);
        const QSize size = editor->size() + QSize(60, 40);
        editor->resize(size);
        editor->move(40, 60);
        settle();
        const QRect left = editor->geometry();
        QTest::mouseClick(child<QPushButton>(editor, "btnEXIT"), Qt::LeftButton);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::SetMain*>() == nullptr);
        QSettings ini(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat);
        QVERIFY(ini.contains("Windows/set_main"));

        editor = openSetEditor(f);
        QVERIFY(editor);
        QCOMPARE(editor->geometry(), left);
    }

    // A place kept on a 1280x800 desktop at its right and bottom edges, at the size the screen
    // opens at: on a desktop of that size the screen comes back there; on a smaller one it comes
    // back whole on the desktop.
    void aLibraryScreenKeptOnALargerDesktopComesBackOnThisOne_data()
    {
        QTest::addColumn<QSize>("grown"); // beyond the size it opens at
        QTest::newRow("at its size") << QSize(0, 0);
        QTest::newRow("made larger") << QSize(400, 0);
        QTest::newRow("made taller") << QSize(100, 800 - 60 - 600);
    }

    void aLibraryScreenKeptOnALargerDesktopComesBackOnThisOne()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QWidget* editor = openSetEditor(f);
        QVERIFY(editor);
        const QSize size = editor->size();
        const QMargins frame(editor->geometry().left() - editor->frameGeometry().left(),
                             editor->geometry().top() - editor->frameGeometry().top(),
                             editor->frameGeometry().right() - editor->geometry().right(),
                             editor->frameGeometry().bottom() - editor->geometry().bottom());
        QTest::mouseClick(child<QPushButton>(editor, "btnEXIT"), Qt::LeftButton);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::SetMain*>() == nullptr);
        QFETCH(QSize, grown);
        const QSize keptSize = size + grown;
        const QRect kept(
            QPoint(1280 - frame.right() - keptSize.width(), 800 - frame.bottom() - keptSize.height()),
            keptSize);
        {
            QByteArray geometry;
            QDataStream out(&geometry, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_0);
            out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << kept.marginsAdded(frame) << kept
                << qint32(0) << quint8(0) << quint8(0) << qint32(1280) << kept;
            QSettings ini(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat);
            ini.setValue("Windows/set_main", geometry);
        }
        editor = openSetEditor(f);
        QVERIFY(editor);
        const QRect desk = editor->screen()->availableGeometry();
        QVERIFY2(desk.contains(editor->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6, kept %7,%8")
                                .arg(editor->frameGeometry().x())
                                .arg(editor->frameGeometry().y())
                                .arg(editor->frameGeometry().width())
                                .arg(editor->frameGeometry().height())
                                .arg(desk.width())
                                .arg(desk.height())
                                .arg(kept.x())
                                .arg(kept.y())));
        if (desk.contains(kept.marginsAdded(frame)))
            QCOMPARE(editor->geometry(), kept);
    }

    // A message box with a short text and a longer title is wide enough for the window manager to
    // show the title whole ("EXPORT COMPLETE", not "EXP… LETE").
    void aMessageBoxShowsItsTitleWhole()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        int wide = 0;
        int needed = 0;
        QTimer::singleShot(600, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            wide = box->frameGeometry().width();
            QFont bold = box->font();
            bold.setBold(true);
            // The title in a bold face, beside openbox's icon and its three buttons.
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * 24;
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        });
        ui::WidgetDialogs dialogs;
        dialogs.setFallbackParent(&owner);
        dialogs.ask({"EXPORT SUCCESSFUL!", "EXPORT COMPLETE", core::Dialogs::Icon::None,
                     core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok});
        QVERIFY2(wide >= needed, qPrintable(QStringLiteral("%1 wide, %2 needed").arg(wide).arg(needed)));
    }

    void theRunScreenFitsWithTheBoardInsideIt()
    {
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 10}, {"NO_LINES", 10}, {"SCOREBDMFG", "ZOR"}, {"TIME_PORT", 1}});
        addToLibrary(f, longCategory, longSet, longWorkout);
        QVERIFY(f.start());
        QStringList lanes;
        {
            // Ten lanes on the board, the first eight with the sample library's workouts, the ninth
            // with a workout of the longest name.
            run::ScoreboardSetup setup(f.program->session(), f.program->settings(), f.program->dialogs());
            setup.open();
            QStringList workouts = setup.workoutNames();
            workouts.removeAll(longWorkout);
            QVERIFY(!workouts.isEmpty());
            for (int n = 1; n <= 8; ++n)
                lanes.append(workouts.at((n - 1) % workouts.size()));
            lanes.append(longWorkout);
            for (int n = 1; n <= 9; ++n)
                setup.setLane(n, lanes.at(n - 1));
            setup.build();
            setup.close(false);
        }
        f.menuItem(Names::runScoreboard)->trigger();
        auto* run = qobject_cast<ui::Runscbd*>(shown("RUNSCBD"));
        QVERIFY(run);
        QVERIFY(QTest::qWaitForWindowExposed(run));
        QTRY_VERIFY(run->isMaximized());
        settle();
        verifyLanesFit(run);
        if (QTest::currentTestFailed())
            return;
        // Every lane's workout and set name whole, or cut with "…" and whole in its tip; the sample
        // library's names are whole on a desktop 1280 pixels wide, and up to twelve characters
        // ("FRIDAY SPEED") on every desktop.
        for (int n = 1; n <= 9; ++n) {
            auto* workout = child<ui::NameDisplay>(run, qPrintable(QStringLiteral("TXTWK%1").arg(n)));
            verifyNameShown(workout, lanes.at(n - 1));
            auto* set = child<ui::NameList>(run, qPrintable(QStringLiteral("CMBSET%1").arg(n)));
            verifyNameShown(set, set->currentText());
            if (QTest::currentTestFailed())
                return;
            if (desktopSize().width() >= 1280 && n <= 8)
                QCOMPARE(set->shownText(), set->currentText());
            if ((desktopSize().width() >= 1280 && n <= 8) || workout->text().size() <= 12)
                QCOMPARE(workout->shownText(), workout->text());
        }
        QVERIFY(child<ui::NameDisplay>(run, "TXTWK9")->shownText() != longWorkout);
        verifyLanesFitWithTheRemote(run, f.program->settings().main_dir);
        if (QTest::currentTestFailed())
            return;

        // The lane without rows shows STOP in red, as every status but RUN, PAUSE and NEXT.
        QVERIFY(!child<QWidget>(run, "btnLANE10")->isEnabled());
        QVERIFY(child<QLineEdit>(run, "TXTST10")->styleSheet().contains(QColor(255, 0, 0).name()));

        // The virtual board inside, below the lanes, and not in a window of its own.
        boardsim::BoardPanel* panel = run->boardPanel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->view()->height() >= 60);
        QVERIFY(panel->mapTo(run, QPoint()).y() > child<QWidget>(run, "rowLANE10")->mapTo(run, QPoint()).y());
        auto* separate = f.program->mainWindow()->findChild<boardsim::VirtualBoardWindow*>("virtualBoard");
        QVERIFY(separate && !separate->isVisible());
        QTRY_VERIFY(panel->view()->shownText(1).contains("FREE"));

        // Its own button opens the separate window above the run screen, usable beside the modal
        // screen; EXIT takes it away with the screen.
        QTest::mouseClick(child<QPushButton>(panel, "btnSEPARATEBOARD"), Qt::LeftButton);
        QTRY_VERIFY(separate->isVisible());
        QCOMPARE(separate->windowHandle()->transientParent(), run->windowHandle());
        // Over the board inside, the keys still with the lanes.
        settle();
        if (hasXprop())
            verifyBoardInFront(separate, run);
        if (QTest::currentTestFailed())
            return;
        // Beside the lanes, the buttons and the remote's panel, however little room the screen
        // leaves it; over the board inside.
        verifyBeside(separate, run, "opened");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == run->windowHandle());

        // DECK DISPLAY on the one monitor: beside the screen's controls and in front of the screen,
        // after START ALL and after full screen left with Escape too; the lane without rows takes
        // no row of it.
        QTest::mouseClick(child<QPushButton>(run, "cmdDECK"), Qt::LeftButton);
        QPointer<ui::DeckDisplay> deck = ui::DeckDisplay::of(run);
        QVERIFY(deck);
        QVERIFY(QTest::qWaitForWindowExposed(deck.data()));
        settle();
        verifyBeside(deck, run, "opened");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(deck->layout().lanes(), 9);
        for (const deck::DeckRow& r : deck->rows()) {
            QVERIFY(r.lane != 10);
            QVERIFY(deck->layout().row(r.lane).row.contains(deck->layout().clockTextRect(r.lane, r.clock)));
        }
        // A click on START ALL: the window manager raises the screen, then the click reaches it.
        run->raise();
        auto* startAll = child<QPushButton>(run, "cmdstart");
        QTest::mouseClick(run->windowHandle(), Qt::LeftButton, {},
                          startAll->mapTo(run, startAll->rect().center()));
        QTRY_COMPARE(startAll->text(), QStringLiteral("STOP ALL"));
        settle();
        verifyBeside(deck, run, "START ALL");
        if (QTest::currentTestFailed())
            return;
        verifyBeside(separate, run, "START ALL");
        if (QTest::currentTestFailed())
            return;
        const QPoint middle = deck->rect().center();
        QTest::mouseDClick(deck->windowHandle(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(deck->isFullScreen());
        settle();
        QTest::keyClick(deck->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!deck->isFullScreen());
        settle();
        verifyBeside(deck, run, "Escape");
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(child<QPushButton>(run, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(!deck);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QVERIFY(!separate->isVisible());
        // The next screen to open the port gets the board's window again.
        QVERIFY(!separate->isShownInside());
    }

    // vornella --deck on one monitor: the deck display opens with the EZ workout beside its controls
    // (once the window manager has maximised the screen) and stays in front of it; the lanes
    // loaded share its height.
    void theDeckOpensBesideTheEzWorkout()
    {
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 6}, {"NO_LINES", 6}, {"SCOREBDMFG", "ZOR"}, {"TIME_PORT", 1}});
        QVERIFY(f.start());
        f.program->context().deckWithEveryRun = true;
        f.menuItem(Names::ezWorkout)->trigger();
        QTRY_VERIFY(shown("RUNSCBD") != nullptr);
        auto* ez = qobject_cast<ui::Ezwork*>(shown("RUNSCBD"));
        QVERIFY(QTest::qWaitForWindowExposed(ez));
        QTRY_VERIFY(ez->isMaximized());
        QPointer<ui::DeckDisplay> deck = ui::DeckDisplay::of(ez);
        QVERIFY(deck);
        QVERIFY(QTest::qWaitForWindowExposed(deck.data()));
        settle();
        verifyBeside(deck, ez, "opened with the screen");
        if (QTest::currentTestFailed())
            return;
        for (int n = 1; n <= 2; ++n) {
            auto* categories = child<QComboBox>(ez, qPrintable(QStringLiteral("CMBCAT%1").arg(n)));
            categories->setCurrentIndex(n - 1);
            emit categories->activated(n - 1);
            auto* sets = child<QComboBox>(ez, qPrintable(QStringLiteral("CMBSET%1").arg(n)));
            sets->setCurrentIndex(0);
            emit sets->activated(0);
        }
        QTRY_COMPARE(deck->layout().laneNumbers(), (QList<int>{1, 2}));
        ez->raise();
        auto* startAll = child<QPushButton>(ez, "cmdstart");
        QTest::mouseClick(ez->windowHandle(), Qt::LeftButton, {},
                          startAll->mapTo(ez, startAll->rect().center()));
        QTRY_COMPARE(child<QLineEdit>(ez, "TXTST1")->text(), QStringLiteral("RUN"));
        settle();
        verifyBeside(deck, ez, "START ALL");
        if (QTest::currentTestFailed())
            return;
        // Running lanes: EXIT asks first.
        f.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        QTest::mouseClick(child<QPushButton>(ez, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QVERIFY(!deck);
    }

    void theEzWorkoutFitsWithTheBoardInsideIt()
    {
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 10}, {"NO_LINES", 10}, {"SCOREBDMFG", "ZOR"}, {"TIME_PORT", 1}});
        // The set of the longest name on a send-off of an hour and a half.
        addToLibrary(f, longCategory, longSet, {}, 5400);
        QVERIFY(f.start());
        f.menuItem(Names::ezWorkout)->trigger();
        QTRY_VERIFY(shown("RUNSCBD") != nullptr);
        auto* ez = qobject_cast<ui::Ezwork*>(shown("RUNSCBD"));
        QVERIFY(ez);
        QVERIFY(QTest::qWaitForWindowExposed(ez));
        QTRY_VERIFY(ez->isMaximized());
        settle();
        verifyLanesFit(ez);
        if (QTest::currentTestFailed())
            return;
        verifyLanesFitWithTheRemote(ez, f.program->settings().main_dir);
        if (QTest::currentTestFailed())
            return;
        // The board inside, below the lanes; the sample library's first set on lane 1 shows on it.
        boardsim::BoardPanel* panel = ez->boardPanel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->view()->height() >= 60);
        QVERIFY(panel->mapTo(ez, QPoint()).y() > child<QWidget>(ez, "rowLANE10")->mapTo(ez, QPoint()).y());
        // Its separate window beside the controls and the remote's panel.
        auto* separate = f.program->mainWindow()->findChild<boardsim::VirtualBoardWindow*>("virtualBoard");
        QTest::mouseClick(child<QPushButton>(panel, "btnSEPARATEBOARD"), Qt::LeftButton);
        QTRY_VERIFY(separate->isVisible());
        settle();
        verifyBeside(separate, ez, "opened");
        if (QTest::currentTestFailed())
            return;
        auto* categories = child<QComboBox>(ez, "CMBCAT1");
        QVERIFY(categories->count() > 0);
        categories->setCurrentIndex(0);
        emit categories->activated(0);
        auto* sets = child<QComboBox>(ez, "CMBSET1");
        QVERIFY(sets->count() > 0);
        sets->setCurrentIndex(0);
        emit sets->activated(0);
        QTRY_VERIFY(!panel->view()->shownText(1).trimmed().isEmpty());
        // The chosen category and set whole in the closed lists, or cut with "…" and whole in the
        // tip above the list's own; a list with nothing chosen keeps its own tip alone.
        verifyNameShown(child<ui::NameList>(ez, "CMBCAT1"), categories->itemText(0));
        verifyNameShown(child<ui::NameList>(ez, "CMBSET1"), sets->itemText(0));
        for (const char* lane : {"2", "5"}) {
            auto* category = child<ui::NameList>(ez, qPrintable(QStringLiteral("CMBCAT") + lane));
            auto* set = child<ui::NameList>(ez, qPrintable(QStringLiteral("CMBSET") + lane));
            QCOMPARE(tipShown(category), category->toolTip());
            category->setCurrentIndex(category->findText(longCategory));
            emit category->activated(category->currentIndex());
            set->setCurrentIndex(set->findText(longSet));
            emit set->activated(set->currentIndex());
            verifyNameShown(category, longCategory);
            verifyNameShown(set, longSet);
            QVERIFY(category->shownText() != longCategory && set->shownText() != longSet);
            if (QTest::currentTestFailed())
                return;
        }
        // The long send-off and its clock with their hours, whole in their boxes.
        QCOMPARE(child<QLineEdit>(ez, "TXTON2")->text(), QStringLiteral(" 1:30.00"));
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE2"), Qt::LeftButton);
        QTRY_COMPARE(child<QLineEdit>(ez, "TIME2")->text(), QStringLiteral(" 1:29.59"));
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE2"), Qt::LeftButton);
        verifyLanesFit(ez);
        if (QTest::currentTestFailed())
            return;
        // The typing popup opens above its button, inside the desktop, its refusal whole.
        auto* type = child<QPushButton>(ez, "cmdTYPE");
        QTest::mouseClick(type, Qt::LeftButton);
        auto* popup = child<QWidget>(ez, "fraTYPE");
        QTRY_VERIFY(popup->isVisible());
        auto* line = child<QLineEdit>(popup, "txtTYPE");
        QTest::keyClicks(line, QStringLiteral("4 x 100 BACK @ 1:4O"));
        QTest::keyClick(line, Qt::Key_Return);
        auto* refusal = child<QLabel>(popup, "lblTYPEERROR");
        QTRY_VERIFY(refusal->isVisible());
        QTest::qWait(200);
        const QRect desk = ez->screen()->availableGeometry();
        const QRect at = popup->frameGeometry();
        QVERIFY2(desk.contains(at),
                 qPrintable(
                     QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        QVERIFY(at.bottom() < type->mapToGlobal(QPoint(0, 0)).y() + 2);
        // Nor over the hint beside the button, which a narrow desktop puts on two lines.
        auto* hint = child<QLabel>(ez, "lblCLEARHINT");
        QVERIFY(at.bottom() < hint->mapToGlobal(QPoint(0, 0)).y() + 2);
        QVERIFY(refusal->height() >= refusal->heightForWidth(refusal->width()));
        QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
        QTest::keyClick(line, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        // The main window stays usable beside it.
        QVERIFY(QGuiApplication::modalWindow() == nullptr);
        QTest::mouseClick(child<QPushButton>(ez, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QVERIFY(!separate->isVisible() && !separate->isShownInside());
    }
};

int main(int argc, char** argv)
{
    DesktopSession desktop(desktopSize());
    if (!desktop.ready())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestDesktop::setDesktop(&desktop);
    vornella::ui::Application app(argc, argv);
    app.setAttribute(Qt::AA_DontUseNativeDialogs);
    TestDesktop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
