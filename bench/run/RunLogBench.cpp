// The counted second with the training log recording against recording off: ten lanes whose rows
// end every few seconds (so that nearly every second closes a row somewhere and the log commits),
// frames queued on a pseudo-terminal, the log a real table on disk with its journal. A run counts
// `seconds` seconds on a manual clock; every counted second (UP_CLK that counts one, the recorder's
// share inside it included) is timed, and apart from it the event loop's turn after the second,
// where the recorder copies the rows the lanes moved to and hands what closed to the log's writer;
// the writer commits on its own thread meanwhile, and its units of work are timed there. In a real
// run a second of other work (the screen painting, other programs) lies between two counted
// seconds, so the caches are cold for both: the benchmark walks a buffer larger than the caches
// between seconds, recording or not. Runs alternate on and off; the figures are the medians of the
// runs.
// On glibc the allocations made inside the counted seconds are counted too (every allocation of the
// program goes through the counter below), so that what recording adds to them shows.
// With --real SECONDS SPEED the lanes run on the real clock (SPEED times as fast) through the run
// screen's 90 ms calls, and the figure is where each counted second falls against the real second
// (its lead, as run_bench --drift tells it), recording on against off.
//   run_log_bench [seconds per run] [runs of each] [control]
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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORNELLA_COUNT_ALLOCATIONS 0 // a sanitizer's allocator stands before the C library's
#elif defined(__GLIBC__)
#define VORNELLA_COUNT_ALLOCATIONS 1
#else
#define VORNELLA_COUNT_ALLOCATIONS 0
#endif

#if VORNELLA_COUNT_ALLOCATIONS
// Every allocation of the program comes here (the executable's own malloc stands before the C
// library's); while `counting` is set on a thread, that thread's allocations are counted.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void __libc_free(void* p);

namespace {
thread_local bool counting = false;
thread_local long long allocations = 0;
} // namespace

extern "C" void* malloc(size_t size)
{
    allocations += counting;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    allocations += counting;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size)
{
    allocations += counting;
    return __libc_realloc(p, size);
}
extern "C" void free(void* p)
{
    __libc_free(p);
}
constexpr bool allocationsCounted = true;
#else
namespace {
bool counting = false;
long long allocations = 0;
} // namespace
constexpr bool allocationsCounted = false;
#endif

namespace {

using Steady = std::chrono::steady_clock;

struct Figures
{
    double median = 0, p99 = 0, p999 = 0, max = 0, turn = 0, turnMax = 0;
    // The writer's units of work, on its own thread.
    double unitCount = 0, unitMean = 0, unitSlowest = 0;
    qsizetype pieces = 0;
    double allocationsPerSecond = 0; // made inside the counted seconds, on average
    std::vector<double> counted;     // every counted second, in microseconds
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
    Figures f;
    run::ManualRunClock clock;
    TenLanes lanes(pty, clock);
    if (!lanes.opened)
        return f;
    run::LaneRunEngine& engine = lanes.engine;
    store::Session& session = lanes.session;
    std::unique_ptr<run::TrainingLogRecorder> recorder;
    if (recording)
        recorder = std::make_unique<run::TrainingLogRecorder>(session, engine, QStringLiteral("RUN"));
    engine.startClock();
    engine.startStopAll();

    std::vector<double>& counted = f.counted;
    std::vector<double> turns;
    counted.reserve(size_t(seconds));
    turns.reserve(size_t(seconds));
    long long madeInSeconds = 0;
    while (engine.countedSeconds() < seconds) {
        clock.advance(0.09);
        const long long allocatedBefore = allocations;
        counting = true;
        const auto t0 = Steady::now();
        const bool second = engine.UP_CLK();
        const auto t1 = Steady::now();
        counting = false;
        if (!second)
            continue;
        madeInSeconds += allocations - allocatedBefore;
        counted.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // The event loop's turn after the second: the log's hand-over, the queue to the device.
        const auto w0 = Steady::now();
        QCoreApplication::processEvents();
        turns.push_back(std::chrono::duration<double, std::micro>(Steady::now() - w0).count());
        pty.drain();
        coolCaches();
    }
    f.median = bench::percentile(counted, 0.5);
    f.p99 = bench::percentile(counted, 0.99);
    f.p999 = bench::percentile(counted, 0.999);
    f.max = bench::percentile(counted, 1.0);
    f.turn = bench::percentile(turns, 0.5);
    f.turnMax = bench::percentile(turns, 1.0);
    f.allocationsPerSecond = double(madeInSeconds) / double(std::max<size_t>(1, counted.size()));
    if (recorder) {
        recorder->finish();
        const run::TrainingLogWriter::Writes w = recorder->writes();
        f.unitCount = w.units;
        f.unitMean = w.totalMs / std::max(1, w.units);
        f.unitSlowest = w.slowestMs;
        recorder.reset();
        f.pieces = run::TrainingLog(session).read().size();
    }
    return f;
}

// The leads of the counted seconds of one run on the real clock, in milliseconds, and the slowest
// of the log writer's units of work.
std::vector<double> realRun(RawPty& pty, bool recording, int seconds, double speed, double& slowestUnit)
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
    if (recorder) {
        recorder->finish();
        slowestUnit = std::max(slowestUnit, recorder->writes().slowestMs);
    }
    return leads;
}

