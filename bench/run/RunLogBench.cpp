// The counted second with the training log recording against recording off: ten lanes whose rows
// end every few seconds (so that nearly every second closes a row somewhere and the log commits),
// frames queued on a pseudo-terminal, the log a real table on disk with its journal. A run counts
// `seconds` seconds on a manual clock; every counted second (UP_CLK that counts one, the recorder's
// share inside it included) is timed, and apart from it the event loop's turn after the second,
// where the log is written. In a real run a second of other work (the screen painting, other
// programs) lies between two counted seconds, so the caches are cold for both: the benchmark walks
// a buffer larger than the caches between seconds, recording or not. Runs alternate on and off; the
// figures are the medians of the runs.
// With --real SECONDS SPEED the lanes run on the real clock (SPEED times as fast) through the run
// screen's 90 ms calls, and the figure is where each counted second falls against the real second
// (its lead, as run_bench --drift tells it), recording on against off.
//   run_log_bench [seconds per run] [runs of each]
//   run_log_bench --real [seconds per run] [speed] [runs of each]
#include "../board/RawPty.h"
#include "../board/TenLaneBoard.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "run/LaneRunEngine.h"
#include "run/ManualRunClock.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "run/TrainingLog.h"
#include "run/TrainingLogRecorder.h"
#include "store/Session.h"
#include "TenLaneFiles.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

using namespace vornella;

namespace {

using Steady = std::chrono::steady_clock;

struct Figures
{
    double median = 0, p99 = 0, p999 = 0, max = 0, write = 0, writeMax = 0;
    qsizetype pieces = 0;
};

// Memory larger than the caches, walked between two counted seconds.
std::vector<char>& elsewhere()
{
    static std::vector<char> buffer(size_t(64) << 20, 1);
    return buffer;
}

void coolCaches()
{
    std::vector<char>& b = elsewhere();
    for (size_t i = 0; i < b.size(); i += 64)
        b[i] = char(b[i] + 1);
}

// Ten lanes on their lane files and the board on the pseudo-terminal, in a folder of their own
// that is also the log's data folder, on the given clock.
struct TenLanes
{
    TenLanes(RawPty& pty, const run::RunClock& clock)
        : ports(folder.path()), s(tenLaneBoard(QStringLiteral("ZOR"))), sb(s, ports, dialogs),
          session(folder.path(), folder.path()), engine(s, sb, clock)
    {
        ports.portMap().setEntry(2, pty.device);
        opened = sb.TIMRINIT();
        tables = bench::laneFiles(folder.path());
        bench::openLanes(engine, tables);
    }
    ~TenLanes()
    {
        sb.close_port();
        ports.flush(1000);
    }

