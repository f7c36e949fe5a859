// The screens on a real desktop with a window manager (Xvfb and openbox, started by the test
// itself), as a coach meets them: a refused name leaves its window where and as big as it was, the
// library screens open over the main window at a size to work in and come back where they were
// left, and the run screen fits the desktop with the virtual board inside it. The desktop's size is
// VORNELLA_DESKTOP (1280x800 unless told), so that the same checks run at every size that counts.
#include "boardsim/BoardPanel.h"
#include "boardsim/BoardView.h"
#include "boardsim/VirtualBoardWindow.h"
#include "DesktopSession.h"
#include "library/EditingValues.h"
#include "ProgramFixture.h"
#include "run/ScoreboardSetup.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WidgetDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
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
        f.menuItem(Names::sets)->trigger();
        QWidget* editor = shown("set_main");
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        settle();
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
        f.menuItem(Names::sets)->trigger();
        QWidget* editor = shown("set_main");
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        settle();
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
    }

    void aLibraryScreenComesBackWhereItWasLeft()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(Names::sets)->trigger();
        QWidget* editor = shown("set_main");
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        settle();
        const QSize size = editor->size() + QSize(60, 40);
        editor->resize(size);
        editor->move(40, 60);
        settle();
        const QRect left = editor->geometry();
        QTest::mouseClick(child<QPushButton>(editor, "btnEXIT"), Qt::LeftButton);
        QTRY_VERIFY(f.program->mainWindow()->findChild<ui::SetMain*>() == nullptr);
        QSettings ini(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat);
        QVERIFY(ini.contains("Windows/set_main"));

        f.menuItem(Names::sets)->trigger();
        editor = shown("set_main");
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        settle();
        QCOMPARE(editor->geometry(), left);
    }

    void theRunScreenFitsWithTheBoardInsideIt()
    {
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 10}, {"NO_LINES", 10}, {"SCOREBDMFG", "ZOR"}, {"TIME_PORT", 1}});
        QVERIFY(f.start());
        {
            // Ten lanes on the board, the first nine with the sample library's workouts.
            run::ScoreboardSetup setup(f.program->session(), f.program->settings(), f.program->dialogs());
            setup.open();
            const QStringList workouts = setup.workoutNames();
            QVERIFY(!workouts.isEmpty());
            for (int n = 1; n <= 9; ++n)
                setup.setLane(n, workouts.at((n - 1) % workouts.size()));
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
        QVERIFY(!QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == run->windowHandle());

        // DECK DISPLAY: the lanes over the whole desktop, every clock inside its row; Escape leaves
        // full screen under the window manager too, and EXIT takes the display away with the screen.
        QTest::mouseClick(child<QPushButton>(run, "cmdDECK"), Qt::LeftButton);
        QPointer<ui::DeckDisplay> deck = ui::DeckDisplay::of(run);
        QVERIFY(deck);
        QVERIFY(QTest::qWaitForWindowExposed(deck.data()));
        settle();
        QTRY_COMPARE(deck->frameGeometry(), deck->screen()->geometry());
        QCOMPARE(deck->layout().lanes(), 10);
        for (const deck::DeckRow& r : deck->rows()) {
            // Lane 10 has no rows: its number alone.
            QCOMPARE(r.clock.isEmpty(), r.lane == 10);
            if (!r.clock.isEmpty())
                QVERIFY(
                    deck->layout().row(r.lane).row.contains(deck->layout().clockTextRect(r.lane, r.clock)));
        }
        QTest::keyClick(deck->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!deck->isFullScreen());
        settle();
        QVERIFY(deck->screen()->geometry().contains(deck->frameGeometry()));
        QVERIFY(deck->width() < deck->screen()->geometry().width());
        QTest::mouseClick(child<QPushButton>(run, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(!deck);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QVERIFY(!separate->isVisible());
        // The next screen to open the port gets the board's window again.
        QVERIFY(!separate->isShownInside());
    }

    void theEzWorkoutFitsWithTheBoardInsideIt()
    {
        ProgramFixture f;
        f.setRecord({{"NO_LANES", 10}, {"NO_LINES", 10}, {"SCOREBDMFG", "ZOR"}, {"TIME_PORT", 1}});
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
        auto* categories = child<QComboBox>(ez, "CMBCAT1");
        QVERIFY(categories->count() > 0);
        categories->setCurrentIndex(0);
        emit categories->activated(0);
        auto* sets = child<QComboBox>(ez, "CMBSET1");
        QVERIFY(sets->count() > 0);
        sets->setCurrentIndex(0);
        emit sets->activated(0);
        QTRY_VERIFY(!panel->view()->shownText(1).trimmed().isEmpty());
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
        QVERIFY(refusal->height() >= refusal->heightForWidth(refusal->width()));
        QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
        QTest::keyClick(line, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        // The main window stays usable beside it.
        QVERIFY(QGuiApplication::modalWindow() == nullptr);
        QTest::mouseClick(child<QPushButton>(ez, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        auto* separate = f.program->mainWindow()->findChild<boardsim::VirtualBoardWindow*>("virtualBoard");
        QVERIFY(separate && !separate->isShownInside());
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
