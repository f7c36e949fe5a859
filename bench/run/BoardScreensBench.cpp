// What the board screens' logic costs: a second of the time-of-day clock on every board make,
// built and queued on a real pseudo-terminal (target: under 20 us); and opening the EZ workout's
// ten lanes with the category list of a 100,000-row library (target, with the screen: under
// 150 ms). Prints its figures; run it from a release build.
#include "../board/CpuTime.h"
#include "../board/RawPty.h"
#include "../board/TenLaneBoard.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "LibraryGenerator.h"
#include "run/EzWorkout.h"
#include "run/ManualRunClock.h"
#include "run/TimeOfDayClock.h"
#include "store/Session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

using namespace vornella;

namespace {

// One board setup to measure. The scroll value goes into sys_scroll as it stands and also picks
// no_ch_scroll: 1 gives a scroll line of 32 characters, 0 gives none.
struct Make
{
    const char* name;
    const char* code;
    bool numeric;
    int scroll;
};

// Every make gets its own pty, folder, session and scoreboard, so nothing queued for one board
// reaches the figures of the next. The result serves as the exit code: 0 when all makes ran, 1 as
// soon as a pty or a board port fails to open.
int clockSeconds()
{
    const Make makes[] = {{"ZOR alphanumeric", "ZOR", false, 1},
                          {"ZOR no scroll line", "ZOR", false, 0},
                          {"ZOR numeric", "ZOR", true, 1},
                          {"DAK", "DAK", false, 0},
                          {"KYR", "KYR", false, 0},
                          {"COL", "COL", false, 0}};
    const int seconds = 20000;
    std::printf("time-of-day clock: one second built and queued on a pty, %d seconds each\n", seconds);
    for (const Make& make : makes) {
        RawPty pty;
        if (!pty.open())
            return 1;
        QTemporaryDir folder;
        core::Installation installation(folder.path());
        installation.ensure();
        store::Session session(installation.mainDir(), installation.dataDir());
        board::SerialPorts ports(folder.path());
        // Entry 2 of the port map leads to the pty's device. The entry must be in place before
        // tod.open(), which opens the board's port.
        ports.portMap().setEntry(2, pty.device);
        core::SysSettings s = tenLaneBoard(QString::fromLatin1(make.code), make.numeric);
        s.sys_scroll = make.scroll;
        s.no_ch_scroll = make.scroll ? 32 : 0;
        core::ScriptedDialogs dialogs;
        board::Scoreboard sb(s, ports, dialogs);
        run::ManualRunClock clock(QTime(9, 5, 7));
        run::TimeOfDayClock tod(session, s, sb, dialogs, clock);
        if (tod.open() == run::TimeOfDayClock::Opened::PortFailed) {
            std::fprintf(stderr, "%s: cannot open %s\n", make.name, qPrintable(pty.device));
            return 1;
        }
        tod.timer()->stop(); // the seconds come from here
        // Clamps to the last line offered: with two lines it takes index 1, with three or more
        // index 2.
        tod.chooseLine(std::min(2, int(tod.lines().size()) - 1));
        double building = 0, worst = 0;
        for (int second = 0; second < seconds; ++second) {
            clock.advance(1.0);
            // Only tod.second() lies between the two readings. Handing the queue to the device and
            // emptying the pty come after t1, so they stay out of the figures.
            const double t0 = cpuSeconds();
            tod.second();
            const double t1 = cpuSeconds();
            QCoreApplication::processEvents();
            // Reads away what the board sent; otherwise 20,000 seconds of frames would pile up in
            // the pty's limited buffer.
            pty.drain();
            building += t1 - t0;
            worst = std::max(worst, t1 - t0);
        }
        // The sums are in seconds, hence the factor of a million: 0.3 s over 20,000 calls prints
        // as a mean of 15.00 us.
        std::printf("  %-19s mean %6.2f us   worst %7.2f us\n", make.name, building / seconds * 1e6,
                    worst * 1e6);
        tod.close();
        // What is still queued goes out while the pty exists; pty is declared first in the loop
        // body and is therefore destroyed last.
        ports.flush(1000);
    }
    return 0;
}

// The library is written once and then opened five times, each with a new session, scoreboard and
// workout. Only ez.open() is timed, on the steady clock, so waiting for the disk counts here,
// unlike in the CPU readings of clockSeconds().
int ezOpening()
{
    QTemporaryDir folder;
    core::Installation installation(folder.path());
    installation.ensure();
    bench::generateLibrary(installation.mainDir());
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        store::Session session(installation.mainDir(), installation.dataDir());
        // Asks for the SET table before the timing starts, so that what this first request costs
        // stays out of the opening.
        session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        core::SysSettings s = tenLaneBoard(QStringLiteral("ZOR"));
        s.time_com = 1; // the virtual board
        s.main_dir = installation.mainDir();
        s.data_dir = installation.dataDir();
        board::SerialPorts ports(folder.path());
        core::ScriptedDialogs dialogs;
        board::Scoreboard sb(s, ports, dialogs);
        run::ManualRunClock clock;
        run::EzWorkout ez(session, s, sb, dialogs, clock);
        const auto t0 = std::chrono::steady_clock::now();
        ez.open();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (round == 0)
            std::printf("EZ workout opening: %d lanes, %lld categories of a 100,000-row library\n",
                        ez.work_lines(), (long long)ez.categories().size());
        ez.close();
    }
    // After sorting, index 5 / 2 = 2 is the middle of the five times and the last one is the
    // worst.
    std::sort(times.begin(), times.end());
    std::printf("  ten lane tables emptied, category list built, board opened and cleared: median %.1f ms, "
                "worst %.1f ms (5 openings)\n",
                times[times.size() / 2], times.back());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A failure in the clock part ends the program with its code, and the EZ part is not run.
    if (const int failed = clockSeconds())
        return failed;
    return ezOpening();
}
