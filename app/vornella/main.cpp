// The desktop program: vornella [--home DIR] [--deck] [--screenshots DIR] [--exit-when-idle]
#include "core/SysSettings.h"
#include "ui/scoreboard/ScbSetup.h"
#include "ui/shell/Application.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Program.h"
#include "ui/utilities/SystemScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <QAction>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

namespace {

// Peak resident memory of this process in kB, from the kernel's own account.
long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Under a window system the picture is the whole desktop, as the coach sees it (frames, the main
// window behind, where the screen sits); without one it is the screen alone.
bool save(QWidget* widget, const QString& file)
{
    QScreen* screen = widget->screen();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && screen != nullptr)
        return screen->grabWindow(0).save(file, "PNG");
    return widget->grab().save(file, "PNG");
}

QWidget* visibleTop(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible())
            return top;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    vornella::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VORNELLA"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets, workouts and the pace-clock scoreboard"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("The installation folder (else VORNELLA_HOME, else the default)."),
        QStringLiteral("DIR"));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Saves pictures of the main window and the main screens "
                       "into DIR and ends."),
        QStringLiteral("DIR"));
    const QCommandLineOption idle(
        QStringLiteral("exit-when-idle"),
        QStringLiteral("Ends as soon as the main window is shown and the program is "
                       "idle, printing the time taken and the peak memory."));
    const QCommandLineOption deck(
        QStringLiteral("deck"),
        QStringLiteral("Opens the deck display with every run: the lanes of the run screen or the EZ "
                       "workout, full screen on the monitor of the settings."));
    parser.addOptions({home, deck, screenshots, idle});
    parser.process(app);

    // The screenshot steps, made below once the program is up. They live in this scope rather than
    // owning themselves, so that they go with main however the event wait ends.
    struct Shot
    {
        QString file;
        std::function<QWidget*()> show;
        int settleMs = 500;
    };
    QList<Shot> shots;
    bool shotFailed = false;
    std::function<void(int)> nextShot;

    vornella::ui::Program program(parser.value(home));
    if (!program.start())
        return vornella::core::ErrorHandler::exitCode;
    program.context().deckWithEveryRun = parser.isSet(deck);

    if (parser.isSet(idle)) {
        // A zero timer fires once the queue of pending events (the first paint included) is empty.
        QTimer::singleShot(0, &app, [&] {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::printf("main window shown and idle after %.1f ms; peak resident memory %ld kB\n", ms,
                        peakResidentKilobytes());
            std::fflush(stdout);
            program.endEventWait();
        });
    }
    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
        QDir().mkpath(folder);
        // Without a window manager nothing maximises a window: the main window then takes the
        // screen's size itself, and the screens keep the sizes they open at.
        if (!program.mainWindow()->isMaximized())
            program.mainWindow()->resize(program.mainWindow()->screen()->availableSize());
        // Each picture shows one screen over the main window: the one before is closed first.
        auto closeOthers = [&program] {
            program.help()->close();
            for (const char* done : {"system", "rest", "s_search", "w_search", "work_main", "set_main", "TOD",
                                     "scbdtest", "RUNSCBD"})
                if (QWidget* screen = visibleTop(done))
                    screen->close();
        };
        auto menuScreen = [&program, closeOthers](const char* item, const char* window) {
            return [&program, closeOthers, item, window]() -> QWidget* {
                closeOthers();
                if (auto* action = program.mainWindow()->findChild<QAction*>(QString::fromLatin1(item)))
                    action->trigger();
                return visibleTop(window);
            };
        };
        shots = {
            {QStringLiteral("main-window.png"),
             [&program] {
                 return static_cast<QWidget*>(program.mainWindow());
             }},
            {QStringLiteral("system-settings.png"),
             [&program]() -> QWidget* {
                 program.openSystemScreen();
                 return program.systemScreen();
             }},
            {QStringLiteral("help.png"),
             [&program, closeOthers]() -> QWidget* {
                 closeOthers();
                 program.help()->showTopic(1);
                 return program.help();
             }},
            {QStringLiteral("set-editor.png"), menuScreen(vornella::ui::MainMenu::Names::sets, "set_main")},
            {QStringLiteral("workout-editor.png"),
             menuScreen(vornella::ui::MainMenu::Names::workouts, "work_main")},
            // The searches over the editor that opened them, each after a search that found rows.
            {QStringLiteral("set-search.png"),
             [menuScreen]() -> QWidget* {
                 QWidget* editor = menuScreen(vornella::ui::MainMenu::Names::sets, "set_main")();
                 if (editor == nullptr)
                     return nullptr;
                 editor->findChild<QPushButton*>(QStringLiteral("btnSEARCH"))->click();
                 QWidget* search = visibleTop("s_search");
                 if (search != nullptr) {
                     search->findChild<QLineEdit*>(QStringLiteral("txtSEARCH_STROKE"))
                         ->setText(QStringLiteral("FR"));
                     search->findChild<QPushButton*>(QStringLiteral("btnSEARCH"))->click();
                 }
                 return search;
             }},
            {QStringLiteral("workout-search.png"),
             [menuScreen]() -> QWidget* {
                 QWidget* editor = menuScreen(vornella::ui::MainMenu::Names::workouts, "work_main")();
                 if (editor == nullptr)
                     return nullptr;
                 editor->findChild<QPushButton*>(QStringLiteral("btnSEARCH"))->click();
                 QWidget* search = visibleTop("w_search");
                 if (search != nullptr) {
                     search->findChild<QLineEdit*>(QStringLiteral("txtS_SET"))
                         ->setText(QStringLiteral("EASY"));
                     search->findChild<QPushButton*>(QStringLiteral("btnSEARCH"))->click();
                 }
                 return search;
             }},
            {QStringLiteral("time-of-day-clock.png"),
             menuScreen(vornella::ui::MainMenu::Names::timeOfDayClock, "TOD"), 1500},
            {QStringLiteral("scoreboard-test.png"),
             menuScreen(vornella::ui::MainMenu::Names::testScoreboard, "scbdtest"), 3800},
            {QStringLiteral("ez-workout.png"),
             [menuScreen]() -> QWidget* {
                 // The sample library's first sets of two categories on the first two lanes, both
                 // started.
                 QWidget* screen = menuScreen(vornella::ui::MainMenu::Names::ezWorkout, "RUNSCBD")();
                 if (screen == nullptr)
                     return nullptr;
                 for (int n = 1; n <= 2; ++n) {
                     auto* categories = screen->findChild<QComboBox*>(QStringLiteral("CMBCAT%1").arg(n));
                     auto* sets = screen->findChild<QComboBox*>(QStringLiteral("CMBSET%1").arg(n));
                     if (categories == nullptr || sets == nullptr || categories->count() < n)
                         continue;
                     categories->setCurrentIndex(n - 1);
                     emit categories->activated(n - 1);
                     if (sets->count() == 0)
                         continue;
                     sets->setCurrentIndex(0);
                     emit sets->activated(0);
                     if (auto* button = screen->findChild<QPushButton*>(QStringLiteral("btnLANE%1").arg(n)))
                         if (button->isEnabled())
                             button->click();
                 }
                 return screen;
             },
             3200},
            {QStringLiteral("scoreboard-setup.png"),
             [&program, closeOthers]() -> QWidget* {
                 closeOthers();
                 program.mainWindow()
                     ->findChild<QAction*>(vornella::ui::MainMenu::Names::setupScoreboard)
                     ->trigger();
                 auto* setup = qobject_cast<vornella::ui::ScbSetup*>(visibleTop("SCB_SETUP"));
                 if (setup == nullptr)
                     return nullptr;
                 // The sample library's workouts, one a lane, on the first two lanes.
                 const QStringList workouts = setup->setup().workoutNames();
                 for (int n = 1; n <= std::min(2, setup->setup().work_lines()); ++n) {
                     const QString name = workouts.value((n - 1) % std::max<qsizetype>(1, workouts.size()));
                     setup->setup().setLane(n, name);
                     if (auto* box = setup->findChild<QLineEdit*>(QStringLiteral("LANE%1").arg(n)))
                         box->setText(name);
                 }
                 return setup;
             }},
            {QStringLiteral("run-scoreboard.png"),
             []() -> QWidget* {
                 // RUN SCOREBOARD builds the lane files and goes on to the run screen, which shows
                 // the virtual board inside itself; the first two lanes are started.
                 if (QWidget* setup = visibleTop("SCB_SETUP"))
                     if (auto* run = setup->findChild<QPushButton*>(QStringLiteral("cmdRunScoreboard")))
                         run->click();
                 QCoreApplication::processEvents();
                 QWidget* screen = visibleTop("RUNSCBD");
                 if (screen != nullptr)
                     for (const char* lane : {"btnLANE1", "btnLANE2"})
                         if (auto* button = screen->findChild<QPushButton*>(QString::fromLatin1(lane)))
                             if (button->isEnabled())
                                 button->click();
                 return screen;
             },
             3200},
            {QStringLiteral("deck-display-1280x800.png"),
             []() -> QWidget* {
                 // The run screen's DECK DISPLAY button: the two running lanes full screen; it goes
                 // with the run screen.
                 QWidget* screen = visibleTop("RUNSCBD");
                 if (screen == nullptr)
                     return nullptr;
                 if (auto* deck = screen->findChild<QPushButton*>(QStringLiteral("cmdDECK")))
                     deck->click();
                 return screen->findChild<QWidget*>(QStringLiteral("DECK"), Qt::FindDirectChildrenOnly);
             },
             1200},
            {QStringLiteral("set-editor-adding.png"),
             [&program, closeOthers]() -> QWidget* {
                 // A set being added, its first rows entered, and the rest dialog asking for a rest;
                 // taken last, as leaving an add asks the coach first.
                 if (QWidget* run = visibleTop("RUNSCBD"))
                     run->findChild<QPushButton*>(QStringLiteral("cmdexit"))->click();
                 closeOthers();
                 program.mainWindow()->findChild<QAction*>(vornella::ui::MainMenu::Names::sets)->trigger();
                 QWidget* editor = visibleTop("set_main");
                 if (editor == nullptr)
                     return nullptr;
                 editor->findChild<QPushButton*>(QStringLiteral("btnADDSET"))->click();
                 auto* category = editor->findChild<QComboBox*>(QStringLiteral("cmbCATEGORY"));
                 category->setCurrentIndex(std::max(0, category->findText(QStringLiteral("MAIN"))));
                 emit category->activated(category->currentIndex());
                 auto* name = editor->findChild<QLineEdit*>(QStringLiteral("txtSETNAME"));
                 name->setFocus();
                 name->setText(QStringLiteral("DESCENDING 100S"));
                 QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                 QApplication::sendEvent(name, &tab);
                 if (auto* distance = editor->findChild<QSpinBox*>(QStringLiteral("sprDIST")))
                     distance->setValue(100);
                 auto* stroke = editor->findChild<QLineEdit*>(QStringLiteral("txtSTROKE"));
                 auto* time = editor->findChild<QLineEdit*>(QStringLiteral("txtTIME"));
                 for (const char* sendOff : {"1:45", "1:40", "1:35"}) {
                     stroke->setText(QStringLiteral("FREE"));
                     time->setText(QString::fromLatin1(sendOff));
                     emit time->editingFinished();
                     editor->findChild<QPushButton*>(QStringLiteral("btnENTER"))->click();
                 }
                 editor->findChild<QPushButton*>(QStringLiteral("btnREST"))->click();
                 return editor;
             }},
        };
        // One screen after another, each given half a second to lay itself out before it is taken.
        nextShot = [&, folder](int index) {
            if (index == shots.size()) {
                std::printf("%s\n", shotFailed ? "screenshots failed" : "screenshots saved");
                std::fflush(stdout);
                program.endEventWait();
                return;
            }
            // A screen that closed itself meanwhile counts as a failed picture, not as freed memory.
            const QPointer<QWidget> widget = shots.at(index).show();
            QTimer::singleShot(shots.at(index).settleMs, &app, [&, folder, index, widget] {
                if (!widget || !save(widget, QDir(folder).filePath(shots.at(index).file))) {
                    std::printf("no picture of %s\n", qPrintable(shots.at(index).file));
                    shotFailed = true;
                }
                nextShot(index + 1);
            });
        };
        QTimer::singleShot(0, &app, [&] { nextShot(0); });
    }
    const int code = program.exec();
    return shotFailed ? 1 : code;
}
