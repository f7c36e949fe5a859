// What the lane engine costs and how well it keeps time. Prints three figures; run it from a
// release build:
//   - a 90 ms timer call that counts no second;
//   - a counted second with ten running lanes, frames built and queued on a pseudo-terminal;
//   - with --drift SECONDS, a run of that many seconds on the real clock while every core is busy
//     with other work: where each counted second falls against the real second.
#include "../board/RawPty.h"
#include "../board/TenLaneBoard.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "core/SysSettings.h"
#include "run/LaneRunEngine.h"
#include "run/ManualRunClock.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "TenLaneFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vornella;

namespace {

using Steady = std::chrono::steady_clock;

// A floating-point duration keeps the fraction: 1,500 ns becomes 1.5.
double microseconds(Steady::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The ten lanes under a scrolling line.
core::SysSettings tenLanesAndScroll()
{
    core::SysSettings s = tenLaneBoard(QStringLiteral("ZOR"));
    s.sys_scroll = 1;
    s.no_ch_scroll = 32;
    return s;
}

// Drives the engine with a hand-moved clock, so 20,000 seconds pass without waiting. UP_CLK()
// tells by its result whether the call counted a second, and that decides which of the two samples
// its time joins.
int costs()
{
    RawPty pty;
    if (!pty.open())
        return 1;
    QTemporaryDir folder;
    board::SerialPorts ports(folder.path());
    ports.portMap().setEntry(2, pty.device);
    core::SysSettings s = tenLanesAndScroll();
    core::ScriptedDialogs dialogs;
    board::Scoreboard sb(s, ports, dialogs);
    if (!sb.TIMRINIT()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(pty.device));
        return 1;
    }
    // The engine receives bare pointers to these tables, so they are declared before it and
    // outlive it.
    auto tables = bench::laneFiles(folder.path());
    run::ManualRunClock clock;
    run::LaneRunEngine engine(s, sb, clock);
    // The lanes get their files and are opened first; then the clock starts, and the lanes are set
    // going last.
    bench::openLanes(engine, tables);
    engine.startClock();
    engine.startStopAll();

    const int seconds = 20000;
    std::vector<double> idle;
    std::vector<double> counted;
    // At 0.09 s a step there are about 11 calls to a second, one of which counts it. Twelve places
    // per second therefore hold all the idle times without the vector growing during the run.
    idle.reserve(size_t(seconds) * 12);
    counted.reserve(size_t(seconds));
    long long framesBefore = 0;
    (void)framesBefore;
    while (engine.countedSeconds() < seconds) {
        // Steps of 90 ms do not divide a second evenly, so the counting call comes after 11 or 12
        // steps, as it would with a real 90 ms timer.
        clock.advance(0.09);
        const auto t0 = Steady::now();
        const bool second = engine.UP_CLK();
        const auto t1 = Steady::now();
        (second ? counted : idle).push_back(microseconds(t1 - t0));
        if (second) {
            // The event loop hands the queue to the device between timer calls.
            QCoreApplication::processEvents();
            // Emptied after every counted second and outside the timed span, so a full pty cannot
            // hold up later frames.
            pty.drain();
        }
    }
    // Printed with the figures as a check: if lanes had stopped along the way, the counted seconds
    // would look cheaper than ten running lanes are. Lanes are numbered from 1.
    int running = 0;
    for (int lane = 1; lane <= 10; ++lane)
        running += engine.lane_state.LN_STATUS[lane] == run::LaneStatus::RUN;
    std::printf(
        "90 ms timer call without a second: median %.3f us, 99.9%% %.3f us, max %.3f us (%zu calls)\n",
        bench::percentile(idle, 0.5), bench::percentile(idle, 0.999), bench::percentile(idle, 1.0),
        idle.size());
    std::printf("counted second, ten running lanes, frames queued on a pty: median %.2f us, 99.9%% %.2f us, "
                "max %.2f us (%zu seconds, %d lanes still running)\n",
                bench::percentile(counted, 0.5), bench::percentile(counted, 0.999),
                bench::percentile(counted, 1.0), counted.size(), running);
    sb.close_port();
    ports.flush(1000);
    return 0;
}

// Runs the engine from its ticker on the real clock and notes at each counted second how far the
// count is ahead of the time elapsed. The load threads start before the ticker and end after it,
// so the whole run is under load.
int drift(int seconds)
{
    QTemporaryDir folder;
    board::SerialPorts ports(folder.path());
    core::SysSettings s = tenLanesAndScroll();
    s.time_com = 1; // the virtual board of a new installation
    core::ScriptedDialogs dialogs;
    board::Scoreboard sb(s, ports, dialogs);
    sb.TIMRINIT();
    auto tables = bench::laneFiles(folder.path());
    run::SteadyRunClock clock;
    run::LaneRunEngine engine(s, sb, clock);
    bench::openLanes(engine, tables);

    // Other work on every core while the clock runs.
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    // hardware_concurrency() may return 0 when the number is not known; one thread is then
    // started.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i)
        load.emplace_back([&stop, i] {
            // Volatile keeps the compiler from dropping a loop whose result is hardly used.
            volatile double x = 1.0 + i;
            std::vector<char> scratch;
            // Relaxed order is enough, since the flag guards no other data. It is read once per
            // 100,000 square roots, so a thread ends shortly after the flag is set.
            while (!stop.load(std::memory_order_relaxed)) {
                for (int k = 0; k < 100000; ++k)
                    x = std::sqrt(x * x + 1.0);
                // Writing a mebibyte each time round loads the memory and caches too, not just the
                // arithmetic.
                scratch.assign(size_t(1 << 20), char(int(x)));
            }
        });

    double minLead = 1e9, maxLead = -1e9;
    long long outside = 0, total = 0;
    run::RunTicker ticker(engine);
    engine.startClock();
    engine.startStopAll();
    ticker.setOnSecond([&] {
        // Positive when the count runs ahead: 60 seconds counted at 59.80 s elapsed is a lead of
        // 0.20, inside the band. A second counted late gives a negative lead and falls outside.
        const double lead = double(engine.countedSeconds()) - (clock.elapsed() - engine.CLK_START());
        // The first counted second enters neither the extremes nor the totals.
        if (engine.countedSeconds() > 1) {
            ++total;
            minLead = std::min(minLead, lead);
            maxLead = std::max(maxLead, lead);
            if (lead < 0.17 - 1e-3 || lead > 0.25 + 1e-3)
                ++outside;
        }
        if (engine.countedSeconds() % 60 == 0) {
            std::printf("  %lld s: leads so far %.3f ... %.3f s, %lld outside 0.17 ... 0.25\n",
                        engine.countedSeconds(), minLead, maxLead, outside);
            // Shows the line at once even when the output goes to a file or pipe, where it would
            // otherwise wait in the buffer.
            std::fflush(stdout);
        }
        if (engine.countedSeconds() >= seconds)
            QCoreApplication::quit();
    });
    ticker.start();
    QCoreApplication::exec();
    ticker.stop();
    // The flag must be set before the joins, or they would wait forever. The threads hold a
    // reference to it, so all of them have to end before this function returns.
    stop = true;
    for (std::thread& t : load)
        t.join();
    std::printf("real clock, %d s with %u busy threads: each counted second came %.3f ... %.3f s before the "
                "real second; %lld of %lld outside 0.17 ... 0.25 s (1 ms tolerance)\n",
                seconds, cores, minLead, maxLead, outside, total);
    sb.close_port();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // "--drift 120" runs for 120 seconds, "--drift" as the last argument for 600. Without it
    // indexOf gives -1 and the cost figures are taken instead.
    const int at = int(args.indexOf(QStringLiteral("--drift")));
    if (at >= 0)
        return drift(at + 1 < args.size() ? args.at(at + 1).toInt() : 600);
    return costs();
}