    QTemporaryDir folder;
    board::SerialPorts ports;
    core::SysSettings s;
    core::ScriptedDialogs dialogs;
    board::Scoreboard sb;
    store::Session session;
    run::LaneRunEngine engine;
    std::vector<std::unique_ptr<store::Table>> tables;
    bool opened = false;
};

Figures once(RawPty& pty, bool recording, int seconds)
{
    run::ManualRunClock clock;
    TenLanes lanes(pty, clock);
    if (!lanes.opened)
        return {};
    run::LaneRunEngine& engine = lanes.engine;
    store::Session& session = lanes.session;
    std::unique_ptr<run::TrainingLogRecorder> recorder;
    if (recording)
        recorder = std::make_unique<run::TrainingLogRecorder>(session, engine, QStringLiteral("RUN"));
    engine.startClock();
    engine.startStopAll();

    std::vector<double> counted, writes;
    counted.reserve(size_t(seconds));
    writes.reserve(size_t(seconds));
    while (engine.countedSeconds() < seconds) {
        clock.advance(0.09);
        const auto t0 = Steady::now();
        const bool second = engine.UP_CLK();
        const auto t1 = Steady::now();
        if (!second)
            continue;
        counted.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // The event loop's turn after the second: the log's write, the queue to the device.
        const auto w0 = Steady::now();
        QCoreApplication::processEvents();
        writes.push_back(std::chrono::duration<double, std::micro>(Steady::now() - w0).count());
        pty.drain();
        coolCaches();
    }
    Figures f;
    f.median = bench::percentile(counted, 0.5);
    f.p99 = bench::percentile(counted, 0.99);
    f.p999 = bench::percentile(counted, 0.999);
    f.max = bench::percentile(counted, 1.0);
    f.write = bench::percentile(writes, 0.5);
    f.writeMax = bench::percentile(writes, 1.0);
    if (recorder) {
        recorder.reset();
        f.pieces = run::TrainingLog(session).read().size();
    }
    return f;
}

// The leads of the counted seconds of one run on the real clock, in milliseconds.
std::vector<double> realRun(RawPty& pty, bool recording, int seconds, double speed)
{
    run::SteadyRunClock clock(speed);
    TenLanes lanes(pty, clock);
    if (!lanes.opened)
        return {};
    run::LaneRunEngine& engine = lanes.engine;
    std::unique_ptr<run::TrainingLogRecorder> recorder;
    if (recording)
        recorder = std::make_unique<run::TrainingLogRecorder>(lanes.session, engine, QStringLiteral("RUN"));
    std::vector<double> leads;
    run::RunTicker ticker(engine);
    engine.startClock();
    engine.startStopAll();
    ticker.setOnSecond([&] {
        if (engine.countedSeconds() > 1)
            leads.push_back(
                1000.0 * (double(engine.countedSeconds()) - (clock.elapsed() - engine.CLK_START())) / speed);
        pty.drain();
        if (engine.countedSeconds() >= seconds)
            QCoreApplication::quit();
    });
    ticker.start();
    QCoreApplication::exec();
    ticker.stop();
    return leads;
}

int real(int seconds, double speed, int runs)
{
    RawPty pty;
    if (!pty.open())
        return 1;
    std::vector<double> on, off;
    for (int r = 0; r < runs; ++r) {
        for (const bool recording : {false, true}) {
            const std::vector<double> leads = realRun(pty, recording, seconds, speed);
            (recording ? on : off).insert((recording ? on : off).end(), leads.begin(), leads.end());
        }
    }
    for (const bool recording : {false, true}) {
        const std::vector<double>& v = recording ? on : off;
        std::printf(
            "real clock x%.0f, recording %-3s: a counted second comes before the real second by median "
            "%.2f ms; at the latest 0.1%% %.2f ms, the latest %.2f ms (%zu seconds)\n",
            speed, recording ? "on" : "off", bench::percentile(v, 0.5), bench::percentile(v, 0.001),
            bench::percentile(v, 0.0), v.size());
    }
    return 0;
}

double medianOf(std::vector<Figures>& runs, double Figures::*field)
{
    std::vector<double> v;
    for (const Figures& f : runs)
        v.push_back(f.*field);
    return bench::percentile(v, 0.5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--real")
        return real(argc > 2 ? std::max(60, atoi(argv[2])) : 600,
                    argc > 3 ? std::max(1.0, atof(argv[3])) : 10.0,
                    argc > 4 ? std::max(1, atoi(argv[4])) : 2);
    const int seconds = argc > 1 ? std::max(100, atoi(argv[1])) : 5000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    RawPty pty;
    if (!pty.open())
        return 1;
    std::vector<Figures> on, off;
    for (int r = 0; r < runs; ++r) {
        off.push_back(once(pty, false, seconds));
        on.push_back(once(pty, true, seconds));
    }
    for (auto* side : {&off, &on}) {
        const bool recording = side == &on;
        std::printf(
            "counted second, ten lanes, recording %-3s: median %.2f us, 99%% %.2f us, 99.9%% %.2f us, "
            "max %.2f us; the event loop's turn after it (the log written there) median %.1f us, "
            "max %.1f us%s\n",
            recording ? "on" : "off", medianOf(*side, &Figures::median), medianOf(*side, &Figures::p99),
            medianOf(*side, &Figures::p999), medianOf(*side, &Figures::max), medianOf(*side, &Figures::write),
            medianOf(*side, &Figures::writeMax),
            recording ? qPrintable(QStringLiteral(" (%1 records a run)").arg(side->front().pieces)) : "");
    }
    std::printf("99.9%% on / off: %.2f (medians of %d runs of %d seconds each, alternating)\n",
                medianOf(on, &Figures::p999) / std::max(1e-9, medianOf(off, &Figures::p999)), runs, seconds);
    return 0;
}
