// How much CPU one counted second of ten running lanes costs (ten tick frames, two rep frames and one
// new interval, built and queued on a real pseudo-terminal through the serial layer), on every board
// make; and how fast the virtual board decodes. Prints its figures; run it from a release build.
#include "board/BoardProtocol.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "boardsim/BoardDecoder.h"
#include "core/ScriptedDialogs.h"
#include "CpuTime.h"
#include "RawPty.h"
#include "TenLaneBoard.h"

#include <cstdio>
#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vornella;

namespace {

struct Make
{
    const char* name;
    const char* code;
    bool numeric;
};

// One counted second: every lane ticks, two finish a repetition, one loads its next row.
void countedSecond(board::Scoreboard& sb, core::SysSettings& s, int second)
{
    const board::BoardProtocol& p = sb.protocol();
    for (int lane = 1; lane <= 10; ++lane)
        sb.send(p.tick(s, lane, 90 - second % 90));
    sb.send(p.repCount(s, 1 + second % 10, 3));
    sb.send(p.repCount(s, 1 + (second + 5) % 10, 2));
    sb.send(p.newInterval(s, {1 + second % 10, 2, 4, 100, QStringLiteral("FREE"), 90}));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Make makes[] = {{"ZOR alphanumeric", "ZOR", false},
                          {"ZOR numeric", "ZOR", true},
                          {"DAK", "DAK", false},
                          {"KYR", "KYR", false},
                          {"COL", "COL", false}};
    const int seconds = 20000;
    std::printf("one counted second of ten lanes (10 ticks, 2 reps, 1 new interval), %d seconds each\n",
                seconds);
    for (const Make& make : makes) {
        RawPty pty;
        if (!pty.open())
            return 1;
        QTemporaryDir folder;
        board::SerialPorts ports(folder.path());
        ports.portMap().setEntry(2, pty.device);
        core::SysSettings s = tenLaneBoard(QString::fromLatin1(make.code), make.numeric);
        core::ScriptedDialogs dialogs;
        board::Scoreboard sb(s, ports, dialogs);
        if (!sb.TIMRINIT()) {
            std::fprintf(stderr, "%s: cannot open %s\n", make.name, qPrintable(pty.device));
            return 1;
        }
        for (int lane = 1; lane <= 10; ++lane)
            sb.send(sb.protocol().newInterval(s, {lane, 1, 4, 100, QStringLiteral("FREE"), 90}));
        double building = 0;
        double total = 0;
        for (int second = 0; second < seconds; ++second) {
            const double t0 = cpuSeconds();
            countedSecond(sb, s, second);
            const double t1 = cpuSeconds();
            // The event loop hands the queue to the device, as it does between timer calls.
            QCoreApplication::processEvents();
            const double t2 = cpuSeconds();
            pty.drain();
            building += t1 - t0;
            total += t2 - t0;
        }
        std::printf("  %-17s build and queue %6.2f us   with the write to the device %6.2f us\n", make.name,
                    building / seconds * 1e6, total / seconds * 1e6);
        sb.close_port();
        ports.flush(1000);
    }

    std::printf("decoder throughput\n");
    for (const Make& make : makes) {
        // A stream of the make's own frames, recorded on the virtual board.
        QTemporaryDir folder;
        board::SerialPorts ports(folder.path());
        core::SysSettings s = tenLaneBoard(QString::fromLatin1(make.code), make.numeric);
        s.time_com = 1;
        core::ScriptedDialogs dialogs;
        board::Scoreboard sb(s, ports, dialogs);
        QByteArray stream;
        QObject::connect(ports.virtualBoard(), &board::VirtualBoardLink::received,
                         [&](const QByteArray& b) { stream += b; });
        sb.TIMRINIT();
        for (int second = 0; stream.size() < 4 * 1024 * 1024; ++second)
            countedSecond(sb, s, second);
        boardsim::BoardConfig config = boardsim::BoardConfig::fromSettings(s);
        auto decoder = boardsim::BoardDecoder::create(config);
        const int rounds = 8;
        const double t0 = cpuSeconds();
        for (int r = 0; r < rounds; ++r)
            decoder->feed(stream);
        const double t1 = cpuSeconds();
        const double megabytes = double(stream.size()) * rounds / (1024.0 * 1024.0);
        std::printf("  %-17s %8.1f MB/s  (%lld frames shown, %lld ignored)\n", make.name,
                    megabytes / (t1 - t0), decoder->framesShown(), decoder->framesIgnored());
    }
    return 0;
}
