// The deck display over ten running lanes. Without arguments (offscreen): the time to repaint the
// whole 1920x1080 display for a counted second (target: under 4 ms, so that it never delays the
// 90 ms timer) and the process's CPU between seconds with the display shown and the lanes running
// on the real clock (target: under 1 %). With --shot FILE --lanes N: the display full screen on the
// desktop it runs on, the lanes staged to show every cue, saved as a picture of the whole screen;
// with --follow as well, the display of another machine (vornella --deck --follow) instead, paired
// with the code of the run's remote on the loopback and showing the lanes live from its feed.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/DeckOptions.h"
#include "core/ScriptedDialogs.h"
#include "CpuTime.h"
#include "deck/DeckSound.h"
#include "remote/DeckFollower.h"
#include "remote/RemoteServer.h"
#include "run/EngineLaneControl.h"
#include "run/LaneRunEngine.h"
#include "run/ManualRunClock.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "TenLaneBoard.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/DeckFollow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace vornella;

namespace {

// Stages ten lanes for the deck display and either times it or takes its picture. The lane table
// is written as DBF work files by TenLanes, which hands them to a LaneRunEngine and starts the
// lanes; a DeckDisplay is then put over that engine. In shot() and the first half of bench(), time
// moves only through countSecond(), so the staged second is repeatable; the second half of bench()
// lets RunTicker drive the engine from the real clock. The display refers to the engine, so it is
// created after TenLanes and destroyed before it.
struct Row
{
    // Neighbouring rows with the same name belong to one set; TenLanes numbers sets and intervals
    // from this.
    const char* set;
    int setRep, intRep, dist;
    const char* stroke;
    // In seconds: lane 2 repeats every 36, so its second interval ends at 72. The PAUSE row has 0.
    int time;
    const char* count;
};

// Ten lanes as a coach sets them up; at counted second 72 lane 1 is amber, lane 2 sends off, lane 3
// waits on a PAUSE row, lane 4 is held, lane 5 is done and the others run.
const std::vector<std::vector<Row>>& lanes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::vector<Row>> rows = {
        {{"MAIN 100S", 1, 3, 100, "FREE", 75, "D"}, {"MAIN 100S", 1, 1, 0, "REST", 60, "D"}},
        {{"FLY BUILD", 2, 6, 50, "FLY", 36, "D"}},
        {{"EASY THEN WAIT", 1, 1, 50, "EASY", 60, "D"},
         {"EASY THEN WAIT", 1, 0, 0, "PAUSE", 0, "D"},
         {"SPRINT 8X25", 1, 8, 25, "FREE", 30, "D"}},
        {{"SPRINT 8X25", 1, 8, 25, "FREE", 30, "D"}},
        {{"KICK SET", 1, 2, 25, "KICK", 30, "D"}},
        {{"IM ROUNDS", 3, 1, 200, "IM", 210, "U"}, {"IM ROUNDS", 3, 2, 50, "BACK", 60, "D"}},
        {{"DISTANCE FREE", 1, 10, 100, "FREE", 100, "D"}},
        {{"PULL 200S", 1, 5, 200, "PULL", 180, "D"}, {"COOL DOWN", 1, 1, 200, "EASY", 240, "D"}},
        {{"BREAST TECHNIQUE", 2, 4, 75, "BREAST", 80, "D"}},
        {{"AEROBIC 50S", 1, 20, 50, "FREE", 50, "D"}}};
    return rows;
}

// The pictures show a muted lane; nothing is played.
struct Silent : deck::DeckSound
{
    void play(Beep) override {}
};

// Member order matters: board refers to settings, ports and dialogs, and engine is given raw
// pointers to the tables, so each must be declared after what it uses. Destruction runs in
// reverse, with engine first and the folder last.
struct TenLanes
{
    QTemporaryDir folder;
    core::SysSettings settings = tenLaneBoard(QStringLiteral("ZOR"));
    core::ScriptedDialogs dialogs;
    board::SerialPorts ports{folder.path()};
    board::Scoreboard board{settings, ports, dialogs};
    std::vector<std::unique_ptr<store::Table>> tables;
    std::unique_ptr<run::LaneRunEngine> engine;

