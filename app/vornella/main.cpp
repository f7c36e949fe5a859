// The desktop program: vornella [--home DIR] [--deck [--follow HOST:PORT]] [--screenshots DIR]
// [--exit-when-idle]
#include "core/Installation.h"
#include "core/SysSettings.h"
#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "library/DistanceUnit.h"
#include "remote/DeckFollower.h"
#include "ui/exchange/ImpErr.h"
#include "ui/scoreboard/DeckBeeps.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/DeckFollow.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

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

// The program's options, for the desktop and for a terminal alike.
struct Options
{
    QCommandLineParser parser;
    const QCommandLineOption home{
        QStringLiteral("home"),
        QStringLiteral("The installation folder (else VORNELLA_HOME, else the default)."),
        QStringLiteral("DIR")};
    const QCommandLineOption screenshots{
        QStringLiteral("screenshots"),
        QStringLiteral("Saves pictures of the main window and the main screens "
                       "into DIR and ends."),
        QStringLiteral("DIR")};
    const QCommandLineOption deck{
        QStringLiteral("deck"),
        QStringLiteral("Opens the deck display with every run: the lanes of the run screen or the EZ "
                       "workout, full screen on the monitor of the settings.")};
    const QCommandLineOption follow{
        QStringLiteral("follow"),
        QStringLiteral("With --deck: shows the deck display of a run on another machine, from its "
                       "remote (the address its REMOTE button shows), after pairing with its code; "
                       "nothing else of the program opens."),
        QStringLiteral("HOST:PORT")};
    const QCommandLineOption idle{
        QStringLiteral("exit-when-idle"),
        QStringLiteral("Ends as soon as the main window is shown and the program is "
                       "idle, printing the time taken and the peak memory.")};