int real(int seconds, double speed, int runs)
{
    RawPty pty;
    if (!pty.open())
        return 1;
    std::vector<double> on, off;
    double slowestUnit = 0;
    for (int r = 0; r < runs; ++r) {
        for (const bool recording : {false, true}) {
            const std::vector<double> leads = realRun(pty, recording, seconds, speed, slowestUnit);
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
    std::printf("the slowest unit of work of the log's writer, on its own thread: %.2f ms\n", slowestUnit);
    return 0;
}

double medianOf(std::vector<Figures>& runs, double Figures::*field)
{
    std::vector<double> v;
    for (const Figures& f : runs)
        v.push_back(f.*field);
    return bench::percentile(v, 0.5);
}

// The 99.9th percentile of every counted second of the runs together, and its range from run to run.
struct Tail
{
    double pooled = 0, least = 0, most = 0;
};

Tail tailOf(const std::vector<Figures>& runs)
{
    std::vector<double> all;
    Tail t{0, 1e300, 0};
    for (const Figures& f : runs) {
        all.insert(all.end(), f.counted.begin(), f.counted.end());
        t.least = std::min(t.least, f.p999);
        t.most = std::max(t.most, f.p999);
    }
    t.pooled = bench::percentile(all, 0.999);
    return t;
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
    // "control": both sides record nothing, so that the two sides' difference shows what the
    // machine's noise alone makes of the figures.
    const bool control = argc > 3 && QByteArray(argv[3]) == "control";
    RawPty pty;
    if (!pty.open())
        return 1;
    std::vector<Figures> on, off;
    for (int r = 0; r < runs; ++r) {
        off.push_back(once(pty, false, seconds));
        on.push_back(once(pty, !control, seconds));
    }
    for (auto* side : {&off, &on}) {
        const bool recording = side == &on && !control;
        const Tail tail = tailOf(*side);
        std::printf(
            "counted second, ten lanes, %-13s: median %.2f us, 99%% %.2f us, 99.9%% %.2f us (all runs "
            "together %.2f us, each run %.2f-%.2f us), max %.2f us; the event loop's turn after it (the log "
            "handed over there) median %.1f us, max %.1f us\n",
            control ? (side == &on ? "control B" : "control A")
                    : (recording ? "recording on" : "recording off"),
            medianOf(*side, &Figures::median), medianOf(*side, &Figures::p99),
            medianOf(*side, &Figures::p999), tail.pooled, tail.least, tail.most,
            medianOf(*side, &Figures::max), medianOf(*side, &Figures::turn),
            medianOf(*side, &Figures::turnMax));
    }
    if (!control)
        std::printf("the log's writer, on its own thread: %lld records a run in %.0f units of work, a unit "
                    "%.2f ms on average, the slowest %.2f ms\n",
                    (long long)on.front().pieces, medianOf(on, &Figures::unitCount),
                    medianOf(on, &Figures::unitMean), medianOf(on, &Figures::unitSlowest));
    if (allocationsCounted)
        std::printf("allocations inside a counted second, on average: %s %.2f, %s %.2f\n",
                    control ? "A" : "off", medianOf(off, &Figures::allocationsPerSecond),
                    control ? "B" : "on", medianOf(on, &Figures::allocationsPerSecond));
    std::printf("%s: median %.2f, 99.9%% %.2f, all runs together %.2f (medians of %d runs of %d seconds "
                "each, alternating)\n",
                control ? "B / A" : "on / off",
                medianOf(on, &Figures::median) / std::max(1e-9, medianOf(off, &Figures::median)),
                medianOf(on, &Figures::p999) / std::max(1e-9, medianOf(off, &Figures::p999)),
                tailOf(on).pooled / std::max(1e-9, tailOf(off).pooled), runs, seconds);
    return 0;
}