    // Fills and starts ten lanes whatever shown is; shown only sets how many lane lines the engine
    // works with. The clock is the caller's and must outlive this object.
    explicit TenLanes(const run::RunClock& clock, int shown)
    {
        settings.main_dir = folder.path() + QLatin1Char('/');
        engine = std::make_unique<run::LaneRunEngine>(settings, board, clock);
        engine->lane_state.work_lines = shown;
        for (int n = 1; n <= 10; ++n) {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("WORK%1.DBF").arg(n));
            store::Table::create(path, store::Schema::workxxTable());
            auto t = store::Table::open(path, store::Table::Access::Shared);
            // Restart for each lane. Lane 3 gets set 1 with intervals 1 and 2, then set 2 with
            // interval 1, because its third row has a new name.
            int intNum = 0, setNum = 0;
            QString last;
            for (const Row& r : lanes().at(size_t(n - 1))) {
                // last is empty before the first row, so that row always opens set 1.
                if (QLatin1String(r.set) != last) {
                    ++setNum;
                    intNum = 0;
                    last = QLatin1String(r.set);
                }
                t->appendRecord({{QStringLiteral("NAME"), QString::fromLatin1(r.set)},
                                 {QStringLiteral("SET_REP"), double(r.setRep)},
                                 {QStringLiteral("INT_REP"), double(r.intRep)},
                                 {QStringLiteral("DIST"), double(r.dist)},
                                 {QStringLiteral("STROKE"), QString::fromLatin1(r.stroke)},
                                 {QStringLiteral("TIME"), double(r.time)},
                                 {QStringLiteral("COUNT"), QString::fromLatin1(r.count)},
                                 {QStringLiteral("INT_NUM"), double(++intNum)},
                                 {QStringLiteral("SET_NUM"), double(setNum)},
                                 {QStringLiteral("WORKOUT"), QStringLiteral("TUESDAY")}});
            }
            // The engine gets the table's own address, which stays put when the vector grows,
            // since only the unique_ptr moves.
            tables.push_back(std::move(t));
            engine->setLaneFile(n, tables.back().get());
            engine->openLane(n);
        }
        // The lanes are started in a loop of their own, after every file is loaded, so that table
        // creation does not come between one lane's start and the next.
        engine->startClock();
        for (int n = 1; n <= 10; ++n)
            engine->laneButton(n);
    }
};

// Timer calls of 90 ms on the manual clock until one more second has counted.
void countSecond(run::LaneRunEngine& engine, run::ManualRunClock& clock)
{
    // The engine's clock must already be started: if its count never rises, the loop does not end.
    // At 0.09 s a call, a second takes 11 or 12 calls.
    const long long target = engine.countedSeconds() + 1;
    while (engine.countedSeconds() < target) {
        clock.advance(0.09);
        engine.UP_CLK();
    }
}

// Moves the lanes to counted second 72. Lane 4 is held at 40, which is 10 seconds into its second
// 30-second interval, and stays held for the remaining 32.
void stage(TenLanes& ten, run::ManualRunClock& clock)
{
    while (ten.engine->countedSeconds() < 72) {
        countSecond(*ten.engine, clock);
        if (ten.engine->countedSeconds() == 40)
            ten.engine->setHold(4, true);
    }
}

// Returns 0 only when the picture was saved, and main() passes that on as the exit code.
int shot(const QString& file, int shown, const QString& monitor)
{
    run::ManualRunClock clock;
    TenLanes ten(clock, shown);
    core::DeckOptions options;
    options.sound = true;
    options.monitor = monitor;
    ui::DeckDisplay deck(*ten.engine, options, nullptr, std::make_unique<Silent>());
    // The display lives on the stack, so Qt must not delete it when it closes.
    deck.setAttribute(Qt::WA_DeleteOnClose, false);
    // Mutes lane 2, or lane 1 when it is the only one shown, so that the muted lane is among those
    // in the picture.
    deck.cues().setMuted(std::min(shown, 2), true);
    deck.showOn(monitor.isEmpty() ? QGuiApplication::primaryScreen()
                                  : ui::DeckDisplay::chosenScreen(options, nullptr));
    stage(ten, clock);
    int code = 1;
    // The delay gives the event loop time to paint. The manual clock stands still meanwhile, so
    // the lanes remain at second 72. Capturing by reference works because exec() returns only
    // after quit(), while the locals still exist.
    QTimer::singleShot(1500, [&] {
        code = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG") ? 0 : 1;
        std::printf("%s: %d lanes, %dx%d at %d,%d on %s, clock digits %d px\n", qPrintable(file), shown,
                    deck.width(), deck.height(), deck.x(), deck.y(), qPrintable(deck.screen()->name()),
                    deck.layout().digitHeight());
        QApplication::quit();
    });
    QApplication::exec();
    return code;
}