    Options()
    {
        parser.setApplicationDescription(QStringLiteral("Sets, workouts and the pace-clock scoreboard"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({home, deck, follow, screenshots, idle});
    }
};

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("VORNELLA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNELLA_VERSION));
}

// --help and --version answer in a terminal, with no display needed.
bool asksForTextOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

// vornella --deck --follow HOST:PORT: the deck display alone, fed by the remote of a run on another
// machine, full screen on the monitor of this machine's deck settings; the program ends with it.
int followRun(const QString& target, const QString& homeOption)
{
    const auto where = vornella::remote::DeckFollower::readTarget(target);
    if (!where) {
        std::fprintf(stderr, "vornella: --follow takes HOST:PORT, as the REMOTE button shows it (for example "
                             "192.168.1.20:8380)\n");
        return 2;
    }
    // The remote answers to its machine's addresses, not to names: a name is looked up here.
    QHostAddress host(where->first);
    if (host.isNull()) {
        const QHostInfo found = QHostInfo::fromName(where->first);
        for (const QHostAddress& a : found.addresses())
            if (host.isNull() || a.protocol() == QAbstractSocket::IPv4Protocol)
                host = a;
        if (host.isNull()) {
            std::fprintf(stderr, "vornella: --follow: no machine is called %s\n", qPrintable(where->first));
            return 2;
        }
    }
    const QString mainDir = vornella::core::Installation::resolveMainDir(homeOption);
    const vornella::core::DeckOptions options = vornella::core::DeckOptions::load(mainDir);
    vornella::remote::DeckFollower follower(host, where->second);
    vornella::ui::DeckFollow display(follower, options,
                                     options.sound ? std::make_unique<vornella::ui::DeckBeeps>() : nullptr);
    display.showOn(vornella::ui::DeckDisplay::chosenScreen(options, nullptr));
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForTextOnly(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        nameTheProgram();
        Options options;
        options.parser.process(terminal); // prints the text and ends the program
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    vornella::ui::Application app(argc, argv);
    nameTheProgram();

    Options options;
    QCommandLineParser& parser = options.parser;
    const QCommandLineOption& home = options.home;
    const QCommandLineOption& deck = options.deck;
    const QCommandLineOption& screenshots = options.screenshots;
    const QCommandLineOption& idle = options.idle;
    parser.process(app);
    if (parser.isSet(options.follow))
        return followRun(parser.value(options.follow), parser.value(home));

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
            for (const char* done : {"system", "rest", "s_search", "w_search", "work_main", "set_main",
                                     "library", "frmTRAININGLOG", "TOD", "scbdtest", "RUNSCBD", "message",
                                     "backup", "update", "imp_err", "import", "export"})
                if (QWidget* screen = visibleTop(done)) {
                    // Lanes left running would make the EZ workout ask before it closes: START ALL
                    // (while a lane waits beside them) and then STOP ALL stop every one.
                    if (auto* all = screen->findChild<QPushButton*>(QStringLiteral("cmdstart"))) {
                        if (all->text() == QLatin1String("START ALL"))
                            all->click();
                        if (all->text() == QLatin1String("STOP ALL"))
                            all->click();
                    }
                    screen->close();
                }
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
            // Several sets picked for a category change, and the sets of a workout shown by a right-click.
            // The training log of the sample season (scripts/sample-log.py) by week, and the sessions
            // of its busiest week.
            {QStringLiteral("training-log.png"),
             [menuScreen]() -> QWidget* {
                 QWidget* screen = menuScreen(vornella::ui::MainMenu::Names::trainingLog, "frmTRAININGLOG")();
                 if (screen == nullptr)
                     return nullptr;
                 auto* period = screen->findChild<QComboBox*>(QStringLiteral("cmbPERIOD"));
                 period->setCurrentIndex(3);
                 emit period->activated(3);
                 auto* by = screen->findChild<QComboBox*>(QStringLiteral("cmbBY"));
                 by->setCurrentIndex(1);
                 emit by->activated(1);
                 return screen;
             },
             1000},
            {QStringLiteral("training-log-sessions.png"),
             []() -> QWidget* {
                 QWidget* screen = visibleTop("frmTRAININGLOG");
                 auto* table =
                     screen ? screen->findChild<QTableWidget*>(QStringLiteral("tblPERIODS")) : nullptr;
                 if (table == nullptr || table->rowCount() == 0)
                     return screen; // an installation without a log: the empty screen again
                 emit table->cellDoubleClicked(std::min(2, table->rowCount() - 1), 0);
                 return screen->findChild<QDialog*>(QStringLiteral("frmSESSIONS"));
             },
             1000},
            {QStringLiteral("library-functions.png"),
             [menuScreen]() -> QWidget* {
                 QWidget* screen = menuScreen(vornella::ui::MainMenu::Names::libraryFunctions, "library")();
                 if (screen == nullptr)
                     return nullptr;
                 auto* sets = screen->findChild<QTreeView*>(QStringLiteral("lstSETS"));
                 for (int row : {1, 3, 4})
                     sets->selectionModel()->select(sets->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
                 screen->findChild<QPushButton*>(QStringLiteral("cmdSCHANGE"))->click();
                 auto* workouts = screen->findChild<QTreeView*>(QStringLiteral("lstWORKOUTS"));
                 const QModelIndex first = workouts->model()->index(0, 0);
                 workouts->setCurrentIndex(first);
                 // Once the window manager has maximised the screen.
                 QTimer::singleShot(600, workouts, [workouts, first] {
                     emit workouts->customContextMenuRequested(workouts->visualRect(first).center());
                 });
                 return screen;
             },
             1000},
            // The export with a workout chosen (its sets selected with it), and the import's conflict
            // dialog for a set of the sample library that an import would bring again.
            {QStringLiteral("export.png"),
             [menuScreen]() -> QWidget* {
                 QWidget* screen = menuScreen(vornella::ui::MainMenu::Names::exportItem, "export")();
                 if (auto* workouts =
                         screen ? screen->findChild<QTreeWidget*>(QStringLiteral("lstWORKOUTS")) : nullptr)
                     if (workouts->topLevelItemCount() > 0)
                         workouts->topLevelItem(0)->setSelected(true);
                 return screen;
             }},
            {QStringLiteral("import.png"), menuScreen(vornella::ui::MainMenu::Names::importItem, "import")},
            {QStringLiteral("import-conflict.png"),
             [&program, closeOthers]() -> QWidget* {
                 closeOthers();
                 namespace exchange = vornella::exchange;
                 exchange::LibraryExport exporter(program.session());
                 const QList<exchange::LibraryExport::SetEntry> sets = exporter.sets();
                 if (sets.isEmpty())
                     return nullptr;
                 exporter.buildScratch({{sets.first()}, {}});
                 const QString archive =
                     QDir::temp().filePath(QStringLiteral("vornella-conflict-sample.zwk"));
                 if (!exporter.writeArchive(archive).ok)
                     return nullptr;
                 // The clash is taken from an import that is then abandoned: the library stays as it was.
                 static exchange::ImportConflict shown;
                 exchange::LibraryImport(program.session())
                     .run(archive, exchange::LibraryImport::Source::Archive,
                          exchange::LibraryImport::Mode::Add, [](const exchange::ImportConflict& conflict) {
                              shown = conflict;
                              shown.nameTaken = [](const QString&) {
                                  return true;
                              };
                              return exchange::ConflictDecision{exchange::ConflictDecision::Kind::Cancel, {}};
                          });
                 QFile::remove(archive);
                 auto* dialog = new vornella::ui::ImpErr(
                     shown, program.dialogs(), program.session().mainDir(),
                     vornella::library::distanceUnit(program.session()), program.mainWindow());
                 dialog->setAttribute(Qt::WA_DeleteOnClose);
                 dialog->showMaximized();
                 return dialog;
             }},
            {QStringLiteral("time-of-day-clock.png"),
             menuScreen(vornella::ui::MainMenu::Names::timeOfDayClock, "TOD"), 1500},
            {QStringLiteral("scoreboard-test.png"),
             menuScreen(vornella::ui::MainMenu::Names::testScoreboard, "scbdtest"), 3800},
            {QStringLiteral("ez-workout.png"),
             [menuScreen]() -> QWidget* {
                 // The sample library's first sets of two categories on the first two lanes, both
                 // started with START ALL (STOP ALL stops them before the screen closes).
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
                 }
                 if (auto* all = screen->findChild<QPushButton*>(QStringLiteral("cmdstart")))
                     all->click();
                 // Lane 3 loaded from a typed line, and a line with a slip waiting to be mended.
                 auto* type = screen->findChild<QPushButton*>(QStringLiteral("cmdTYPE"));
                 auto* lane = screen->findChild<QComboBox*>(QStringLiteral("cmbTYPELANE"));
                 auto* line = screen->findChild<QLineEdit*>(QStringLiteral("txtTYPE"));
                 // Once the window manager has maximised the screen, so that the popup opens
                 // over the button where it now is.
                 if (type != nullptr && lane != nullptr && line != nullptr && lane->count() >= 3)
                     QTimer::singleShot(1500, type, [type, lane, line] {
                         type->click();
                         lane->setCurrentIndex(2);
                         line->setText(QStringLiteral("8 x 50 FREE @ :45"));
                         emit line->returnPressed();
                         type->click();
                         line->setText(QStringLiteral("4 x 100 BACK @ 1:4O"));
                         emit line->returnPressed();
                     });
                 return screen;
             },
             3200},
            {QStringLiteral("message-board.png"),
             [menuScreen]() -> QWidget* {
                 // A message made with NEW and sent: a running text, and lines with alternate pages.
                 QWidget* screen = menuScreen(vornella::ui::MainMenu::Names::messageBoard, "message")();
                 if (screen == nullptr)
                     return nullptr;
                 screen->findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
                 if (auto* naming = screen->findChild<QDialog*>(QStringLiteral("messbd"))) {
                     naming->findChild<QLineEdit*>(QStringLiteral("txtName"))
                         ->setText(QStringLiteral("SPRING MEET"));
                     naming->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
                 }
                 screen->findChild<QPlainTextEdit*>(QStringLiteral("edtScroll"))
                     ->setPlainText(
                         QStringLiteral("WELCOME TO THE SPRING INVITATIONAL - WARM UP ENDS AT 8:45"));
                 const char* const lines[][2] = {{"  EVENT 1", "200 MEDLEY RELAY"},
                                                 {"  EVENT 2", "500 FREE"},
                                                 {"  HEAT 1", ""},
                                                 {"  LANES 1-6", ""},
                                                 {"GOOD LUCK", "SWIMMERS!"},
                                                 {"  TIMERS", "TO LANES"}};
                 for (int n = 1; n <= 6; ++n) {
                     if (auto* first = screen->findChild<QLineEdit*>(QStringLiteral("txtL%1").arg(n)))
                         first->setText(QString::fromLatin1(lines[n - 1][0]));
                     if (*lines[n - 1][1] == 0)
                         continue;
                     if (auto* flag = screen->findChild<QCheckBox*>(QStringLiteral("chkS%1").arg(n)))
                         flag->click();
                     if (auto* second = screen->findChild<QLineEdit*>(QStringLiteral("txtA%1").arg(n)))
                         second->setText(QString::fromLatin1(lines[n - 1][1]));
                 }
                 screen->findChild<QPushButton*>(QStringLiteral("cmdTransmit"))->click();
                 return screen;
             },
             1500},
            {QStringLiteral("backup.png"), menuScreen(vornella::ui::MainMenu::Names::backup, "backup")},
            {QStringLiteral("restore.png"), menuScreen(vornella::ui::MainMenu::Names::restore, "backup")},
            {QStringLiteral("update.png"), menuScreen(vornella::ui::MainMenu::Names::update, "update")},
            {QStringLiteral("scoreboard-setup.png"),
             [&program, closeOthers]() -> QWidget* {
                 closeOthers();
                 program.mainWindow()
                     ->findChild<QAction*>(vornella::ui::MainMenu::Names::setupScoreboard)
                     ->trigger();
                 auto* setup = qobject_cast<vornella::ui::ScbSetup*>(visibleTop("SCB_SETUP"));
                 if (setup == nullptr)
                     return nullptr;
                 // One of the sample library's workouts on three lanes of three speeds, and a practice
                 // from 6:00 to 6:40 that the two slower lanes run past; another workout on lane 4.
                 const QStringList workouts = setup->setup().workoutNames();
                 const QString main = workouts.contains(QStringLiteral("MONDAY AEROBIC"))
                                          ? QStringLiteral("MONDAY AEROBIC")
                                          : workouts.value(0);
                 const QStringList paces{QString(), QStringLiteral("+10"), QStringLiteral("+20"),
                                         QStringLiteral("95%")};
                 const QString other = workouts.contains(QStringLiteral("FRIDAY SPEED"))
                                           ? QStringLiteral("FRIDAY SPEED")
                                           : workouts.value(workouts.size() - 1);
                 for (int n = 1; n <= std::min(4, setup->setup().work_lines()); ++n) {
                     setup->setup().setLane(n, n < 4 ? main : other);
                     setup->setup().setPace(n, paces.at(n - 1));
                 }
                 setup->setup().setPractice(6 * 3600, 6 * 3600 + 40 * 60);
                 setup->showLanes();
                 return setup;
             }},
            {QStringLiteral("run-scoreboard.png"),
             []() -> QWidget* {
                 // RUN SCOREBOARD builds the lane files and goes on to the run screen, which shows
                 // the virtual board inside itself; the three lanes of one workout are started.
                 if (QWidget* setup = visibleTop("SCB_SETUP"))
                     if (auto* run = setup->findChild<QPushButton*>(QStringLiteral("cmdRunScoreboard")))
                         run->click();
                 QCoreApplication::processEvents();
                 QWidget* screen = visibleTop("RUNSCBD");
                 if (screen != nullptr)
                     for (const char* lane : {"btnLANE1", "btnLANE2", "btnLANE3"})
                         if (auto* button = screen->findChild<QPushButton*>(QString::fromLatin1(lane)))
                             if (button->isEnabled())
                                 button->click();
                 return screen;
             },
             3200},
            {QStringLiteral("run-scoreboard-remote.png"),
             []() -> QWidget* {
                 // The same run screen with REMOTE pressed: the address, its QR code and the code.
                 QWidget* screen = visibleTop("RUNSCBD");
                 if (screen != nullptr)
                     if (auto* remote = screen->findChild<QPushButton*>(QStringLiteral("cmdREMOTE")))
                         if (!remote->isChecked())
                             remote->click();
                 return screen;
             },
             1500},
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
                 // Two more rows typed into the Type box, then a line it refuses, told under it.
                 if (auto* typeBox = editor->findChild<QPlainTextEdit*>(QStringLiteral("txtTYPE"))) {
                     for (const char* line : {"4 x 50 KICK @ 1:00 DOWN / r:30", "4 x 100 @ 1:30"}) {
                         typeBox->setPlainText(QString::fromLatin1(line));
                         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                         QApplication::sendEvent(typeBox, &enter);
                     }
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