int followShot(const QString& file, int shown)
{
    // The run: the staged lanes, their remote on the loopback, a counted second every second.
    run::ManualRunClock clock;
    TenLanes ten(clock, shown);
    stage(ten, clock);
    run::EngineLaneControl control(*ten.engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    if (!server.start(control, 0, QHostAddress::LocalHost)) {
        std::fprintf(stderr, "the remote did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    QTimer seconds;
    QObject::connect(&seconds, &QTimer::timeout, [&] {
        countSecond(*ten.engine, clock);
        control.secondCounted();
    });
    seconds.start(1000);

    // The other machine's display, paired with the code typed into its own box.
    remote::DeckFollower follower(QHostAddress::LocalHost, server.port());
    core::DeckOptions options;
    options.sound = true;
    ui::DeckFollow display(follower, options, std::make_unique<Silent>());
    display.setMuted(std::min(shown, 2), true);
    display.showOn(QGuiApplication::primaryScreen());
    auto* code = display.findChild<QLineEdit*>(QStringLiteral("txtCODE"));
    if (code == nullptr)
        return 1;
    code->setText(server.pairing().code());
    emit code->returnPressed();

    int result = 1;
    QTimer::singleShot(6000, [&] {
        const bool live = follower.feed() == remote::DeckFollower::Feed::Live && display.feedText().isEmpty();
        result = live && QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG") ? 0 : 1;
        std::printf("%s: %d lanes followed from %s, %s, %dx%d, clock digits %d px\n", qPrintable(file), shown,
                    qPrintable(follower.target()), live ? "live" : "NOT LIVE", display.width(),
                    display.height(), display.layout().digitHeight());
        QApplication::quit();
    });
    QApplication::exec();
    return result;
}

int bench()
{
    {
        // The enclosing block destroys this display and its lanes before the CPU passes begin, so
        // they add nothing to those figures.
        run::ManualRunClock clock;
        TenLanes ten(clock, 10);
        ui::DeckDisplay deck(*ten.engine, core::DeckOptions{}, nullptr);
        deck.setAttribute(Qt::WA_DeleteOnClose, false);
        deck.setFixedSize(1920, 1080);
        deck.show();
        // Handles the events of the first showing now, to keep them out of the first sample.
        QApplication::processEvents();
        const int seconds = 300;
        std::vector<double> ms;
        for (int s = 0; s < seconds; ++s) {
            // Advanced before the timer starts: the engine's own work is not charged to the
            // repaint.
            countSecond(*ten.engine, clock);
            QElapsedTimer t;
            t.start();
            // repaint() paints before it returns, whereas update() would only queue the painting
            // and leave nothing to time.
            deck.repaint();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double m : ms)
            sum += m;
        // The samples are sorted, so positions give the figures: of 300, index 150 is the median,
        // index 297 the 99th percentile with two samples above it, and the last is the worst.
        std::printf(
            "repaint of the whole 1920x1080 display for a counted second, ten lanes, %d seconds:\n"
            "  mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms (target < 4 ms)\n",
            seconds, sum / seconds, ms.at(ms.size() / 2), ms.at(ms.size() * 99 / 100), ms.back());
    }
    // The real clock and the real 90 ms calls, without the display and with it: what the display
    // adds to the run between seconds.
    for (const bool shown : {false, true}) {
        run::SteadyRunClock clock;
        TenLanes ten(clock, 10);
        run::RunTicker ticker(*ten.engine);
        // Stays null in the first pass, which gives the baseline to compare with.
        std::unique_ptr<ui::DeckDisplay> deck;
        if (shown) {
            deck = std::make_unique<ui::DeckDisplay>(*ten.engine, core::DeckOptions{}, nullptr);
            // The unique_ptr owns the display; deletion by Qt on close would free it twice.
            deck->setAttribute(Qt::WA_DeleteOnClose, false);
            deck->setFixedSize(1920, 1080);
            deck->show();
        }
        QApplication::processEvents();
        ticker.start();
        const int wallMs = 15000;
        // Read after the set-up and the first events, so only the run itself is counted.
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        QTimer::singleShot(wallMs, [] { QApplication::quit(); });
        QApplication::exec();
        const double cpu = cpuSeconds() - cpu0;
        // Measured rather than taken as 15 s, since the quit timer can fire late. CPU of 0.15 s
        // over 15 s of wall time prints as 1 %.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        std::printf("ten lanes running on the real clock, %s, %.1f s: CPU %.3f s = %.2f %% (%lld counted "
                    "seconds)\n",
                    shown ? "the display shown" : "no display", wall, cpu, 100.0 * cpu / wall,
                    ten.engine->countedSeconds());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption shotOption(QStringLiteral("shot"), QStringLiteral("Saves a picture"),
                                        QStringLiteral("FILE"));
    const QCommandLineOption lanesOption(QStringLiteral("lanes"), QStringLiteral("Lanes shown"),
                                         QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption monitorOption(QStringLiteral("monitor"), QStringLiteral("The monitor's name"),
                                           QStringLiteral("NAME"));
    const QCommandLineOption followOption(
        QStringLiteral("follow"), QStringLiteral("With --shot: the display that follows the run's remote"));
    parser.addOptions({shotOption, lanesOption, monitorOption, followOption});
    parser.process(app);
    if (parser.isSet(shotOption) && parser.isSet(followOption))
        return followShot(parser.value(shotOption), std::clamp(parser.value(lanesOption).toInt(), 1, 10));
    if (parser.isSet(shotOption))
        return shot(parser.value(shotOption), std::clamp(parser.value(lanesOption).toInt(), 1, 10),
                    parser.value(monitorOption));
    return bench();
}
